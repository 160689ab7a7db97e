// Feeds arbitrary bytes to the reader of the focus engine's saved form: it either fails
// with DecodingError or gives an engine whose saved form reads back equal, and saves
// the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "quiv/FocusEngine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  try {
    auto engine = quiv::FocusEngine::decode(input);
    auto saved = engine.encodedJSON();
    auto again = quiv::FocusEngine::decode(saved);
    if (!(again == engine) || again.encodedJSON() != saved) std::abort();
  } catch (const quiv::DecodingError&) {
  }
  return 0;
}
