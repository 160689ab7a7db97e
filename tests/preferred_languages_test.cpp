/*
 * Checks how locale variables become an ordered list of language tags. Pieces of LANGUAGE come
 * first, followed by the one locale in force: the first non-empty of LC_ALL, LC_MESSAGES and LANG.
 */
#include "platform/PreferredLanguages.hpp"

#include <gtest/gtest.h>

namespace quiv::platform {
namespace {

TEST(PreferredLanguagesTest, ReadsLanguageListThenTheLocaleInForce) {
  struct Case {
    const char* name;
    LanguageVariables variables;
    std::vector<std::string> expected;
  };
  // "C" and "POSIX" still count as the locale in force: LC_ALL=C hides LANG and adds nothing.
  // Repeats are found after codeset and modifier are cut, so en_US and en_US.UTF-8 both become
  // en-US and appear once.
  const Case cases[] = {
      {"nothing set", {}, {}},
      {"LANG alone", {.lang = "en_US.UTF-8"}, {"en-US"}},
      {"modifier dropped", {.lang = "de_DE@euro"}, {"de-DE"}},
      {"codeset and modifier dropped", {.lang = "sr_RS.UTF-8@latin"}, {"sr-RS"}},
      {"LANGUAGE list before LANG", {.language = "zh_CN:fr", .lang = "en_US.UTF-8"}, {"zh-CN", "fr", "en-US"}},
      {"empty LANGUAGE pieces skipped", {.language = ":fr::de_DE:", .lang = "C"}, {"fr", "de-DE"}},
      {"empty LANGUAGE", {.language = "", .lang = "en_GB.UTF-8"}, {"en-GB"}},
      {"LC_ALL beats LANG", {.lcAll = "en_GB.UTF-8", .lang = "fr_FR.UTF-8"}, {"en-GB"}},
      {"LC_MESSAGES beats LANG", {.lcMessages = "ja_JP.UTF-8", .lang = "en_US.UTF-8"}, {"ja-JP"}},
      {"LC_ALL beats LC_MESSAGES", {.lcAll = "fr_FR", .lcMessages = "en_US"}, {"fr-FR"}},
      {"empty LC_ALL counts as unset", {.lcAll = "", .lang = "en_US.UTF-8"}, {"en-US"}},
      {"C names no language", {.lang = "C"}, {}},
      {"C.UTF-8 names no language", {.lang = "C.UTF-8"}, {}},
      {"POSIX names no language", {.lang = "POSIX"}, {}},
      {"C in force hides LANG", {.lcAll = "C", .lang = "en_US.UTF-8"}, {}},
      {"C inside LANGUAGE skipped", {.language = "C:en"}, {"en"}},
      {"repeats dropped", {.language = "en_US:en_US.UTF-8", .lang = "en_US.UTF-8"}, {"en-US"}},
  };
  // The binding goes by position, so these names must follow the order of Case's fields.
  for (const auto& [name, variables, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(preferredLanguages(variables), expected);
  }
}

}  // namespace
}  // namespace quiv::platform
