/*
 * Checks the built-in task categories and the rules for custom ones against tables of literal
 * expectations. The built-in tests compare each category's raw value, title and symbol, then look
 * it up again from its raw text. The custom tests turn an identifier into prefixed text and back,
 * then pass proposed names with a list of taken ones to CustomCategoryRules::name, which answers
 * the normalized name or throws a CustomCategoryError.
 */
#include "quiv/TaskCategory.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ChineseTexts.hpp"
#include "quiv/CustomCategoryRules.hpp"

namespace quiv {
namespace {

// One visible character made of three emoji and two zero-width joiners: five code points, 18 bytes
// in UTF-8. Forty of them are 720 bytes yet must fit a limit of 40, so the limit has to count
// visible characters.
constexpr std::string_view family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

using TaskCategoryTest = ChineseTextsTest;

TEST_F(TaskCategoryTest, NamesOfEachCategoryInOrder) {
  struct Case {
    TaskCategory category;
    std::string_view raw, title, symbol;
  } cases[] = {
      {TaskCategory::inbox, "inbox", "收集箱", "tray"},
      {TaskCategory::work, "work", "工作", "briefcase"},
      {TaskCategory::life, "life", "生活", "house"},
      {TaskCategory::learning, "learning", "学习", "book.closed"},
  };
  // Stops here on a mismatch, because the loop indexes allTaskCategories by the length of cases
  // and must not run past its end.
  ASSERT_EQ(allTaskCategories.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(allTaskCategories[i], c.category);
    EXPECT_EQ(rawValue(c.category), c.raw);
    EXPECT_EQ(id(c.category), c.raw);
    EXPECT_EQ(title(c.category), c.title);
    EXPECT_EQ(symbolName(c.category), c.symbol);
    EXPECT_EQ(fromRawValue<TaskCategory>(c.raw), c.category);
  }
}

TEST(TaskCategoryRawValueTest, OnlyExactRawValuesMakeACategory) {
  // Raw values are matched exactly: no case folding, no trimming, no titles. Custom raw text is
  // refused too, even with a well-formed identifier.
  for (std::string_view raw : {"Work", "WORK", " work", "work ", "", "Inbox", "工作", "custom:",
                               "custom:3F2504E0-4F89-41D3-9A0C-0305E82C3301"}) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(fromRawValue<TaskCategory>(raw), std::nullopt);
  }
}

TEST(CustomCategoryRulesTest, RawValueAndIdentifierRoundTrip) {
  auto id = UUID::random();
  std::string raw = CustomCategoryRules::rawValue(id);
  EXPECT_EQ(raw, "custom:" + id.uuidString());
  // 7 characters of prefix and 36 of UUID text.
  EXPECT_EQ(raw.size(), 43u);
  EXPECT_EQ(CustomCategoryRules::id(raw), id);
}

TEST(CustomCategoryRulesTest, IdentifierOnlyFromExactRawText) {
  const auto id = UUID::parse("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
  // The hexadecimal digits may be lower case, but the prefix may not vary in case, as the first
  // two rows below show.
  EXPECT_EQ(CustomCategoryRules::id("custom:3f2504e0-4f89-41d3-9a0c-0305e82c3301"), id);
  for (std::string_view raw : {"Custom:3f2504e0-4f89-41d3-9a0c-0305e82c3301", "CUSTOM:3F2504E0-4F89-41D3-9A0C-0305E82C3301",
                               "custom:", "work", "", "custom: 3F2504E0-4F89-41D3-9A0C-0305E82C3301",
                               " custom:3F2504E0-4F89-41D3-9A0C-0305E82C3301",
                               "custom:3F2504E0-4F89-41D3-9A0C-0305E82C3301x", "custom:3F2504E0-4F89-41D3-9A0C-0305E82C330",
                               "custom:custom:3F2504E0-4F89-41D3-9A0C-0305E82C3301"}) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(CustomCategoryRules::id(raw), std::nullopt);
  }
}

TEST(CustomCategoryRulesTest, AcceptsNormalizedNames) {
  // Runs of white space, tabs and no-break spaces included, become one space and the ends are
  // trimmed. Length is taken after that: forty 家 and a line break are 41 characters as typed, yet
  // accepted.
  struct Case {
    std::string proposed;
    std::vector<std::string> existing;
    std::string name;
  } cases[] = {
      {"  Side\tproject\n", {}, "Side project"},
      {"  Café \u00A0 Club ", {"Reading"}, "Café Club"},
      {"ｗｏｒｋ", {}, "ｗｏｒｋ"},                         // full width is not folded away
      {"Side project", {"Side  project"}, "Side project"},  // existing names are compared as they are
      {"Works", {"Work out"}, "Works"},
      {repeated("x", 40), {}, repeated("x", 40)},
      {repeated("家", 40) + "\n", {}, repeated("家", 40)},
      {repeated(family, 40), {}, repeated(family, 40)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proposed);
    EXPECT_EQ(CustomCategoryRules::name(c.proposed, c.existing), c.name);
  }
}

TEST(CustomCategoryRulesTest, RefusesEmptyLongAndTakenNames) {
  // Built-in categories count as taken even with no existing names, by raw value and by title.
  // Names match without regard to case or accents, so "Lífe" collides with life. Length is judged
  // before duplicates: 41 letters that are also taken give tooLong.
  struct Case {
    std::string proposed;
    std::vector<std::string> existing;
    CustomCategoryError error;
  } cases[] = {
      {"", {}, CustomCategoryError::empty()},
      {"  \t\n\u3000", {}, CustomCategoryError::empty()},
      {repeated("x", 41), {}, CustomCategoryError::tooLong()},
      {repeated(family, 41), {}, CustomCategoryError::tooLong()},
      {repeated("x", 41), {repeated("x", 41)}, CustomCategoryError::tooLong()},
      {"work", {}, CustomCategoryError::duplicate()},
      {"WORK", {}, CustomCategoryError::duplicate()},
      {"Learning", {}, CustomCategoryError::duplicate()},
      {"学习", {}, CustomCategoryError::duplicate()},
      {"收集箱", {}, CustomCategoryError::duplicate()},
      {" inbox\n", {}, CustomCategoryError::duplicate()},
      {"Lífe", {}, CustomCategoryError::duplicate()},
      {"Café", {"Cafe"}, CustomCategoryError::duplicate()},
      {"cafe", {"CAFÉ"}, CustomCategoryError::duplicate()},
      {"Cafe\u0301", {"café"}, CustomCategoryError::duplicate()},
      {"Reading", {"Side project", "READING"}, CustomCategoryError::duplicate()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.proposed);
    try {
      CustomCategoryRules::name(c.proposed, c.existing);
      ADD_FAILURE() << "accepted";
    } catch (const CustomCategoryError& error) {
      EXPECT_EQ(error, c.error);
    }
  }
}

using CustomCategoryErrorTest = ChineseTextsTest;

TEST_F(CustomCategoryErrorTest, DescriptionsAndEquality) {
  // The 40 in the tooLong text has to agree with the limit tested above, where 40 characters pass
  // and 41 fail.
  struct Case {
    CustomCategoryError error;
    std::string_view description;
  } cases[] = {
      {CustomCategoryError::empty(), "请输入分类名称。"},
      {CustomCategoryError::tooLong(), "分类名称不能超过 40 个字符。"},
      {CustomCategoryError::duplicate(), "已有同名分类，请使用其他名称。"},
      {CustomCategoryError::missing(), "找不到该分类，请重新选择。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(c.error.errorDescription(), c.description);
  }
  EXPECT_EQ(CustomCategoryError::duplicate(), CustomCategoryError::duplicate());
  EXPECT_NE(CustomCategoryError::empty(), CustomCategoryError::missing());
}

}  // namespace
}  // namespace quiv
