/*
 * Pins down the exact bytes JSONWriter produces and the call sequences it refuses. A test hands a
 * callable to written(), which runs it on a fresh writer and collects the text with take();
 * writtenString() narrows that to a single string. The output is compared with literal text, and
 * several tests also feed it to isValidJSON or JSONDocument::parse, so that writer and reader are
 * held to the same rules. Inside an object a key comes before its value, each begin needs its
 * matching end, and take() comes last.
 */
#include "core/JSONWriter.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "core/JSONReader.hpp"

namespace quiv {
namespace {

// Lower case on purpose: the layout test expects the same UUID in upper case, so the writer's own
// spelling is what gets checked.
const UUID kID = *UUID::parse("3f2504e0-4f89-41d3-9a0c-0305e82c3301");

// A new writer for each call keeps one case from affecting the next. take() belongs to what is
// tested: the "nothing written" case makes no call on the writer at all, so its error can only
// come from there.
std::string written(const std::function<void(JSONWriter&)>& write, JSONWriterOptions options = {}) {
  JSONWriter writer(options);
  write(writer);
  return writer.take();
}

// A string alone is a complete document, so no array is needed around it. The result includes the
// surrounding quotation marks.
std::string writtenString(std::string_view text, JSONSlashes slashes = JSONSlashes::plain) {
  return written([&](JSONWriter& writer) { writer.string(text); }, {.slashes = slashes});
}

// The literal fixes two spaces of indentation for each level, a space on both sides of the colon,
// empty containers closed on the same line, and no newline after the last brace. Keys are written
// in ascending order because the default options demand it.
TEST(JSONWriterTest, WritesTheLayoutByteForByte) {
  auto bytes = written([](JSONWriter& writer) {
    writer.beginObject();
    writer.key("action").string("list");
    // The default date form has whole seconds and drops the fraction: .75 gives 10:00:00Z, where
    // rounding would give 10:00:01Z.
    writer.key("dueAt").date(PointInTime(1793527200.75));
    writer.key("empty").beginArray();
    writer.endArray();
    writer.key("id").uuid(kID);
    writer.key("includeCompleted").boolean(false);
    writer.key("none").beginObject();
    writer.endObject();
    writer.key("tasks").beginArray();
    writer.beginObject();
    writer.key("note").string("a/b");
    writer.key("ratio").number(0.5);
    writer.endObject();
    // A number directly after an object in the same array: the comma and the indentation must
    // return to the array's level once the inner object has ended.
    writer.integer(-7);
    writer.endArray();
    writer.key("version").integer(1);
    writer.endObject();
  });
  EXPECT_EQ(bytes,
            "{\n"
            "  \"action\" : \"list\",\n"
            "  \"dueAt\" : \"2026-11-01T10:00:00Z\",\n"
            "  \"empty\" : [],\n"
            "  \"id\" : \"3F2504E0-4F89-41D3-9A0C-0305E82C3301\",\n"
            "  \"includeCompleted\" : false,\n"
            "  \"none\" : {},\n"
            "  \"tasks\" : [\n"
            "    {\n"
            "      \"note\" : \"a/b\",\n"
            "      \"ratio\" : 0.5\n"
            "    },\n"
            "    -7\n"
            "  ],\n"
            "  \"version\" : 1\n"
            "}");
  // Guards the literal itself, since a typing error there could otherwise fix a layout that is not
  // JSON.
  EXPECT_TRUE(isValidJSON(bytes));
}

TEST(JSONWriterTest, ExportFormWritesEscapedSlashesAndNineDigitDates) {
  auto bytes = written(
      [](JSONWriter& writer) {
        writer.beginObject();
        // A quarter of a second is exact in binary, so the nine digits come out as 250000000 with
        // no rounding noise.
        writer.key("exportedAt").date(PointInTime(1793527200.25));
        writer.key("imageData").string("ab/c+==");
        writer.endObject();
      },
      {.slashes = JSONSlashes::escaped, .dates = ISO8601::Form::nineDigitFraction});
  EXPECT_EQ(bytes,
            "{\n"
            "  \"exportedAt\" : \"2026-11-01T10:00:00.250000000Z\",\n"
            "  \"imageData\" : \"ab\\/c+==\"\n"
            "}");
}

TEST(JSONWriterTest, EscapesOnlyWhatJSONRequires) {
  // Both expected texts are whole outputs, quotation marks included. They differ only in the row
  // with slashes, as the option must touch nothing else.
  struct Case {
    const char* name;
    std::string text;
    std::string plain;
    std::string escapedSlashes;
  };
  // The control character row gives its length, 3, because a string built from the bare literal
  // would stop at the leading NUL and be empty. Delete (0x7F) is written raw: JSON requires
  // escapes only below 0x20, for the quotation mark and for the backslash.
  const Case cases[] = {
      {"empty", "", R"("")", R"("")"},
      {"quotation mark and backslash", R"(say "hi" \ bye)", R"("say \"hi\" \\ bye")", R"("say \"hi\" \\ bye")"},
      {"named control escapes", "\b\f\n\r\t", R"("\b\f\n\r\t")", R"("\b\f\n\r\t")"},
      {"other control characters", std::string("\0\x01\x1F", 3), R"("\u0000\u0001\u001F")", R"("\u0000\u0001\u001F")"},
      {"delete stays", "\x7F", "\"\x7F\"", "\"\x7F\""},
      {"slashes", "a/b//c/", R"("a/b//c/")", R"("a\/b\/\/c\/")"},
      {"non-ASCII stays UTF-8", "\xE6\x9C\xB4\xE5\xB1\xBF \xC3\xA9 \xF0\x9F\x98\x80",
       "\"\xE6\x9C\xB4\xE5\xB1\xBF \xC3\xA9 \xF0\x9F\x98\x80\"", "\"\xE6\x9C\xB4\xE5\xB1\xBF \xC3\xA9 \xF0\x9F\x98\x80\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(writtenString(c.text), c.plain);
    EXPECT_EQ(writtenString(c.text, JSONSlashes::escaped), c.escapedSlashes);
  }
}

// Plain runs are scanned eight bytes at a time; a byte that needs care is found at
// every position of a word and in the tail.
TEST(JSONWriterTest, FindsEveryByteThatNeedsCareWherever) {
  struct Case {
    std::string byte;
    std::string escaped;
  };
  const Case cases[] = {{"/", "\\/"}, {"\"", "\\\""}, {"\\", "\\\\"}, {"\n", "\\n"},
                        {std::string(1, '\x1F'), "\\u001F"}, {"\xC3\xA9", "\xC3\xA9"}, {"\xFF", "\xEF\xBF\xBD"}};
  for (const auto& c : cases) {
    // Twenty bytes make two words of eight and a tail of four, so positions 0-7, 8-15 and 16-19
    // cover both words and the tail. The two-byte character at position 7 also straddles a word
    // boundary.
    for (std::size_t position = 0; position < 20; ++position) {
      SCOPED_TRACE(c.escaped + " at " + std::to_string(position));
      std::string text(20, 'a');
      // One 'a' gives way to the byte under test, and the same place in the expected text to its
      // escape. The positions agree because everything before them is plain and keeps its length.
      text.replace(position, 1, c.byte);
      std::string expected(20, 'a');
      expected.replace(position, 1, c.escaped);
      EXPECT_EQ(writtenString(text, JSONSlashes::escaped), "\"" + expected + "\"");
    }
  }
}

TEST(JSONWriterTest, IllFormedUTF8BecomesReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // inside the quotation marks
  };
  // A cut-off but so far valid sequence becomes one replacement: F0 9F 98 before "z" gives a
  // single U+FFFD. Where the second byte can't follow the lead byte, each byte is replaced by
  // itself: 80 is not allowed after E0, so E0 80 AF gives three. Decoding resumes at the byte that
  // broke the sequence, which is why C3 C3 A9 keeps its valid C3 A9.
  const Case cases[] = {
      {"stray continuation byte", "a\x80z", "a" + fffd + "z"},
      {"invalid bytes", "\xC0\xC1\xF5\xFF", fffd + fffd + fffd + fffd},
      {"truncated sequence at the end", "ab\xE6\x9C", "ab" + fffd},
      {"truncated sequence before ASCII", "\xF0\x9F\x98z", fffd + "z"},
      {"overlong encoding", "\xE0\x80\xAF", fffd + fffd + fffd},
      {"encoded surrogate", "\xED\xA0\x80", fffd + fffd + fffd},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
      {"lead byte followed by a lead byte", "\xC3\xC3\xA9", fffd + "\xC3\xA9"},
      {"highest code point stays", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"replacement next to escapes", "\"\xFF\n", "\\\"" + fffd + "\\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = writtenString(c.text);
    EXPECT_EQ(bytes, "\"" + c.expected + "\"");
    EXPECT_TRUE(isValidJSON(bytes));
  }
}

TEST(JSONWriterTest, AnyBytesAreWrittenAsValidJSONThatReadsBack) {
  // The fixed seed gives the same 2000 texts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 23, from the empty string to two full words and a tail of seven.
    std::string text(random() % 24, '\0');
    // A quarter of the bytes are forced into ASCII and the rest may be anything, so plain runs,
    // escapes and broken UTF-8 mix within one text.
    for (auto& c : text) c = static_cast<char>(random() % 4 == 0 ? random() % 0x80 : random());
    auto bytes = writtenString(text, round % 2 == 0 ? JSONSlashes::plain : JSONSlashes::escaped);
    ASSERT_TRUE(isValidJSON(bytes)) << bytes;
    auto document = JSONDocument::parse("[" + bytes + "]", ISO8601::Form::wholeSeconds);
    auto read = document.root().array().at(0).string();
    if (read != text) {
      // Only ill-formed input changes, and then into U+FFFD.
      ASSERT_NE(read.find("\xEF\xBF\xBD"), std::string::npos) << bytes;
    }
  }
}

TEST(JSONWriterTest, NumbersTakeTheirShortestForm) {
  struct Case {
    double value;
    const char* text;
  };
  // Whole values lose their fraction (12.0 gives "12"), but negative zero is written as "-0.0" to
  // keep its sign. The largest and the smallest positive double mark the ends of the range.
  const Case cases[] = {
      {0.0, "0"},     {-0.0, "-0.0"},    {12.0, "12"},         {0.1, "0.1"},       {-1.5, "-1.5"},
      {1e21, "1e+21"}, {1e-7, "1e-07"}, {1793527200.25, "1793527200.25"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto bytes = written([&](JSONWriter& writer) { writer.number(c.value); });
    EXPECT_EQ(bytes, c.text);
    auto document = JSONDocument::parse(bytes, ISO8601::Form::wholeSeconds);
    double read = document.root().number();
    EXPECT_EQ(read, c.value);
    // -0.0 == 0.0 holds, so the comparison of values alone would not notice a lost sign.
    EXPECT_EQ(std::signbit(read), std::signbit(c.value));
  }
  // The lowest 64-bit integer has no positive counterpart in its type, so writing digits after a
  // plain negation would overflow.
  EXPECT_EQ(written([](JSONWriter& writer) { writer.integer(std::numeric_limits<std::int64_t>::min()); }),
            "-9223372036854775808");
  EXPECT_EQ(written([](JSONWriter& writer) { writer.boolean(true); }), "true");
}

TEST(JSONWriterTest, RefusesWhatIsNotJSONOrBreaksTheLayout) {
  struct Case {
    const char* name;
    std::function<void(JSONWriter&)> write;
    JSONKeyOrder order = JSONKeyOrder::ascending;
  };
  // 253402300800 is the first second of year 10000, one past what a four-digit year can hold. The
  // last two entries break no rule while writing; their fault shows only when the text is taken.
  const Case cases[] = {
      {"infinity", [](JSONWriter& w) { w.number(std::numeric_limits<double>::infinity()); }},
      {"not a number", [](JSONWriter& w) { w.number(std::nan("")); }},
      {"date not finite", [](JSONWriter& w) { w.date(PointInTime(std::numeric_limits<double>::infinity())); }},
      {"date in year 10000", [](JSONWriter& w) { w.date(PointInTime(253402300800.0)); }},
      {"distant past", [](JSONWriter& w) { w.date(PointInTime::distantPast()); }},
      {"keys out of order",
       [](JSONWriter& w) {
         w.beginObject();
         w.key("b").integer(1);
         w.key("a").integer(2);
       }},
      {"key written twice",
       [](JSONWriter& w) {
         w.beginObject();
         w.key("a").integer(1);
         w.key("a").integer(2);
       }},
      {"upper case sorts first",
       [](JSONWriter& w) {
         // In byte order 'D' (0x44) comes before 'd' (0x64), so taskID followed by taskId ascends,
         // and the third key steps back again.
         w.beginObject();
         w.key("taskID").integer(1);
         w.key("taskId").integer(2);
         w.key("taskID").integer(2);
       }},
      {"value without a key",
       [](JSONWriter& w) {
         w.beginObject();
         w.integer(1);
       }},
      {"key in an array",
       [](JSONWriter& w) {
         w.beginArray();
         w.key("a");
       }},
      {"key without a value",
       [](JSONWriter& w) {
         w.beginObject();
         w.key("a");
         w.endObject();
       }},
      {"mismatched end",
       [](JSONWriter& w) {
         w.beginArray();
         w.endObject();
       }},
      {"second top-level value",
       [](JSONWriter& w) {
         w.integer(1);
         w.integer(2);
       }},
      {"unfinished document", [](JSONWriter& w) { w.beginObject(); }},
      {"nothing written", [](JSONWriter&) {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(written(c.write, {.keyOrder = c.order}), EncodingError);
  }
}

TEST(JSONWriterTest, KeysMayStayInTheCallersOrder) {
  // The same calls serve both expectations. They do not ascend in two places: longBreakMinutes
  // follows shortBreakMinutes, and phase follows preferences.
  auto write = [](JSONWriter& w) {
    w.beginObject();
    w.key("preferences").beginObject();
    w.key("focusMinutes").integer(25);
    w.key("shortBreakMinutes").integer(5);
    w.key("longBreakMinutes").integer(15);
    w.endObject();
    w.key("phase").string("focus");
    w.endObject();
  };
  EXPECT_THROW(written(write), EncodingError);
  EXPECT_EQ(written(write, {.keyOrder = JSONKeyOrder::asWritten}),
            "{\n"
            "  \"preferences\" : {\n"
            "    \"focusMinutes\" : 25,\n"
            "    \"shortBreakMinutes\" : 5,\n"
            "    \"longBreakMinutes\" : 15\n"
            "  },\n"
            "  \"phase\" : \"focus\"\n"
            "}");
}

TEST(JSONWriterTest, KeyOrderIsCheckedPerObject) {
  auto bytes = written([](JSONWriter& w) {
    w.beginObject();
    w.key("list").beginArray();
    // The second element starts again at "id" after the first one ended with "title", and "a"
    // opens an object held under "z". Comparing with the last key of the whole document would
    // refuse both, so the last key has to be kept for each open object.
    for (int i = 0; i < 2; ++i) {
      w.beginObject();
      w.key("id").integer(i);
      w.key("title").string("t");
      w.endObject();
    }
    w.endArray();
    w.key("z").beginObject();
    w.key("a").integer(0);
    w.endObject();
    w.endObject();
  });
  EXPECT_TRUE(isValidJSON(bytes));
}

TEST(JSONWriterTest, ErrorsDescribeTheWritersFailure) {
  try {
    // FAIL() is reached only if this call returns without throwing.
    written([](JSONWriter& w) { w.number(std::numeric_limits<double>::infinity()); });
    FAIL();
  } catch (const EncodingError& error) {
    EXPECT_EQ(error.errorDescription(), "cannot write JSON: a number that is not finite");
  }
}

}  // namespace
}  // namespace quiv
