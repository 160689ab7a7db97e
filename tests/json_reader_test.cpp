/*
 * Checks the reading of JSON text into typed values and the errors that reading reports.
 * `JSONDocument::parse` first accepts or rejects the text as a whole; the root then hands out
 * objects, arrays and values, and each typed read checks its own field. Failures arrive as a
 * `DecodingError` with a kind, a path from the root and a one-line description, which the tests
 * capture through `failure`. Bad syntax therefore fails at the parse with an empty path, while a
 * bad field fails only when it is read. The last test runs the parser and the generic validity
 * check over a directory of sample files and demands that they agree.
 */
#include "core/JSONReader.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <sstream>

#include "JSONTestSuite.hpp"

namespace quiv {
namespace {

using Kind = DecodingError::Kind;

// The date form is fixed when the document is parsed and applies to later `date()` reads.
// Documents made through this helper refuse fractional seconds.
JSONDocument parse(std::string_view bytes) { return JSONDocument::parse(bytes, ISO8601::Form::wholeSeconds); }

// Runs `read` and returns the DecodingError it fails with.
DecodingError failure(const std::function<void()>& read) {
  // Only a DecodingError is caught; another type of exception passes through and fails the test
  // that called this.
  try {
    read();
  } catch (const DecodingError& error) {
    return error;
  }
  // The failure is recorded without stopping the test, so an error must still be returned. Its
  // kind can match what the caller expects, but the test has already failed by then.
  ADD_FAILURE() << "read did not fail";
  return DecodingError(Kind::dataCorrupted, {}, "no failure");
}

enum class Phase { focus, shortBreak };
// The comparison is case-sensitive, so "Focus" gives no value, which `enumeration` reports as
// corrupted data.
std::optional<Phase> phaseFromRawValue(std::string_view text) {
  if (text == "focus") return Phase::focus;
  if (text == "shortBreak") return Phase::shortBreak;
  return std::nullopt;
}

TEST(JSONReaderTest, ReadsARecordFieldByField) {
  auto document = parse(R"({"version": 1, "id": "3f2504e0-4f89-41d3-9a0c-0305e82c3301",
    "issuedAt": "2026-11-01T18:00:00+08:00", "ok": true, "ratio": 0.25, "phase": "shortBreak",
    "note": "a/b \u00e9", "taskID": null, "unknown": [1, 2], "tasks": [{"title": "x"}, {"title": "y"}]})");
  auto object = document.root().object();
  EXPECT_EQ(object.required("version").int64(), 1);
  EXPECT_EQ(object.required("id").uuid().uuidString(), "3F2504E0-4F89-41D3-9A0C-0305E82C3301");
  EXPECT_EQ(object.required("issuedAt").date(), PointInTime(1793527200));
  EXPECT_TRUE(object.required("ok").boolean());
  EXPECT_EQ(object.required("ratio").number(), 0.25);
  EXPECT_EQ(object.required("phase").enumeration(phaseFromRawValue), Phase::shortBreak);
  EXPECT_EQ(object.required("note").string(), "a/b \xC3\xA9");
  // `optional` gives the same empty result for a null value as for a key that is absent.
  EXPECT_FALSE(object.optional("taskID"));
  EXPECT_FALSE(object.optional("dueAt"));
  EXPECT_EQ(object.optional("note").transform(&JSONValue::string), "a/b \xC3\xA9");
  auto tasks = object.required("tasks").array();
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks.at(1).object().required("title").string(), "y");
}

TEST(JSONReaderTest, DocumentsThatAreNotJSONAreCorruptedWithAnEmptyPath) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The two NUL cases pass an explicit length, because a string built from the plain literal would
  // end at the NUL and never show it to the parser. The \xFF and \xED\xA0\x80 cases check that
  // string contents must be well-formed UTF-8, which excludes encoded surrogates.
  const Case cases[] = {
      {"empty", ""},
      {"white space only", " \n"},
      {"truncated", R"({"a": 1)"},
      {"trailing garbage", R"({"a": 1} x)"},
      {"second value", R"({} {})"},
      {"NUL after a number", std::string("{\"a\": 123\0}", 11)},
      {"NUL inside a string", std::string("{\"a\": \"x\0y\"}", 12)},
      {"ill-formed UTF-8 in a string", "{\"a\": \"\xFF\"}"},
      {"encoded surrogate in a string", "{\"a\": \"\xED\xA0\x80\"}"},
      {"single quotes", "{'a': 1}"},
      {"comment", "{} // note"},
      {"raw line feed in a string", "{\"a\": \"x\ny\"}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto error = failure([&] { (void)parse(c.bytes); });
    EXPECT_EQ(error.kind(), Kind::dataCorrupted);
    EXPECT_TRUE(error.codingPath().empty());
    // `rfind` with position 0 matches only at the start, so this tests for a prefix. The parser's
    // own detail follows it and may vary.
    EXPECT_EQ(error.errorDescription().rfind("the document is not valid JSON: ", 0), 0u) << error.errorDescription();
    EXPECT_EQ(error.errorDescription().find('\n'), std::string::npos);
    EXPECT_FALSE(isValidJSON(c.bytes));
  }
}

