#include "quiv/TodoTextRules.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ChineseTexts.hpp"
#include "core/Unicode.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {
namespace {

// Each of these three is one grapheme but several code points. The family is four emoji held
// together by three joiners, 7 code points and 25 bytes in UTF-8, so a limit counted in bytes or
// code points would fail the tests below.
constexpr std::string_view family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
constexpr std::string_view flag = "\U0001F1E8\U0001F1F3";
constexpr std::string_view thumbsUpMedium = "\U0001F44D\U0001F3FD";

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

using TodoTextRulesTest = ChineseTextsTest;

TEST_F(TodoTextRulesTest, TitleCollapsesWhiteSpace) {
  // 139 + 140 letters with one space between once collapsed; 300 characters as typed.
  const std::string collapsed = repeated("a", 139) + " " + repeated("b", 140);
  const std::string typed = "  \t\n  " + repeated("a", 139) + "  \r\n \u3000  \t  " + repeated("b", 140) + " \n  \t";
  ASSERT_EQ(unicode::graphemeCount(collapsed), 280u);
  // The count is 6 + 139 + 10 + 140 + 5, where "\r\n" is a single grapheme. It must exceed 280, or
  // the case would not show that counting follows collapsing.
  ASSERT_EQ(unicode::graphemeCount(typed), 300u);
  // 140 pairs make 280 graphemes, exactly the limit, so the spaces put around them below must not
  // count.
  const std::string flagsAndThumbs = repeated(std::string(flag) + std::string(thumbsUpMedium), 140);

  // No-break space, ideographic space and line separator are white space here, but U+200B is not
  // and stays. A malformed byte becomes U+FFFD instead of an error.
  struct Case {
    std::string text, title;
  } cases[] = {
      {"  \n\tBuy\n\nmilk\ttoday ", "Buy milk today"},
      {"Buy\u00A0milk", "Buy milk"},
      {"Buy\u200Bmilk", "Buy\u200Bmilk"},
      {"买\u3000牛奶\u2028", "买 牛奶"},
      {typed, collapsed},
      {repeated(family, 280), repeated(family, 280)},
      {" " + flagsAndThumbs + " ", flagsAndThumbs},
      {"a\xFF", "a\uFFFD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TodoTextRules::title(c.text), c.title);
  }
}

TEST_F(TodoTextRulesTest, TitleFailsWhenEmptyOrTooLong) {
  struct Case {
    std::string text;
    TodoTextError error;
  } cases[] = {
      {"", TodoTextError::emptyTitle()},
      {"   ", TodoTextError::emptyTitle()},
      {"\n\r\n\t", TodoTextError::emptyTitle()},
      {"\u3000\u3000", TodoTextError::emptyTitle()},
      {"\u00A0\u2029\u0085", TodoTextError::emptyTitle()},
      {repeated("x", 281), TodoTextError::titleTooLong(280)},
      {repeated(family, 281), TodoTextError::titleTooLong(280)},
      {repeated("字 ", 141), TodoTextError::titleTooLong(280)},  // 281 once the last space goes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      TodoTextRules::title(c.text);
      // Reached only when nothing was thrown; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "accepted";
    } catch (const TodoTextError& error) {
      EXPECT_EQ(error, c.error);
    }
  }
}

// Unlike a title, a note may be blank and keeps its outer white space. That space also counts:
// 10000 families and one trailing space make 10001 and are refused.
TEST_F(TodoTextRulesTest, NoteIsReturnedUnchangedUpToTheLimit) {
  for (std::string note : {std::string(), std::string("   "), std::string("  leading and trailing \n"),
                           repeated(thumbsUpMedium, 10000), repeated(family, 9999) + "x"}) {
    SCOPED_TRACE(note.substr(0, 40));
    EXPECT_EQ(TodoTextRules::note(note), note);
  }
  for (std::string note : {repeated("x", 10001), repeated(thumbsUpMedium, 10001), repeated(family, 10000) + " "}) {
    SCOPED_TRACE(note.substr(0, 40));
    try {
      TodoTextRules::note(note);
      ADD_FAILURE() << "accepted";
    } catch (const TodoTextError& error) {
      EXPECT_EQ(error, TodoTextError::noteTooLong(10000));
      EXPECT_EQ(error.limit(), 10000);
    }
  }
}

TEST_F(TodoTextRulesTest, DescriptionsFillInTheLimit) {
  EXPECT_EQ(TodoTextError::titleTooLong(280).errorDescription(), "待办标题最多支持 280 个字符，可以把更多内容放进备注。");
  EXPECT_EQ(TodoTextError::noteTooLong(10000).errorDescription(), "备注最多支持 10000 个字符。");
  EXPECT_EQ(TodoTextError::emptyTitle().errorDescription(), texts::emptyTitle);

  // Caught through the base class on purpose: the description must still be the full message with
  // its limit, while what() gives just the type name.
  try {
    TodoTextRules::title(repeated("x", 300));
    ADD_FAILURE() << "accepted";
  } catch (const QuivError& error) {
    EXPECT_EQ(error.errorDescription(), "待办标题最多支持 280 个字符，可以把更多内容放进备注。");
    EXPECT_STREQ(error.what(), "TodoTextError");
  }
}

// The limit alone does not decide equality: a title and a note error that both carry 280 differ.
TEST(TodoTextErrorTest, EqualByCaseAndLimit) {
  EXPECT_EQ(TodoTextError::titleTooLong(280), TodoTextError::titleTooLong(280));
  EXPECT_NE(TodoTextError::titleTooLong(280), TodoTextError::titleTooLong(281));
  EXPECT_NE(TodoTextError::titleTooLong(280), TodoTextError::noteTooLong(280));
  EXPECT_EQ(TodoTextError::emptyTitle(), TodoTextError::emptyTitle());
  EXPECT_NE(TodoTextError::emptyTitle(), TodoTextError::noteTooLong(10000));
}

}  // namespace
}  // namespace quiv
