// Feeds arbitrary bytes to the request reader: it may only fail with QuivCommandError,
// and a request it reads must write out, read back and write out again to the same bytes.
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
    auto command = quiv::QuivCommand::decodeRequest(input);
    std::string bytes = command.encoded();
    if (quiv::QuivCommand::decodeRequest(bytes).encoded() != bytes) std::abort();
  } catch (const quiv::QuivCommandError&) {
    // A malformed request; anything else escaping is a bug the fuzzer reports.
  }
  return 0;
}