TEST(JSONReaderTest, GenericParsingAcceptsAnyTopLevelValue) {
  for (const char* bytes : {"[]", "\"text\"", "12", "null", "true", " {\"a\": [1, {\"b\": null}]} "}) {
    SCOPED_TRACE(bytes);
    EXPECT_TRUE(isValidJSON(bytes));
  }
}

TEST(JSONReaderTest, FailuresNameTheirKindAndPath) {
  auto document = parse(R"({
    "version": "1", "flag": null, "count": 1.5,
    "tasks": [{"title": "a", "dueAt": "2026-11-01T10:00:00Z"}, {"dueAt": "2026-13-01T10:00:00Z"}, "text"],
    "nested": {"inner": {"id": "not-a-uuid", "phase": "Focus"}}
  })");
  // `root`, `tasks` and `inner` are read later, inside the lambdas that capture them by reference,
  // so they and the document must outlive the loop below.
  auto root = document.root().object();
  auto tasks = root.required("tasks").array();
  auto inner = root.required("nested").object().required("inner").object();
  struct Case {
    const char* name;
    std::function<void()> read;
    Kind kind;
    CodingPath path;
    std::string description;
  };
  // The path leads to the place that failed. A bad or null value has its own key at the end, but a
  // missing key has no value, so the path stops at the object that lacks it and the description
  // names the key: "title" is missing at tasks[1]. Array positions are stored as std::size_t, keys
  // as text.
  const Case cases[] = {
      {"string for an integer", [&] { (void)root.required("version").int64(); }, Kind::typeMismatch, {"version"},
       R"(value of "version" is a string, expected an integer)"},
      {"null for a required key", [&] { (void)root.required("flag"); }, Kind::valueNotFound, {"flag"},
       R"(value of "flag" is null, expected a value)"},
      {"missing key", [&] { (void)root.required("id"); }, Kind::keyNotFound, {}, R"(key "id" not found)"},
      {"fraction for an integer", [&] { (void)root.required("count").int64(); }, Kind::dataCorrupted, {"count"},
       R"(value of "count" is not a whole number)"},
      {"missing key in an array element", [&] { (void)tasks.at(1).object().required("title"); },
       Kind::keyNotFound, {"tasks", std::size_t{1}}, R"(key "title" not found at tasks[1])"},
      {"malformed date in an array element", [&] { (void)tasks.at(1).object().required("dueAt").date(); },
       Kind::dataCorrupted, {"tasks", std::size_t{1}, "dueAt"},
       R"(value of "dueAt" at tasks[1] is not a valid date)"},
      {"string for an object in an array", [&] { (void)tasks.at(2).object(); }, Kind::typeMismatch,
       {"tasks", std::size_t{2}}, "value at tasks[2] is a string, expected an object"},
      {"malformed UUID in a nested object", [&] { (void)inner.required("id").uuid(); }, Kind::dataCorrupted,
       {"nested", "inner", "id"}, R"(value of "id" at nested.inner is not a valid UUID)"},
      {"unknown enumeration text", [&] { (void)inner.required("phase").enumeration(phaseFromRawValue); },
       Kind::dataCorrupted, {"nested", "inner", "phase"}, R"(value of "phase" at nested.inner is not a known value)"},
      {"missing key in a nested object", [&] { (void)inner.required("name"); }, Kind::keyNotFound,
       {"nested", "inner"}, R"(key "name" not found at nested.inner)"},
      {"array for a string", [&] { (void)root.required("tasks").string(); }, Kind::typeMismatch, {"tasks"},
       R"(value of "tasks" is an array, expected a string)"},
      {"top level read as an array", [&] { (void)document.root().array(); }, Kind::typeMismatch, {},
       "the document is an object, expected an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto error = failure(c.read);
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(error.codingPath(), c.path);
    EXPECT_EQ(error.errorDescription(), c.description);
  }
  // The absent key is not part of the path, so callers get it separately.
  EXPECT_EQ(failure([&] { (void)root.required("id"); }).missingKey(), "id");
}

