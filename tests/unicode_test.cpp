/*
 * Pins down the UTF-8 text functions of quiv::unicode with literal inputs and expected outputs:
 * grapheme clusters, white space, case and diacritics, canonical equivalence, and ill-formed
 * bytes. Most tests loop over a local table and record the current text with SCOPED_TRACE, so a
 * failure shows which row it came from. The tests share nothing but three constant strings, so
 * their order does not matter. Functions that cut text are held to the input's own bytes, while
 * functions that rewrite it are held to a repaired copy.
 */
#include "core/Unicode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace quiv::unicode {
namespace {

// Four emoji joined by three U+200D joiners: seven code points and 25 bytes, yet one
// user-perceived character. Counting bytes or code points would give a visibly different number.
constexpr std::string_view family = "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466";
// Four regional indicators with nothing between them pair up from the left, so the expected count
// is two rather than one or four.
constexpr std::string_view flags = "\U0001F1E8\U0001F1F3\U0001F1FA\U0001F1F8";  // China, United States
constexpr std::string_view thumbsUpMedium = "\U0001F44D\U0001F3FD";

TEST(UnicodeTest, CountsUserPerceivedCharacters) {
  struct Case {
    std::string_view text;
    std::size_t count;
  } cases[] = {
      {"", 0},
      {"milk", 4},
      {family, 1},
      {flags, 2},
      {thumbsUpMedium, 1},
      {"\r\n", 1},
      {"\n\r", 2},
      {"e\u0301\u0323", 1},
      {"\u1100\u1161\u11A8", 1},  // a Hangul syllable from conjoining jamo
      {"待办事项", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(graphemeCount(c.text), c.count);
    // With a count of 0, count - 1 would wrap to the largest std::size_t. The comparison is
    // strict: "milk" has more than 3 graphemes but not more than 4.
    if (c.count > 0) {
      EXPECT_TRUE(hasMoreGraphemesThan(c.text, c.count - 1));
    }
    EXPECT_FALSE(hasMoreGraphemesThan(c.text, c.count));
  }
}

TEST(UnicodeTest, CutsIntoClustersAndPrefixes) {
  std::string text = std::string(family) + "a\r\nb";
  EXPECT_EQ(graphemeClusters(text), (std::vector<std::string_view>{family, "a", "\r\n", "b"}));
  EXPECT_TRUE(graphemeClusters("").empty());

  EXPECT_EQ(graphemePrefix(text, 0), "");
  EXPECT_EQ(graphemePrefix(text, 1), family);
  EXPECT_EQ(graphemePrefix(text, 3), std::string(family) + "a\r\n");
  EXPECT_EQ(graphemePrefix(text, 99), text);
}

TEST(UnicodeTest, WhiteSpaceIsDecidedByTheFirstCodePoint) {
  for (std::string_view yes : {" ", "\t", "\r\n", "\u0085", "\u00A0", "\u1680", "\u2000", "\u200A", "\u2028",
                               "\u2029", "\u202F", "\u205F", "\u3000", " \u0301"}) {
    SCOPED_TRACE(yes);
    EXPECT_TRUE(isWhiteSpaceCharacter(yes));
  }
  // U+200B, U+FEFF and U+180E lack Unicode's White_Space property, a lone combining mark is no
  // space, and empty text has no first code point to test.
  for (std::string_view no : {"", "a", "\u200B", "\uFEFF", "\u180E", "\u0301"}) {
    SCOPED_TRACE(no);
    EXPECT_FALSE(isWhiteSpaceCharacter(no));
  }
}

TEST(UnicodeTest, CollapsesWhiteSpaceRunsIntoOneSpace) {
  struct Case {
    std::string_view text, collapsed;
  } cases[] = {
      {"  \n\tBuy\n\nmilk\ttoday ", "Buy milk today"},
      {"a\u00A0b", "a b"},
      {"a\u200Bb", "a\u200Bb"},
      {"\u3000 \r\n\u2029", ""},
      {"", ""},
      {"x \u0301y", "x y"},  // a combining mark on a space goes with the space
  };
  // Runs at either end vanish and inner runs become one space; text made of white space alone
  // gives an empty string.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(collapseWhiteSpace(c.text), c.collapsed);
  }
}

TEST(UnicodeTest, TrimsWhiteSpaceAndLineBreaksAtBothEnds) {
  struct Case {
    std::string_view text, trimmed;
  } cases[] = {
      {"  \n abc \t\u3000", "abc"},
      {"\u0085x y\u2029", "x y"},
      {"\u00A0\u000B\u000Cz\u202F", "z"},
      {"\u200Bz\u200B", "\u200Bz\u200B"},
      {" \r\n ", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(trimWhiteSpaceAndNewlines(c.text), c.trimmed);
  }
}

TEST(UnicodeTest, LowerCasesWithoutLocaleRules) {
  EXPECT_EQ(lowercased("Quiv ÄBC"), "quiv äbc");
  EXPECT_EQ(lowercased("I\u0130"), "ii\u0307");  // no Turkish dotless/dotted mapping
  EXPECT_EQ(lowercased("ＡＢ"), "ａｂ");
}

TEST(UnicodeTest, FoldsCaseAndDiacriticsButNotWidth) {
  EXPECT_EQ(foldedCaseAndDiacritics("Café"), "cafe");
  EXPECT_EQ(foldedCaseAndDiacritics("Cafe\u0301"), "cafe");
  EXPECT_EQ(foldedCaseAndDiacritics("Straße"), foldedCaseAndDiacritics("STRASSE"));
  EXPECT_EQ(foldedCaseAndDiacritics("Ångström"), "angstrom");
  EXPECT_EQ(foldedCaseAndDiacritics("学习"), "学习");
  EXPECT_EQ(foldedCaseAndDiacritics("ＷＯＲＫ"), "ｗｏｒｋ");
  // Full-width letters are lower-cased but stay full-width, so they do not match their ASCII
  // counterparts.
  EXPECT_NE(foldedCaseAndDiacritics("ＷＯＲＫ"), foldedCaseAndDiacritics("work"));
}

TEST(UnicodeTest, ComparesUnderCanonicalEquivalence) {
  EXPECT_TRUE(canonicallyEquivalent("\u00E9", "e\u0301"));
  EXPECT_TRUE(canonicallyEquivalent("\uD55C", "\u1112\u1161\u11AB"));
  EXPECT_TRUE(canonicallyEquivalent("q\u0323\u0307", "q\u0307\u0323"));  // marks of different classes reorder
  EXPECT_FALSE(canonicallyEquivalent("e", "\u00E9"));
  EXPECT_FALSE(canonicallyEquivalent("ﬁ", "fi"));  // compatibility, not canonical
}

TEST(UnicodeTest, ReadsIllFormedUTF8AsReplacementCharacters) {
  // In order: a byte that UTF-8 never uses, a truncated sequence, an overlong slash, an encoded
  // surrogate and a stray continuation byte.
  const std::string_view bad[] = {"\xFF", "a\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "x\x80y"};
  for (auto text : bad) {
    SCOPED_TRACE(testing::PrintToString(text));
    EXPECT_GE(graphemeCount(text), 1u);
    EXPECT_EQ(graphemePrefix(text, 99), text);
    EXPECT_FALSE(isWhiteSpaceCharacter(text));
    std::string repaired = wellFormed(text);
    EXPECT_NE(repaired.find("\uFFFD"), std::string::npos);
    // None of these texts holds white space, so the repair is the sole change that collapsing
    // makes.
    EXPECT_EQ(collapseWhiteSpace(text), repaired);
    EXPECT_EQ(lowercased(text), lowercased(repaired));
    EXPECT_EQ(foldedCaseAndDiacritics(text), foldedCaseAndDiacritics(repaired));
    EXPECT_TRUE(canonicallyEquivalent(text, repaired));
  }
  // The two bytes of the truncated sequence count as one replacement character after the a, not as
  // two.
  EXPECT_EQ(graphemeCount("a\xE2\x82"), 2u);
  EXPECT_EQ(collapseWhiteSpace(" a\xFF  b "), "a\uFFFD b");
  // Trimming keeps the raw byte, whereas collapsing in the line above writes U+FFFD.
  EXPECT_EQ(trimWhiteSpaceAndNewlines(" \xFF "), "\xFF");
  EXPECT_EQ(wellFormed("ok 好"), "ok 好");
}

TEST(UnicodeTest, EscapesControlsAndIllFormedBytesIntoOneLine) {
  struct Case {
    std::string_view text;
    std::string_view escaped;
    // Describes the input; the escaped result has to be well formed in either case.
    bool wellFormed;
  };
  const Case cases[] = {
      {"--title", "--title", true},
      {"买牛奶 🇨🇳 é\\n", "买牛奶 🇨🇳 é\\n", true},  // a backslash and what follows it stay
      {"--a\nb", "--a\\nb", true},
      {"\r\t", "\\r\\t", true},
      {"\x1B[31mred", "\\u001B[31mred", true},
      {std::string_view("a\0b", 3), "a\\u0000b", true},
      {"\x7F", "\\u007F", true},
      {"\xC2\x85 \xC2\x9B", "\\u0085 \\u009B", true},  // C1 controls: NEL and CSI
      {"\xC2\xA0", "\xC2\xA0", true},                  // no-break space is no control
      {"\xFF\xFE", "\\xFF\\xFE", false},
      {"a\xE2\x82", "a\\xE2\\x82", false},          // a truncated sequence, byte by byte
      {"\xC0\xAF", "\\xC0\\xAF", false},            // an overlong form
      {"\xED\xA0\x80", "\\xED\\xA0\\x80", false},   // a surrogate
      {"x\x80y\n\xF4\x90\x80\x80", "x\\x80y\\n\\xF4\\x90\\x80\\x80", false},  // beyond U+10FFFF
      {"", "", true},
  };
  for (const auto& [text, escaped, wellFormed] : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    EXPECT_EQ(isWellFormed(text), wellFormed);
    auto result = withControlsEscaped(text);
    EXPECT_EQ(result, escaped);
    EXPECT_TRUE(isWellFormed(result));
    // A backslash is left alone, so escaping twice equals escaping once. It also means that a real
    // newline and a typed backslash-n give the same output.
    EXPECT_EQ(withControlsEscaped(result), result);
  }
}

TEST(UnicodeTest, CountsOnSeveralThreadsAtOnce) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += std::string(family) + "a";
  // Sized before the threads start, so the references they capture stay valid and each thread
  // writes its own element.
  std::vector<std::size_t> counts(8);
  std::vector<std::thread> threads;
  for (auto& count : counts) threads.emplace_back([&text, &count] { count = graphemeCount(text); });
  for (auto& thread : threads) thread.join();
  // 200 repeats of two clusters, the family and the a, give 400. The joins above must come first,
  // or the counts would be read while still being written.
  for (auto count : counts) EXPECT_EQ(count, 400u);
}

}  // namespace
}  // namespace quiv::unicode
