// Feeds arbitrary bytes to the response reader: it may only fail with QuivCommandError,
// and a response it reads must write out, read back and write out again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "quiv/QuivCommand.hpp"
#include "quiv/QuivCommandError.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  try {
    auto response = quiv::QuivCommand::decodeResponse(input);
    std::string bytes = response.encoded();
    if (quiv::QuivCommand::decodeResponse(bytes).encoded() != bytes) std::abort();
  } catch (const quiv::QuivCommandError&) {
    // A malformed response; anything else escaping is a bug the fuzzer reports.
  }
  return 0;
}