TEST(JSONReaderTest, TopLevelThatIsNotAnObjectIsATypeMismatch) {
  for (const char* bytes : {"[]", "\"x\"", "1", "true"}) {
    SCOPED_TRACE(bytes);
    auto document = parse(bytes);
    auto error = failure([&] { (void)document.root().object(); });
    EXPECT_EQ(error.kind(), Kind::typeMismatch);
    EXPECT_TRUE(error.codingPath().empty());
  }
  // A null document counts as a missing value and not as a wrong type, the same as a null field.
  auto document = parse("null");
  EXPECT_EQ(failure([&] { (void)document.root().object(); }).kind(), Kind::valueNotFound);
}

TEST(JSONReaderTest, NullAndMissingAreTold) {
  auto document = parse(R"({"a": null, "list": [null]})");
  auto object = document.root().object();
  EXPECT_FALSE(object.optional("a"));
  EXPECT_FALSE(object.optional("b"));
  EXPECT_EQ(failure([&] { (void)object.required("a"); }).kind(), Kind::valueNotFound);
  EXPECT_EQ(failure([&] { (void)object.required("b"); }).kind(), Kind::keyNotFound);
  // Taking a null element out of an array succeeds; the error comes only when the element is read.
  // For an object, `required` itself already fails on null.
  auto element = object.required("list").array().at(0);
  auto error = failure([&] { (void)element.string(); });
  EXPECT_EQ(error.kind(), Kind::valueNotFound);
  EXPECT_EQ(error.codingPath(), (CodingPath{"list", std::size_t{0}}));
}

TEST(JSONReaderTest, IntegersAreWholeNumbersWithinSigned64Bits) {
  struct Case {
    const char* number;
    std::optional<std::int64_t> value;  // none: dataCorrupted
  };
  // What counts is the value, not the spelling: 1500.0 and 1e3 are integers, 1.5 is not. 9.3e18 is
  // whole but exceeds the largest signed value, about 9.22e18, while -9.2e18 still fits. The two
  // values one step outside the limits must be refused, not wrapped or clamped.
  const Case cases[] = {
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"123456789012345678901234567890", std::nullopt},
      {"1.5", std::nullopt},
      {"-0.5", std::nullopt},
      {"1e300", std::nullopt},
      {"9.3e18", std::nullopt},
      {"-0", 0},
      {"-0.0", 0},
      {"1500.0", 1500},
      {"1e3", 1000},
      {"-9.2e18", -9200000000000000000},
      {"0", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    // The literal is pasted in as text so that the parser sees these exact digits.
    auto document = parse(std::string(R"({"n": )") + c.number + "}");
    auto value = document.root().object().required("n");
    if (c.value) {
      EXPECT_EQ(value.int64(), *c.value);
      continue;
    }
    auto error = failure([&] { (void)value.int64(); });
    EXPECT_EQ(error.kind(), Kind::dataCorrupted);
    EXPECT_EQ(error.codingPath(), (CodingPath{"n"}));
  }
}

