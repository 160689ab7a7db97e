#include "platform/PreferredLanguages.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace quiv::platform {
namespace {

// "en_US.UTF-8@euro" -> "en-US"; nothing for "C", "POSIX" and empty values.
std::optional<std::string> languageOfLocaleName(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  std::string language(name);
  std::ranges::replace(language, '_', '-');
  return language;
}

void appendOnce(std::vector<std::string>& languages, std::optional<std::string> language) {
  if (!language || std::ranges::find(languages, *language) != languages.end()) return;
  languages.push_back(std::move(*language));
}

std::optional<std::string> variable(const char* name) {
  // Nothing in this library calls setenv, so reading the environment is safe from any thread.
  const char* value = std::getenv(name);  // NOLINT(concurrency-mt-unsafe)
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

}  // namespace

std::vector<std::string> preferredLanguages(const LanguageVariables& variables) {
  std::vector<std::string> languages;
  std::string_view list = variables.language ? std::string_view(*variables.language) : std::string_view();
  while (!list.empty()) {
    auto end = list.find(':');
    appendOnce(languages, languageOfLocaleName(list.substr(0, end)));
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  // As for setlocale: the first of these that is set and not empty is the locale in force.
  for (const auto* value : {&variables.lcAll, &variables.lcMessages, &variables.lang}) {
    if (!*value || (*value)->empty()) continue;
    appendOnce(languages, languageOfLocaleName(**value));
    break;
  }
  return languages;
}

std::vector<std::string> preferredLanguages() {
  return preferredLanguages({.language = variable("LANGUAGE"),
                             .lcAll = variable("LC_ALL"),
                             .lcMessages = variable("LC_MESSAGES"),
                             .lang = variable("LANG")});
}

}  // namespace quiv::platform
