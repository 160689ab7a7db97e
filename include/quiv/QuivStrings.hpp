// QuivStrings: every user-visible text of the system, looked up by key.
//
// The key of a text is, as a rule, its built-in Simplified Chinese wording (see
// TextCatalog.hpp); the answer comes from the "en" or "zh-Hans" table of the
// Quiv_QuivCore.bundle resource bundle, chosen from the user's preferred languages,
// and falls back to the given fallback or to the key itself.
//
//   std::string title = quiv::QuivStrings::text("工作");                     // "Work" under LANG=en_US
//   std::string help  = quiv::QuivStrings::text("CLI_HELP", helpFallback);
//   std::string note  = quiv::QuivStrings::format("备注最多支持 %ld 个字符。", {std::int64_t{10000}});
#pragma once

#include "quiv/Config.hpp"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quiv {

// One argument of a template: a text for "%@" or an integer for "%ld".
using FormatArgument = std::variant<std::string, std::int64_t>;

namespace QuivStrings {

// The text for the user's preferred languages (from the environment: LANGUAGE, then
// the first of LC_ALL, LC_MESSAGES, LANG that is set and not empty).
QUIV_EXPORT std::string text(std::string_view key, std::optional<std::string_view> fallback = std::nullopt);

// The same with an explicit list of language identifiers, most preferred first.
QUIV_EXPORT std::string text(std::string_view key, std::optional<std::string_view> fallback,
                 const std::vector<std::string>& preferredLanguages);

// Looks the template up with text(key) and fills in the arguments: "%@" and "%ld" take
// the next one, "%1$@", "%2$ld" (and so on) the one of that number; "%%" is "%". A
// placeholder without its argument is left empty.
QUIV_EXPORT std::string format(std::string_view key, std::initializer_list<FormatArgument> arguments);
QUIV_EXPORT std::string format(std::string_view key, std::span<const FormatArgument> arguments);

}  // namespace QuivStrings
}  // namespace quiv