// JSON sets no bound on a number: one beyond the range of a double is a bad value in its
// field, and the rest of the document reads as usual.
TEST(JSONReaderTest, NumberBeyondTheDoubleRangeIsABadValueInItsField) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  // A one followed by 400 zeros is 1e400, far above the largest double of about 1.8e308, written
  // without an exponent. The variant ending in .5e-10 is still about 1e390, so a negative exponent
  // alone does not bring a number into range.
  const std::string hugeInteger = "1" + std::string(400, '0');
  struct Case {
    std::string literal;
    double unbounded;
  };
  const Case cases[] = {
      {"1e400", infinity},
      {"-1e400", -infinity},
      {"1.5E+999999", infinity},
      {"-0.1e310", -infinity},
      {hugeInteger, infinity},
      {"-" + hugeInteger, -infinity},
      {hugeInteger + ".5e-10", infinity},
  };
  for (const auto& [literal, unbounded] : cases) {
    SCOPED_TRACE(literal);
    // The ordinary values on both sides of the number show that handling it does not disturb its
    // neighbours.
    const std::string bytes = R"({"before": 7, "n": )" + literal + R"(, "after": [-0.5, 1e-400, 3]})";
    EXPECT_TRUE(isValidJSON(bytes));
    auto document = parse(bytes);
    auto object = document.root().object();
    // Only this read turns the excess into a signed infinity; `number` and `int64` report the
    // field as corrupted.
    EXPECT_EQ(object.required("n").unboundedNumber(), unbounded);
    for (const auto& read : std::initializer_list<std::function<void()>>{
             [&] { (void)object.required("n").number(); }, [&] { (void)object.required("n").int64(); }}) {
      auto error = failure(read);
      EXPECT_EQ(error.kind(), Kind::dataCorrupted);
      EXPECT_EQ(error.codingPath(), (CodingPath{"n"}));
    }
    EXPECT_EQ(object.required("before").int64(), 7);
    auto after = object.required("after").array();
    EXPECT_EQ(after.at(0).number(), -0.5);
    EXPECT_EQ(after.at(1).number(), 0.0);  // below the range: rounds to zero, as before
    EXPECT_EQ(after.at(2).int64(), 3);
  }

  // Digits in keys and strings, escaped quotes among them, are no numbers.
  auto document = parse(R"({"1e400": "1e400 \" 2e400", "n": [1e400, -3e999], "m": "\\", "k": 12})");
  auto object = document.root().object();
  EXPECT_EQ(object.required("1e400").string(), R"(1e400 " 2e400)");
  EXPECT_EQ(object.required("n").array().at(0).unboundedNumber(), infinity);
  EXPECT_EQ(object.required("n").array().at(1).unboundedNumber(), -infinity);
  // The JSON string is one escaped backslash, so the quote after it closes the string. Taking that
  // quote for an escaped one would run on into the next key, and the read of "k" would fail.
  EXPECT_EQ(object.required("m").string(), "\\");
  EXPECT_EQ(object.required("k").int64(), 12);
  auto topLevel = failure([] { (void)parse("1e400").root().number(); });
  EXPECT_EQ(topLevel.kind(), Kind::dataCorrupted);
  EXPECT_TRUE(topLevel.codingPath().empty());
}

TEST(JSONReaderTest, ANumberBeyondTheDoubleRangeDoesNotMakeOtherwiseBrokenTextJSON) {
  // Each text holds a number too large for a double next to a real syntax error: a missing or
  // trailing comma, a leading zero, a missing brace, a second top-level value, a misspelt literal,
  // a doubled sign or a second exponent. Tolerating the size must not hide the error.
  for (const char* bytes : {"[1e400 1]", "[1e400-5]", "[1e400,]", "[01e400]", R"({"n": 1e400)", "1e400 1e400",
                            "[1e400, tru]", "[--1e400]", "[1e400e5]"}) {
    SCOPED_TRACE(bytes);
    EXPECT_FALSE(isValidJSON(bytes));
    auto error = failure([&] { (void)parse(bytes); });
    EXPECT_EQ(error.kind(), Kind::dataCorrupted);
    EXPECT_TRUE(error.codingPath().empty());
  }
}

TEST(JSONReaderTest, NumbersReadAnyJSONNumber) {
  auto document = parse(R"({"a": 12, "b": -0.5, "c": 18446744073709551615, "d": 1e-300, "e": true})");
  auto object = document.root().object();
  EXPECT_EQ(object.required("a").number(), 12.0);
  EXPECT_EQ(object.required("b").number(), -0.5);
  // 2^64 - 1 has no exact double; both sides round to 2^64, so the comparison holds. `int64`
  // refuses this same number.
  EXPECT_EQ(object.required("c").number(), 18446744073709551615.0);
  EXPECT_EQ(object.required("d").number(), 1e-300);
  EXPECT_EQ(failure([&] { (void)object.required("e").number(); }).kind(), Kind::typeMismatch);
}

TEST(JSONReaderTest, BooleansAndStringsAreStrict) {
  auto document = parse(R"({"one": 1, "zero": 0, "text": "true", "flag": false, "number": 5})");
  auto object = document.root().object();
  // Neither 1 and 0 nor the text "true" is converted to a boolean.
  for (const char* key : {"one", "zero", "text"}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(failure([&] { (void)object.required(key).boolean(); }).kind(), Kind::typeMismatch);
  }
  EXPECT_FALSE(object.required("flag").boolean());
  EXPECT_EQ(failure([&] { (void)object.required("number").string(); }).kind(), Kind::typeMismatch);
  EXPECT_EQ(failure([&] { (void)object.required("flag").int64(); }).kind(), Kind::typeMismatch);
}

