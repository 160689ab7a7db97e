/*
 * Checks how the timer's settings are bounded, written and read, and which names its phases and
 * states carry. Construction, normalized(), seconds() and decoding give values inside the bounds,
 * while assigning a field and encoding keep whatever number is there. Most tests walk a table of
 * cases, and the trace names the row that failed.
 */
#include "quiv/FocusPreferences.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

#include "ChineseTexts.hpp"
#include "FocusTesting.hpp"

namespace quiv {
namespace {

using testing::decodingFailure;
using Kind = DecodingError::Kind;

// Signed 64-bit like the values under test, so rows can hold negatives and the extremes. Rows are
// filled by position, so the order of the members matters; interval counts focus phases, not
// minutes.
struct Minutes {
  std::int64_t focus, shortBreak, longBreak, interval;
};

// Reads the fields directly, without normalizing, so a value out of bounds shows up as it is
// stored.
void expectFields(const FocusPreferences& preferences, Minutes expected) {
  EXPECT_EQ(preferences.focusMinutes, expected.focus);
  EXPECT_EQ(preferences.shortBreakMinutes, expected.shortBreak);
  EXPECT_EQ(preferences.longBreakMinutes, expected.longBreak);
  EXPECT_EQ(preferences.longBreakInterval, expected.interval);
}

// Multiplying either extreme by 60 would overflow, so these also show that clamping comes before
// any conversion to seconds.
constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();
constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();

// Each field has its own upper bound (180, 60, 120 and 12) and they share the lower bound 1. The
// row 500, 90, 200, 20 goes over all four at once, and a swapped pair of bounds would fail it.
TEST(FocusPreferencesTest, ConstructorClampsEveryField) {
  struct Case {
    const char* name;
    Minutes arguments, stored;
  } cases[] = {
      {"defaults kept", {25, 5, 15, 4}, {25, 5, 15, 4}},
      {"zero becomes 1", {0, 0, 0, 0}, {1, 1, 1, 1}},
      {"negative becomes 1", {-1, -60, -120, int64Min}, {1, 1, 1, 1}},
      {"above the bounds", {500, 90, 200, 20}, {180, 60, 120, 12}},
      {"largest values", {int64Max, int64Max, int64Max, int64Max}, {180, 60, 120, 12}},
      {"bounds kept", {180, 60, 120, 12}, {180, 60, 120, 12}},
      {"lower bounds kept", {1, 1, 1, 1}, {1, 1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& a = c.arguments;
    auto preferences = FocusPreferences(
        {.focus = a.focus, .shortBreak = a.shortBreak, .longBreak = a.longBreak, .interval = a.interval});
    expectFields(preferences, c.stored);
    // Clamping a value that is already in bounds must change nothing.
    EXPECT_EQ(preferences.normalized(), preferences);
  }
  expectFields(FocusPreferences(), {25, 5, 15, 4});
}

// The fields are plain storage: 61 stays 61 until normalized() returns a clamped copy with 60. The
// original is left alone, which is why the two compare unequal afterwards.
TEST(FocusPreferencesTest, AssignmentStoresTheValueAndNormalizedClampsIt) {
  FocusPreferences preferences;
  preferences.focusMinutes = 0;
  preferences.shortBreakMinutes = 61;
  preferences.longBreakMinutes = -7;
  preferences.longBreakInterval = 13;
  expectFields(preferences, {0, 61, -7, 13});
  expectFields(preferences.normalized(), {1, 60, 1, 12});
  EXPECT_NE(preferences, preferences.normalized());
  // seconds() clamps before it multiplies: the stored 0 counts as 1 minute and gives 60, 61 counts
  // as 60 and gives 3600, and -7 counts as 1 and gives 60.
  EXPECT_EQ(preferences.seconds(FocusPhase::focus), 60);
  EXPECT_EQ(preferences.seconds(FocusPhase::shortBreak), 3600);
  EXPECT_EQ(preferences.seconds(FocusPhase::longBreak), 60);
}

TEST(FocusPreferencesTest, SecondsOfEachPhase) {
  FocusPreferences defaults;
  EXPECT_EQ(defaults.seconds(FocusPhase::focus), 1500);
  EXPECT_EQ(defaults.seconds(FocusPhase::shortBreak), 300);
  EXPECT_EQ(defaults.seconds(FocusPhase::longBreak), 900);

  FocusPreferences longest;
  // Clamped first, the largest integer becomes 180, 60 and 120 minutes, so the products are 10800,
  // 3600 and 7200 with no overflow.
  longest.focusMinutes = longest.shortBreakMinutes = longest.longBreakMinutes = int64Max;
  EXPECT_EQ(longest.seconds(FocusPhase::focus), 10800);
  EXPECT_EQ(longest.seconds(FocusPhase::shortBreak), 3600);
  EXPECT_EQ(longest.seconds(FocusPhase::longBreak), 7200);
}

TEST(FocusPreferencesTest, JSONIsWrittenUnclampedInFieldOrder) {
  FocusPreferences preferences;
  preferences.shortBreakMinutes = 0;
  preferences.longBreakInterval = -3;
  EXPECT_EQ(preferences.encodedJSON(),
            "{\n"
            "  \"focusMinutes\" : 25,\n"
            "  \"shortBreakMinutes\" : 0,\n"
            "  \"longBreakMinutes\" : 15,\n"
            "  \"longBreakInterval\" : -3\n"
            "}");
  // A round trip does not preserve values out of bounds: 0 and -3 are written as they are, and
  // both read back as 1.
  expectFields(FocusPreferences::decode(preferences.encodedJSON()), {25, 1, 15, 1});
}

// A missing key and an explicit null both give the default, whereas a number out of bounds is
// clamped. Whole numbers in another notation are accepted, so 1e1 reads as 10. Keys match by exact
// case: "FocusMinutes": 99 is ignored like any unknown key and focus stays 30.
TEST(FocusPreferencesTest, ReadingDefaultsAndClampsEachKey) {
  struct Case {
    const char* json;
    Minutes read;
  } cases[] = {
      {"{}", {25, 5, 15, 4}},
      {R"({"focusMinutes": 0})", {1, 5, 15, 4}},
      {R"({"focusMinutes": null})", {25, 5, 15, 4}},
      {R"({"longBreakInterval": 99})", {25, 5, 15, 12}},
      {R"({"shortBreakMinutes": -9223372036854775808, "longBreakMinutes": 9223372036854775807})", {25, 1, 120, 4}},
      {R"({"focusMinutes": 50.0, "shortBreakMinutes": 1e1})", {50, 10, 15, 4}},
      {R"({"focusMinutes": 30, "shortBreakMinutes": 6, "longBreakMinutes": 20, "longBreakInterval": 3})",
       {30, 6, 20, 3}},
      {R"({"focusMinutes": 30, "unknown": "x", "FocusMinutes": 99})", {30, 5, 15, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    expectFields(FocusPreferences::decode(c.json), c.read);
  }
}

// Clamping applies only to numbers that fit the integer type: 1e30 is whole but too large, so it
// is corrupt data rather than 180. A quoted number or a boolean is a type mismatch. The path names
// the key at fault and is empty when the document itself is wrong.
TEST(FocusPreferencesTest, ReadingFailsOnFractionsAndOtherTypes) {
  struct Case {
    const char* json;
    Kind kind;
    CodingPath path;
  } cases[] = {
      {R"({"focusMinutes": "25"})", Kind::typeMismatch, {"focusMinutes"}},
      {R"({"shortBreakMinutes": 5.5})", Kind::dataCorrupted, {"shortBreakMinutes"}},
      {R"({"longBreakMinutes": true})", Kind::typeMismatch, {"longBreakMinutes"}},
      {R"({"longBreakInterval": [4]})", Kind::typeMismatch, {"longBreakInterval"}},
      {R"({"focusMinutes": 1e30})", Kind::dataCorrupted, {"focusMinutes"}},
      {"[]", Kind::typeMismatch, {}},
      {"{", Kind::dataCorrupted, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto error = decodingFailure([&] { (void)FocusPreferences::decode(c.json); });
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(error.codingPath(), c.path);
  }
}

using FocusPhaseTest = ChineseTextsTest;

TEST_F(FocusPhaseTest, NamesOfEachPhaseInOrder) {
  struct Case {
    FocusPhase phase;
    std::string_view raw, title;
  } cases[] = {
      {FocusPhase::focus, "focus", "专注"},
      {FocusPhase::shortBreak, "shortBreak", "短休息"},
      {FocusPhase::longBreak, "longBreak", "长休息"},
  };
  // The size must match before the loop, which indexes both lists with the same i.
  ASSERT_EQ(allFocusPhases.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(allFocusPhases[i], c.phase);
    EXPECT_EQ(rawValue(c.phase), c.raw);
    EXPECT_EQ(id(c.phase), c.raw);
    EXPECT_EQ(title(c.phase), c.title);
    EXPECT_EQ(fromRawValue<FocusPhase>(c.raw), c.phase);
  }
}

TEST(FocusPhaseEnglishTest, TitlesComeFromTheEnglishTable) {
  // The environment belongs to the whole process, so the variable is removed at the end; the
  // checks between are EXPECT, which do not leave the test early and skip that.
  setenv("LANGUAGE", "en_US", 1);
  EXPECT_EQ(title(FocusPhase::focus), "Focus");
  EXPECT_EQ(title(FocusPhase::shortBreak), "Short Break");
  EXPECT_EQ(title(FocusPhase::longBreak), "Long Break");
  unsetenv("LANGUAGE");
}

TEST(FocusStatusTest, RawValuesAreExact) {
  for (auto [status, raw] : {std::pair{FocusStatus::idle, "idle"}, std::pair{FocusStatus::running, "running"},
                             std::pair{FocusStatus::paused, "paused"}}) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(rawValue(status), raw);
    EXPECT_EQ(fromRawValue<FocusStatus>(raw), status);
  }
  // Parsing trims nothing and ignores no case: a leading space, a capital, a translated title or
  // an empty string gives no value. Each text is tried against both enums.
  for (std::string_view raw : {"Focus", "FOCUS", " focus", "short_break", "", "专注", "Idle", "stopped"}) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(fromRawValue<FocusPhase>(raw), std::nullopt);
    EXPECT_EQ(fromRawValue<FocusStatus>(raw), std::nullopt);
  }
}

}  // namespace
}  // namespace quiv
