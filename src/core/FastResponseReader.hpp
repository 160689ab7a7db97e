// FastResponseReader: reads a response file with simdjson, with the answers of the exact
// reader (nlohmann/json behind JSONReader): the same response, or the same
// QuivCommandError::invalidResponse(field, issue). Wherever simdjson reports an error or
// cannot judge the bytes (an integer beyond 64 bits, which is still JSON; nesting deeper
// than it reads) it answers nothing, and the caller asks the exact reader; so bytes that
// are no JSON are diagnosed by the exact reader, at its pace, and valid responses and
// valid JSON of the wrong shape at simdjson's.
//
//   auto response = FastResponseReader::read(bytes, 0, FastResponseReader::Tasks::build);
//   if (!response) response = exactReader(bytes);
#pragma once

#include <optional>
#include <string_view>

#include "quiv/QuivCommandResponse.hpp"

namespace quiv::FastResponseReader {

// Whether the tasks are built, or only checked (the answer then holds none and no message).
enum class Tasks { build, checkOnly };

// Bytes that may be read up to `paddingAvailable` bytes past their end are read in place;
// with less than simdjson needs they are copied first.
std::optional<QuivCommandResponse> read(std::string_view bytes, std::size_t paddingAvailable, Tasks wanted);

}  // namespace quiv::FastResponseReader
