/*
 * Checks how ClipboardTaskDraft::fromText turns clipboard text into a title and a note, or into no
 * draft when nothing in the text is visible. The text takes two paths: the title is the first
 * visible line with its white space collapsed, limited to 160 characters, while the note is the
 * text as copied, limited to 4000. Both limits count characters as a reader sees them, not bytes
 * or code points, and each has its own truncation flag. The cases are independent and share no
 * state.
 */
#include "quiv/ClipboardTaskDraft.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace quiv {
namespace {

std::string repeated(std::string_view piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// Unicode spaces and separators count as white space here, not just the ASCII ones. The last text
// is a space carrying a combining accent, which still does not make a visible character.
TEST(ClipboardTaskDraftTest, NoDraftWithoutVisibleContent) {
  for (const char* text : {"", " ", "\t\n  \r\n", "\u00A0\u3000\u2028 \u0085", "\n\n\n", " \u0301"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ClipboardTaskDraft::fromText(text), std::nullopt);
  }
}

// The line breaks tried here end the title, while U+00A0 and U+3000 merely separate words and come
// out as one plain space. A leading line without visible text is skipped.
TEST(ClipboardTaskDraftTest, TitleIsTheFirstVisibleLineCollapsed) {
  struct Case {
    const char* name;
    std::string text;
    std::string title;
  };
  const Case cases[] = {
      {"one word", "Milk", "Milk"},
      {"spacing collapsed", "  Buy\tmilk  ", "Buy milk"},
      {"blank lines first", "\n \t\n\n  Call   Anna \nabout the trip", "Call Anna"},
      {"line feed", "first\nsecond", "first"},
      {"carriage return and line feed", "first\r\nsecond", "first"},
      {"lone carriage return", "first\rsecond", "first"},
      {"vertical tab", "first\vsecond", "first"},
      {"form feed", "first\fsecond", "first"},
      {"next line U+0085", "first\u0085second", "first"},
      {"line separator U+2028", "first\u2028second", "first"},
      {"paragraph separator U+2029", "first\u2029second", "first"},
      {"no-break space separates words only", "one\u00A0two\nthree", "one two"},
      {"ideographic space separates words only", "买\u3000牛奶\n明天", "买 牛奶"},
      {"zero-width space is visible", "\u200B\nnext", "\u200B"},
      {"a space with a combining mark is white space", " \u0301\nnext", "next"},
      {"combining marks stay with their letters", "  e\u0301te\u0301  ", "e\u0301te\u0301"},
  };
  for (const auto& [name, text, title] : cases) {
    SCOPED_TRACE(name);
    auto draft = ClipboardTaskDraft::fromText(text);
    // A missing draft ends the test here, before the optional is dereferenced below.
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->title(), title);
    // The note must equal the input byte for byte, including the blank lines and spacing that the
    // title drops.
    EXPECT_EQ(draft->note(), text);
    EXPECT_FALSE(draft->titleWasTruncated());
    EXPECT_FALSE(draft->noteWasTruncated());
  }
}

// The limit applies after collapsing: 53 times "ab " plus "c" is 53 × 3 + 1 = 160 characters, so
// the outer spaces do not cause a cut. A cut title is not trimmed again, so 159 letters and a
// space stay as they are.
TEST(ClipboardTaskDraftTest, TitleIsCutAt160Characters) {
  const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character, five code points
  const std::string flag = "\U0001F1E8\U0001F1F3";                          // one character, two code points
  struct Case {
    const char* name;
    std::string text;
    std::string title;
    bool truncated;
  };
  const Case cases[] = {
      {"160 characters", repeated("a", 160), repeated("a", 160), false},
      {"161 characters", repeated("a", 161), repeated("a", 160), true},
      {"160 characters after collapsing", "  " + repeated("ab ", 53) + "c   ", repeated("ab ", 53) + "c", false},
      {"cut after a space keeps it", repeated("a", 159) + " bc", repeated("a", 159) + " ", true},
      {"160 emoji of five code points", repeated(family, 160), repeated(family, 160), false},
      {"161 emoji of five code points", repeated(family, 161), repeated(family, 160), true},
      {"161 flags", repeated(flag, 161), repeated(flag, 160), true},
      {"161 characters on a later line", "\n\n" + repeated("e\u0301", 161), repeated("e\u0301", 160), true},
  };
  for (const auto& [name, text, title, truncated] : cases) {
    SCOPED_TRACE(name);
    auto draft = ClipboardTaskDraft::fromText(text);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->title(), title);
    EXPECT_EQ(draft->titleWasTruncated(), truncated);
  }
}

TEST(ClipboardTaskDraftTest, NoteIsTheWholeTextCutAt4000Characters) {
  // Counts to exactly 4000: the line feed, two spaces, "title" and its CR LF make 9, the 1995
  // pairs of "y" and CR LF make 3990, and "!" is the last one.
  const std::string crlfText = "\n  title\r\n" + repeated("y\r\n", 1995) + "!";
  struct Case {
    const char* name;
    std::string text;
    std::string note;
    bool truncated;
  };
  const Case cases[] = {
      {"4000 characters", repeated("x", 4000), repeated("x", 4000), false},
      {"4001 characters", repeated("x", 4001), repeated("x", 4001).substr(0, 4000), true},
      // Each CR LF counts as one character: 4000 characters in 5996 bytes, then one more.
      {"line breaks as copied", crlfText, crlfText, false},
      {"one line break more", crlfText + "\r\n", crlfText, true},
      {"cut inside a line", "title\n" + repeated("z", 4000), "title\n" + repeated("z", 3994), true},
      {"4001 accented characters", repeated("e\u0301", 4001), repeated("e\u0301", 4000), true},
  };
  for (const auto& [name, text, note, truncated] : cases) {
    SCOPED_TRACE(name);
    auto draft = ClipboardTaskDraft::fromText(text);
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->note(), note);
    EXPECT_EQ(draft->noteWasTruncated(), truncated);
  }
}

TEST(ClipboardTaskDraftTest, DraftsAreEqualWhenAllFourFieldsAre) {
  EXPECT_EQ(ClipboardTaskDraft::fromText("a b"), ClipboardTaskDraft::fromText("a b"));
  EXPECT_NE(ClipboardTaskDraft::fromText("a b"), ClipboardTaskDraft::fromText("a  b"));  // same title, other note
  // Both titles are the same 160 letters; the drafts differ in the note and in the title's
  // truncation flag.
  EXPECT_NE(ClipboardTaskDraft::fromText(repeated("a", 160)), ClipboardTaskDraft::fromText(repeated("a", 161)));
}

TEST(ClipboardTaskDraftTest, IllFormedBytesReadAsReplacementCharacters) {
  // The bad byte is replaced before the text is split, so title and note both show U+FFFD and the
  // line feed after it still ends the title.
  auto draft = ClipboardTaskDraft::fromText("ab\xFF\ncd");
  ASSERT_TRUE(draft);
  EXPECT_EQ(draft->title(), "ab\uFFFD");
  EXPECT_EQ(draft->note(), "ab\uFFFD\ncd");
}

}  // namespace
}  // namespace quiv
