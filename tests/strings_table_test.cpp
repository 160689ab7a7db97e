/*
 * Checks the parser for tables of `"key" = "value";` pairs and the file reader on top of it.
 * `parseStringsTable` answers with a table or with nothing, so an empty text and a malformed one
 * can be told apart. `readStringsTable` drops that difference: a file that is broken or can't be
 * read gives an empty table. The tests go from accepted syntax through escapes and duplicates to
 * refusals, and end with real files.
 */
#include "core/StringsTable.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace quiv {
namespace {

TEST(StringsTableTest, ReadsPairsAroundCommentsAndWhiteSpace) {
  // A leading UTF-8 byte order mark is skipped, comments may stand between any two tokens, and a
  // `//` comment may end with the text instead of a line feed.
  auto table = parseStringsTable(
      "\xEF\xBB\xBF/* header\n   over two lines */\n"
      "\"收集箱\" = \"Inbox\";  // trailing comment\n"
      "\"工作\"/*a*/=/*b*/\"Work\"/*c*/;\n"
      "\t\"生活\"\r\n=\r\n\"Life\"\r\n;"
      "// last line without a line feed");
  ASSERT_TRUE(table);
  EXPECT_EQ(*table, (StringsTable{{"收集箱", "Inbox"}, {"工作", "Work"}, {"生活", "Life"}}));
}

TEST(StringsTableTest, DecodesEscapes) {
  struct Case {
    const char* value;
    const char* expected;
  };
  // Raw literals hand the backslashes to the parser undecoded. A surrogate pair joins into one
  // character: D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. Hex digits and the `u`
  // itself may be in either case.
  for (auto [value, expected] : {
           Case{R"(say \"hi\")", "say \"hi\""},
           Case{R"(back\\slash)", "back\\slash"},
           Case{R"(a\nb\tc\rd)", "a\nb\tc\rd"},
           Case{R"(caf\u00e9 \U4E2D)", "caf\u00e9 \u4e2d"},
           Case{R"(\uD83D\uDE00 \ud83d\Ude00)", "\U0001F600 \U0001F600"},
           Case{"raw line\nfeed and 朴屿", "raw line\nfeed and 朴屿"},
           Case{"", ""},
       }) {
    SCOPED_TRACE(value);
    auto table = parseStringsTable(std::string("\"k\" = \"") + value + "\";");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at("k"), expected);
  }
}

TEST(StringsTableTest, LaterPairReplacesEarlierOne) {
  auto table = parseStringsTable(R"("k" = "first"; "k" = "second";)");
  ASSERT_TRUE(table);
  EXPECT_EQ(*table, (StringsTable{{"k", "second"}}));
}

TEST(StringsTableTest, EmptyAndCommentOnlyTextsAreEmptyTables) {
  for (const char* text : {"", "  \n\t", "/* nothing */", "// nothing\n// still nothing", "\xEF\xBB\xBF"}) {
    SCOPED_TRACE(text);
    auto table = parseStringsTable(text);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->empty());
  }
}

TEST(StringsTableTest, RefusesMalformedTextsWhole) {
  // Many of these start with a good pair, so a parser that kept what it had read before the error
  // would fail here.
  for (const char* text : {
           R"("a" = "A"; "b" = "B")",        // no semicolon after the last pair
           R"("a" "A";)",                    // no equals sign
           R"("a" = ;)",                     // no value
           R"("a" = "A)",                    // unterminated value
           R"("a" = "A"; /* open comment)",  // unterminated comment
           R"(a = "A";)",                    // unquoted key
           R"("a" = "A"; junk)",             // trailing text
           R"("a" = "A";;)",                 // stray semicolon
           R"("a" = "\q";)",                 // unknown escape
           R"("a" = "\u12";)",               // short code unit
           R"("a" = "\u12G4";)",             // not hexadecimal
           R"("a" = "\uD800";)",             // lead surrogate alone
           R"("a" = "\uD800\u0041";)",       // lead surrogate before a non-trail
           R"("a" = "\uDC00";)",             // trail surrogate alone
           "\"a\" = \"\\",                   // backslash at the end
           "\"a\" = \"\xFF\";",              // not UTF-8
           "\"a\" = \"\xED\xA0\x80\";",      // an encoded surrogate
       }) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(parseStringsTable(text));
  }
}

TEST(StringsTableTest, ReadsFilesAndTreatsBrokenOrMissingOnesAsEmpty) {
  char pattern[] = "/tmp/strings_table_test.XXXXXX";
  // `mkdtemp` writes the chosen name into `pattern`, which is why that is a writable array and why
  // the path is made from it afterwards.
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::filesystem::path directory = pattern;
  auto write = [&](const char* name, std::string_view contents) {
    // The unnamed stream is closed at the end of this statement, so the contents are written out
    // before the path is returned for reading.
    std::ofstream(directory / name, std::ios::binary) << contents;
    return directory / name;
  };

  EXPECT_EQ(readStringsTable(write("good.strings", "\"工作\" = \"Work\";\n")), (StringsTable{{"工作", "Work"}}));
  // The first pair is complete, but the cut second one costs the whole table.
  EXPECT_TRUE(readStringsTable(write("broken.strings", "\"工作\" = \"Work\";\n\"生活\" = ")).empty());
  EXPECT_TRUE(readStringsTable(directory / "missing.strings").empty());
  // A directory exists but can't be read as a table, and counts as empty too.
  EXPECT_TRUE(readStringsTable(directory).empty());
  std::filesystem::remove_all(directory);
}

}  // namespace
}  // namespace quiv