TEST(JSONReaderTest, UUIDsAndDatesAreCheckedStrings) {
  // The id is one digit short in its last group. Text with bad content is corrupted data, whereas
  // a number in its place is a type mismatch.
  auto document = JSONDocument::parse(R"({"id": "3F2504E0-4F89-41D3-9A0C-0305E82C330", "number": 7,
      "at": "2026-11-01T10:00:00.250000000Z", "whole": "2026-11-01T10:00:00Z"})",
                                      ISO8601::Form::nineDigitFraction);
  auto object = document.root().object();
  EXPECT_EQ(failure([&] { (void)object.required("id").uuid(); }).kind(), Kind::dataCorrupted);
  EXPECT_EQ(failure([&] { (void)object.required("number").uuid(); }).kind(), Kind::typeMismatch);
  EXPECT_EQ(failure([&] { (void)object.required("number").date(); }).kind(), Kind::typeMismatch);
  EXPECT_EQ(object.required("at").date(), PointInTime(1793527200.25));
  EXPECT_EQ(object.required("whole").date(), PointInTime(1793527200));

  // A fraction that the nine-digit form would read is refused here, because this document was
  // parsed for whole seconds.
  auto wholeSeconds = parse(R"({"at": "2026-11-01T10:00:00.250Z"})");
  auto error = failure([&] { (void)wholeSeconds.root().object().required("at").date(); });
  EXPECT_EQ(error.kind(), Kind::dataCorrupted);
  EXPECT_EQ(error.codingPath(), (CodingPath{"at"}));
}

TEST(JSONReaderTest, CallersReportTheirOwnBadValuesAtThePlace) {
  auto document = parse(R"({"clips": [{"imageData": "%%%"}]})");
  auto value = document.root().object().required("clips").array().at(0).object().required("imageData");
  // The caller supplies only the end of the sentence; the value adds its key and position. This
  // lets a check the reader does not make itself, such as Base64, report errors in the same style.
  auto error = value.dataCorrupted("is not valid Base64");
  EXPECT_EQ(error.kind(), Kind::dataCorrupted);
  EXPECT_EQ(error.errorDescription(), R"(value of "imageData" at clips[0] is not valid Base64)");
}

TEST(JSONReaderTest, ViewsStayValidWhenTheDocumentMoves) {
  auto document = parse(R"({"a": {"b": [1, 2, 3]}})");
  auto list = document.root().object().required("a").object().required("b").array();
  // `list` was taken before the move and is used after it, so both its data and its path must
  // survive a change of the owning object.
  JSONDocument moved = std::move(document);
  EXPECT_EQ(list.at(2).int64(), 3);
  EXPECT_EQ(failure([&] { (void)list.at(1).string(); }).codingPath(), (CodingPath{"a", "b", std::size_t{1}}));
}

std::string fileBytes(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are on platforms that translate line endings. A file that
  // cannot be opened gives an empty string.
  std::ifstream stream(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

// Every y_ file is JSON, every n_ file is not, the i_ files may go either way; parsing a
// document agrees with the generic check.
using JSONReaderSuiteTest = testing::JSONTestSuiteTest;

TEST_F(JSONReaderSuiteTest, AnswersTheJSONTestSuite) {
  std::filesystem::path directory = parsingDirectory();
  std::size_t files = 0;
  // The order of the entries is unspecified, which is harmless because each file is judged by its
  // name alone.
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    auto name = entry.path().filename().string();
    SCOPED_TRACE(name);
    auto bytes = fileBytes(entry.path());
    bool valid = isValidJSON(bytes);
    if (name.starts_with("y_")) {
      EXPECT_TRUE(valid);
    }
    if (name.starts_with("n_")) {
      EXPECT_FALSE(valid);
    }
    // `parsed` stays true unless the parse throws. Comparing it with the generic check also covers
    // the i_ files, whose verdict is otherwise left open.
    bool parsed = true;
    try {
      (void)parse(bytes);
    } catch (const DecodingError& error) {
      parsed = false;
      EXPECT_EQ(error.kind(), Kind::dataCorrupted);
    }
    EXPECT_EQ(parsed, valid);
    ++files;
  }
  // The exact count keeps the test from passing on an empty or incomplete directory, where the
  // loop would have little or nothing to check.
  EXPECT_EQ(files, 318u);
}

}  // namespace
}  // namespace quiv
