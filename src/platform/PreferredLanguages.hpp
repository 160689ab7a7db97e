// The user's preferred languages, as the locale environment variables state them.
//
// LANGUAGE (a colon-separated list) comes first, then the language of the first of
// LC_ALL, LC_MESSAGES, LANG that is set and not empty. "C" and "POSIX" name no language;
// codeset and modifier are dropped and "_" becomes "-":
//
//   preferredLanguages({.language = "fr:de_DE", .lang = "en_US.UTF-8"})  // {"fr", "de-DE", "en-US"}
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quiv::platform {

// The values of the locale environment variables; absent when unset.
struct LanguageVariables {
  std::optional<std::string> language = std::nullopt;    // LANGUAGE
  std::optional<std::string> lcAll = std::nullopt;       // LC_ALL
  std::optional<std::string> lcMessages = std::nullopt;  // LC_MESSAGES
  std::optional<std::string> lang = std::nullopt;        // LANG
};

// The languages that the given variables name, most preferred first, without repeats.
std::vector<std::string> preferredLanguages(const LanguageVariables& variables);

// The same for the variables of this process's environment.
std::vector<std::string> preferredLanguages();

}  // namespace quiv::platform
