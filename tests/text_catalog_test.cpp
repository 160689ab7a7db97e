/*
 * Checks that the text keys declared in the program's catalogs agree with the string tables kept
 * in the source tree. The key lists are merged once into a single vector, and each test reads
 * either that vector alone or a freshly parsed table beside the built-in texts. English is
 * compared in both directions, Simplified Chinese in one only. Placeholders are compared as
 * multisets, so a translation may reorder its arguments but may not drop, add or retype one.
 */
#include "quiv/TextCatalog.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ranges>
#include <regex>
#include <set>
#include <string_view>
#include <vector>

#include "agent/AgentTexts.hpp"
#include "cli/CLITexts.hpp"
#include "core/StringsTable.hpp"
#include "desktop/ClipboardTexts.hpp"
#include "desktop/DesktopTexts.hpp"
#include "desktop/FocusPanelTexts.hpp"
#include "focus/FocusTexts.hpp"

namespace quiv {
namespace {

// The keys of the catalogs: the library's, quivctl's, the desktop agent's, the desktop
// window's with its focus and clipboard panels', and the focus timer's outside the window.
// They share one string table, so together they must be distinct and covered.
const std::vector<std::string_view> allKeys = [] {
  std::vector<std::string_view> keys(texts::allKeys.begin(), texts::allKeys.end());
  keys.insert(keys.end(), texts::cliKeys.begin(), texts::cliKeys.end());
  keys.insert(keys.end(), texts::agentKeys.begin(), texts::agentKeys.end());
  keys.insert(keys.end(), desktop::texts::allKeys.begin(), desktop::texts::allKeys.end());
  keys.insert(keys.end(), desktop::texts::focusPanelKeys.begin(), desktop::texts::focusPanelKeys.end());
  keys.insert(keys.end(), focus::texts::allKeys.begin(), focus::texts::allKeys.end());
  keys.insert(keys.end(), desktop::clipboardTexts::allKeys.begin(), desktop::clipboardTexts::allKeys.end());
  return keys;
}();

StringsTable sourceTable(std::string_view localization) {
  std::ifstream file(std::string(QUIV_SOURCE_DIR "/resources/Quiv_QuivCore.bundle/") + std::string(localization) +
                         ".lproj/Localizable.strings",
                     std::ios::binary);
  // An ASSERT cannot be used in a function that returns a value, so problems are recorded and the
  // work goes on; a malformed file yields an empty table.
  EXPECT_TRUE(file.is_open()) << localization << " table not found";
  std::string text(std::istreambuf_iterator<char>(file), {});
  auto table = parseStringsTable(text);
  EXPECT_TRUE(table) << localization << " table is malformed";
  return table.value_or(StringsTable());
}

// The arguments a template uses, as (argument number, conversion) pairs.
std::multiset<std::pair<int, std::string>> placeholders(const std::string& templ) {
  // "%%" is matched as a token of its own so that its second percent sign cannot start a
  // placeholder: "%%@" holds no argument.
  static const std::regex placeholder(R"(%%|%(?:([1-9][0-9]*)\$)?(@|ld))");
  std::multiset<std::pair<int, std::string>> found;
  int next = 1;
  for (auto match = std::sregex_iterator(templ.begin(), templ.end(), placeholder); match != std::sregex_iterator();
       ++match) {
    if ((*match)[0] == "%%") continue;
    // Unnumbered placeholders take 1, 2 and so on as they appear, and numbered ones leave that
    // counter alone. "%@ of %ld" and "%2$ld / %1$@" both give (1, @) and (2, ld), so they compare
    // equal.
    int number = (*match)[1].matched ? std::stoi((*match)[1]) : next++;
    found.emplace(number, (*match)[2]);
  }
  return found;
}

TEST(TextCatalogTest, KeysAreDistinct) {
  std::set<std::string_view> keys(allKeys.begin(), allKeys.end());
  EXPECT_EQ(keys.size(), allKeys.size());
}

TEST(TextCatalogTest, EnglishTableTranslatesEveryTextAndNothingElse) {
  auto table = sourceTable("en");
  for (auto key : allKeys) {
    SCOPED_TRACE(key);
    auto entry = table.find(key);
    // Fatal, because the next line dereferences the entry; the first missing key ends the test.
    ASSERT_NE(entry, table.end());
    EXPECT_FALSE(entry->second.empty());
    // A key is its own built-in text, except the help key, whose text is held separately.
    auto builtIn = key == texts::cliHelpKey ? texts::cliHelpFallback : key;
    EXPECT_EQ(placeholders(entry->second), placeholders(std::string(builtIn)));
  }
  for (const auto& [key, value] : table) {
    SCOPED_TRACE(key);
    EXPECT_NE(std::ranges::find(allKeys, key), allKeys.end());
  }
}

// A key with no entry here is accepted; only entries outside the catalogs fail.
TEST(TextCatalogTest, SimplifiedChineseTableHoldsOnlyCatalogKeys) {
  for (const auto& [key, value] : sourceTable("zh-Hans")) {
    SCOPED_TRACE(key);
    EXPECT_NE(std::ranges::find(allKeys, key), allKeys.end());
  }
}

// Empty lines are kept: "a\n\nb" gives three lines, and a final newline adds an empty one.
std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  for (auto line : std::views::split(text, '\n')) out.emplace_back(line.begin(), line.end());
  return out;
}

TEST(TextCatalogTest, EnglishHelpHasTheLinesOfTheBuiltInOne) {
  auto english = lines(sourceTable("en")[std::string(texts::cliHelpKey)]);
  auto builtIn = lines(texts::cliHelpFallback);
  ASSERT_EQ(english.size(), builtIn.size());
  for (std::size_t i = 0; i < english.size(); ++i) {
    SCOPED_TRACE(builtIn[i]);
    EXPECT_EQ(english[i].empty(), builtIn[i].empty());
    // The command lines (after the title) differ only inside their quoted examples.
    if (i == 0 || !builtIn[i].starts_with("quivctl ")) continue;
    // Quoted examples may be translated, so both sides are reduced to empty quotes first: add
    // "Milk" and add "牛奶" both become add "".
    static const std::regex quoted("\"[^\"]*\"");
    EXPECT_EQ(std::regex_replace(english[i], quoted, "\"\""), std::regex_replace(builtIn[i], quoted, "\"\""));
  }
}

}  // namespace
}  // namespace quiv
