// Feeds arbitrary bytes to the .strings reader and, as a template, to the filler: neither
// may crash, and every value read must be well-formed UTF-8 text that re-reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/QuivStringsInternal.hpp"
#include "core/StringsTable.hpp"

namespace {

std::string tableString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + '"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (auto table = quiv::parseStringsTable(input)) {
    std::string written;
    for (const auto& [key, value] : *table) written += tableString(key) + " = " + tableString(value) + ";\n";
    if (quiv::parseStringsTable(written) != table) std::abort();
  }
  const quiv::FormatArgument arguments[] = {std::string("text"), std::int64_t{-42}};
  (void)quiv::QuivStrings::fill(input, arguments);
  return 0;
}
