// Interim lookup: answers the fallback or the key and fills templates in order.
// Replaced by the string-table lookup.
#include "quiv/QuivStrings.hpp"

namespace quiv::QuivStrings {

std::string text(std::string_view key, std::optional<std::string_view> fallback,
                 const std::vector<std::string>&) {
  return std::string(fallback.value_or(key));
}

std::string text(std::string_view key, std::optional<std::string_view> fallback) {
  return text(key, fallback, {});
}

std::string format(std::string_view key, std::span<const FormatArgument> arguments) {
  std::string templ = text(key);
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < templ.size(); ++i) {
    auto rest = std::string_view(templ).substr(i);
    auto put = [&](std::size_t index) {
      if (index >= arguments.size()) return;
      if (auto* s = std::get_if<std::string>(&arguments[index])) out += *s;
      else out += std::to_string(std::get<std::int64_t>(arguments[index]));
    };
    if (rest.starts_with("%@")) { put(next++); i += 1; }
    else if (rest.starts_with("%ld")) { put(next++); i += 2; }
    else if (rest.starts_with("%1$@")) { put(0); i += 3; }
    else if (rest.starts_with("%2$@")) { put(1); i += 3; }
    else out += templ[i];
  }
  return out;
}

std::string format(std::string_view key, std::initializer_list<FormatArgument> arguments) {
  return format(key, std::span<const FormatArgument>(arguments.begin(), arguments.size()));
}

}  // namespace quiv::QuivStrings
