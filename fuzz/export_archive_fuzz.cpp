// Reads arbitrary bytes as an export archive. Whatever reads must write again (unless a
// clipboard item is incomplete or a time falls outside the four-digit years), and what
// is written must read back to an equal archive. The comparison starts from the first
// archive written, because writing rounds times finer than a nanosecond.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "quiv/JSONError.hpp"
#include "quiv/QuivExportArchive.hpp"

namespace {

using quiv::QuivExportArchive;

std::optional<QuivExportArchive> decoded(std::string_view bytes) {
  try {
    return QuivExportArchive::decode(bytes);
  } catch (const quiv::DecodingError&) {
    return std::nullopt;
  }
}

std::optional<std::string> encoded(const QuivExportArchive& archive) {
  try {
    return archive.encodedJSON();
  } catch (const quiv::QuivExportError&) {
    return std::nullopt;
  } catch (const quiv::EncodingError&) {
    return std::nullopt;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto archive = decoded(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!archive) return 0;
  auto bytes = encoded(*archive);
  if (!bytes) return 0;
  // Written once: from here on every time is one the writer wrote.
  auto written = QuivExportArchive::decode(*bytes);
  auto again = written.encodedJSON();
  if (QuivExportArchive::decode(again) != written) std::abort();
  return 0;
}
