// The saved form of FocusEngine: keys, defaults, clamping, repairs and failures.
#include "quiv/FocusEngine.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "FocusTesting.hpp"

namespace quiv {
namespace {

using testing::decodingFailure;
using testing::T;
using testing::testUUID;
using Kind = DecodingError::Kind;

// The fields of `engine` as a JSON value, to compare without regard to layout.
nlohmann::json fields(const FocusEngine& engine) { return nlohmann::json::parse(engine.encodedJSON()); }

// These match FocusPreferences(), so next to this fragment a focus phase lasts 1500 seconds, a
// short break 300 and a long break 900. The lengths expected further down rest on these numbers.
constexpr const char* defaultPreferences =
    R"({"focusMinutes": 25, "shortBreakMinutes": 5, "longBreakMinutes": 15, "longBreakInterval": 4})";

// The text is compared character by character, so layout and key order are part of what is
// checked. Optional fields without a value, such as the task and the deadline, are left out rather
// than written as null. The total is 25 * 60 = 1500, and whole seconds are written without a
// fraction.
TEST(FocusEngineStateTest, AnIdleEngineWritesSixKeys) {
  FocusEngine engine(FocusPreferences(), FocusPhase::focus);
  EXPECT_EQ(engine.encodedJSON(),
            "{\n"
            "  \"preferences\" : {\n"
            "    \"focusMinutes\" : 25,\n"
            "    \"shortBreakMinutes\" : 5,\n"
            "    \"longBreakMinutes\" : 15,\n"
            "    \"longBreakInterval\" : 4\n"
            "  },\n"
            "  \"phase\" : \"focus\",\n"
            "  \"status\" : \"idle\",\n"
            "  \"totalSeconds\" : 1500,\n"
            "  \"completedCycles\" : 0,\n"
            "  \"remainingDuration\" : 1500\n"
            "}");
}

// T is 1793527200, so a start at T + 0.25 puts the deadline 30 * 60 = 1800 seconds later, at
// 1793529000.25. The tick at T + 100.5 becomes the last observation and leaves 1800.25 - 100.5 =
// 1699.75 seconds. Quarters and halves are exact in binary, so the digits can be compared as text.
TEST(FocusEngineStateTest, ARunningEngineWritesEveryKeyInFieldOrder) {
  FocusEngine engine(FocusPreferences(30, 6, 20, 3), FocusPhase::focus);
  engine.setTask(testUUID(0xAB));
  // Without a task argument the phase takes the selected task, 0xAB. That choice is kept as
  // sessionTaskID, so selecting 0xCD on the next line alters taskID alone.
  engine.start(T + 0.25, std::nullopt, testUUID(1));
  engine.setTask(testUUID(0xCD));
  engine.tick(T + 100.5);
  EXPECT_EQ(engine.encodedJSON(),
            "{\n"
            "  \"preferences\" : {\n"
            "    \"focusMinutes\" : 30,\n"
            "    \"shortBreakMinutes\" : 6,\n"
            "    \"longBreakMinutes\" : 20,\n"
            "    \"longBreakInterval\" : 3\n"
            "  },\n"
            "  \"phase\" : \"focus\",\n"
            "  \"status\" : \"running\",\n"
            "  \"totalSeconds\" : 1800,\n"
            "  \"completedCycles\" : 0,\n"
            "  \"taskID\" : \"00000000-0000-4000-8000-0000000000CD\",\n"
            "  \"deadline\" : 1793529000.25,\n"
            "  \"startedAt\" : 1793527200.25,\n"
            "  \"sessionID\" : \"00000000-0000-4000-8000-000000000001\",\n"
            "  \"remainingDuration\" : 1699.75,\n"
            "  \"lastObservedAt\" : 1793527300.5,\n"
            "  \"sessionTaskID\" : \"00000000-0000-4000-8000-0000000000AB\"\n"
            "}");
  EXPECT_EQ(FocusEngine::decode(engine.encodedJSON()), engine);
}

// Equality is checked after a start, after a clock set back, while paused and once the phase has
// ended, which covers running, paused and idle. Focus lasts one minute here, so a few steps reach
// its end.
TEST(FocusEngineStateTest, EnginesInEveryStatusReadBackEqual) {
  FocusEngine engine(FocusPreferences(1, 1, 1, 2), FocusPhase::focus);
  engine.setTask(testUUID(3));
  // Instants that only the shortest round-trip form keeps exactly.
  const PointInTime start(1793527200.1 + 1e-7);
  engine.start(start, std::nullopt, testUUID(4));
  EXPECT_EQ(FocusEngine::decode(engine.encodedJSON()), engine);
  engine.tick(start + 1.0 / 3);
  engine.tick(start - 7.3);  // the clock went back
  EXPECT_EQ(FocusEngine::decode(engine.encodedJSON()), engine);
  engine.pause(start + 0.7);
  EXPECT_EQ(FocusEngine::decode(engine.encodedJSON()), engine);
  // About 59.67 seconds were left when the clock went back, and the pause came 8 seconds after
  // that reading, so about 51.67 remain. Resuming at start + 13.1 puts the deadline near start +
  // 64.77, which the tick at start + 100 has passed.
  engine.resume(start + 13.1);
  ASSERT_TRUE(engine.tick(start + 100));
  EXPECT_EQ(engine.completedCycles(), 1);
  EXPECT_EQ(FocusEngine::decode(engine.encodedJSON()), engine);
}

TEST(FocusEngineStateTest, AnEmptyObjectReadsAsTheDefaultEngine) {
  auto engine = FocusEngine::decode("{}");
  EXPECT_EQ(engine, FocusEngine(FocusPreferences(25, 5, 15, 4), FocusPhase::focus));
  EXPECT_EQ(engine.status(), FocusStatus::idle);
  EXPECT_EQ(engine.totalSeconds(), 1500);
  // An idle engine has no deadline to measure from, so T is just an argument here and the answer
  // is the full phase.
  EXPECT_EQ(engine.remainingTime(T), 1500);
  EXPECT_EQ(engine.completedCycles(), 0);
  // A null counts as a missing key, for the nested preferences too, and the unknown key "later" is
  // ignored together with the array inside it.
  auto nulls = FocusEngine::decode(R"({"preferences": null, "phase": null, "status": null, "totalSeconds": null,
    "completedCycles": null, "taskID": null, "deadline": null, "startedAt": null, "sessionID": null,
    "remainingDuration": null, "lastObservedAt": null, "sessionTaskID": null, "later": {"x": [1]}})");
  EXPECT_EQ(nulls, engine);
}

// A missing or out-of-range number affects its own key and not its neighbours. Minutes of 0 or -1
// are raised to 1 and an interval of 99 is lowered to 12, while the keys beside them keep their
// value or default.
TEST(FocusEngineStateTest, PreferencesAreReadKeyByKey) {
  struct Case {
    const char* json;
    FocusPreferences preferences;
  } cases[] = {
      {R"({"preferences": {}})", FocusPreferences(25, 5, 15, 4)},
      {R"({"preferences": {"focusMinutes": 0}})", FocusPreferences(1, 5, 15, 4)},
      {R"({"preferences": {"focusMinutes": null, "longBreakInterval": 99}})", FocusPreferences(25, 5, 15, 12)},
      {R"({"preferences": {"shortBreakMinutes": 10, "longBreakMinutes": -1}, "phase": "shortBreak"})",
       FocusPreferences(25, 10, 1, 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    auto engine = FocusEngine::decode(c.json);
    EXPECT_EQ(engine.preferences(), c.preferences);
    // No case gives totalSeconds, so the length follows from the clamped preferences and the phase
    // that was read. The last case selects the short break and gets 10 * 60 = 600.
    EXPECT_EQ(engine.totalSeconds(), c.preferences.seconds(engine.phase()));
  }
}

// Each case reads `json` and compares the engine's fields with `expected`, a saved form
// that needs no repair.
struct RepairCase {
  const char* name;
  std::string json;
  std::string expected;
};

// Puts the default preferences in front of the given members. A comma always follows the
// preferences, so `members` must hold at least one key and no trailing comma, or the result is not
// valid JSON.
std::string object(std::string members) {
  return std::string(R"({"preferences": )") + defaultPreferences + ", " + members + "}";
}

// The identifier testUUID(1) as a key and value, with no comma at either end; the strings around
// it supply them. Its users wrap it in std::string because two C strings cannot be joined with +.
constexpr const char* session = R"("sessionID": "00000000-0000-4000-8000-000000000001")";

// A started phase needs both a start and a session identifier, and without either one the engine
// falls back to idle with the full phase. With both present, a missing deadline turns running into
// paused at the saved remaining time, and a deadline on a paused engine is dropped. An idle engine
// keeps its task and cycle count but loses the session fields.
TEST(FocusEngineStateTest, StatesTheOperationsNeverProduceAreRepaired) {
  const std::string cleanFocus = object(R"("phase": "focus", "status": "idle", "totalSeconds": 1500,
    "completedCycles": 0, "remainingDuration": 1500)");
  const RepairCase cases[] = {
      {"running with nothing else", R"({"status": "running"})", cleanFocus},
      {"idle drops the session and recomputes the length",
       object(R"("phase": "longBreak", "status": "idle", "totalSeconds": 60, "completedCycles": 2,
         "taskID": "00000000-0000-4000-8000-000000000002", "deadline": 1793527300, "startedAt": 1793527200,
         )" + std::string(session) + R"(, "remainingDuration": 12, "lastObservedAt": 1793527250,
         "sessionTaskID": "00000000-0000-4000-8000-000000000002")"),
       object(R"("phase": "longBreak", "status": "idle", "totalSeconds": 900, "completedCycles": 2,
         "taskID": "00000000-0000-4000-8000-000000000002", "remainingDuration": 900)")},
      {"running without a session identifier",
       object(R"("status": "running", "totalSeconds": 1500, "deadline": 1793528700, "startedAt": 1793527200,
         "remainingDuration": 100, "lastObservedAt": 1793527200)"),
       cleanFocus},
      {"paused without a session identifier",
       object(R"("status": "paused", "startedAt": 1793527200, "remainingDuration": 100)"), cleanFocus},
      {"running without a start", object(R"("status": "running", "deadline": 1793528700, )" + std::string(session)),
       cleanFocus},
      {"paused without a start", object(R"("status": "paused", )" + std::string(session)), cleanFocus},
      {"paused with a deadline",
       object(R"("status": "paused", "totalSeconds": 1500, "deadline": 1793528700, "startedAt": 1793527200,
         )" + std::string(session) + R"(, "remainingDuration": 700.5, "lastObservedAt": 1793527400)"),
       object(R"("phase": "focus", "status": "paused", "totalSeconds": 1500, "completedCycles": 0,
         "startedAt": 1793527200, )" + std::string(session) + R"(, "remainingDuration": 700.5,
         "lastObservedAt": 1793527400)")},
      {"running without a deadline",
       object(R"("status": "running", "totalSeconds": 1500, "startedAt": 1793527200, )" + std::string(session) +
              R"(, "remainingDuration": 700.5, "sessionTaskID": "00000000-0000-4000-8000-000000000002")"),
       object(R"("phase": "focus", "status": "paused", "totalSeconds": 1500, "completedCycles": 0,
         "startedAt": 1793527200, )" + std::string(session) + R"(, "remainingDuration": 700.5,
         "sessionTaskID": "00000000-0000-4000-8000-000000000002")")},
      {"running with a deadline long past stays as read",
       object(R"("status": "running", "totalSeconds": 1500, "deadline": 1000, "startedAt": 1793527200,
         )" + std::string(session) + R"(, "remainingDuration": 10, "lastObservedAt": 1793527200)"),
       object(R"("phase": "focus", "status": "running", "totalSeconds": 1500, "completedCycles": 0,
         "deadline": 1000, "startedAt": 1793527200, )" + std::string(session) + R"(, "remainingDuration": 10,
         "lastObservedAt": 1793527200)")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing parsed fields also covers lastObservedAt and sessionTaskID by name, and 1500
    // equals 1500.0 there. decode takes no clock reading, so the case with the deadline 1000 is
    // not ended by being read.
    EXPECT_EQ(fields(FocusEngine::decode(c.json)), nlohmann::json::parse(c.expected));
  }
}

// The total is held within 1 to 10800 seconds, the cycles at 0 or more, and the remaining time
// between 0 and the total. A missing total comes from the preferences of the phase and a missing
// remaining time from the total, which is why a total of 0 gives 1 for both.
TEST(FocusEngineStateTest, NumbersAreDefaultedAndClamped) {
  // The numbers are read into a paused engine because an idle one recomputes its total and
  // remaining time and would hide them. The start and the session identifier keep the paused
  // status from being repaired to idle.
  auto paused = [](std::string numbers) {
    return object(R"("status": "paused", "startedAt": 1793527200, )" + std::string(session) + ", " + numbers);
  };
  struct Case {
    const char* name;
    std::string json;
    std::int64_t totalSeconds, completedCycles;
    double remainingDuration;
  } cases[] = {
      {"total from the preferences", paused(R"("phase": "longBreak")"), 900, 0, 900},
      {"total of a running phase kept", paused(R"("totalSeconds": 600, "remainingDuration": 500)"), 600, 0, 500},
      {"total 0", paused(R"("totalSeconds": 0)"), 1, 0, 1},
      {"total negative", paused(R"("totalSeconds": -9223372036854775808)"), 1, 0, 1},
      {"total 99999", paused(R"("totalSeconds": 99999)"), 10800, 0, 10800},
      {"total written as 1e3", paused(R"("totalSeconds": 1e3)"), 1000, 0, 1000},
      {"cycles -3", paused(R"("completedCycles": -3)"), 1500, 0, 1500},
      {"cycles kept", paused(R"("completedCycles": 41)"), 1500, 41, 1500},
      {"remaining -5", paused(R"("remainingDuration": -5)"), 1500, 0, 0},
      {"remaining 0", paused(R"("remainingDuration": -0.0)"), 1500, 0, 0},
      {"remaining 99999", paused(R"("totalSeconds": 1500, "remainingDuration": 99999)"), 1500, 0, 1500},
      {"remaining fraction", paused(R"("remainingDuration": 0.001)"), 1500, 0, 0.001},
      {"remaining as an integer", paused(R"("remainingDuration": 7)"), 1500, 0, 7},
      // Beyond the range of a double, either way: the full phase.
      {"remaining 1e400", paused(R"("remainingDuration": 1e400)"), 1500, 0, 1500},
      {"remaining -1e400", paused(R"("remainingDuration": -1e400)"), 1500, 0, 1500},
      {"remaining 1e999 of a shorter phase", paused(R"("totalSeconds": 600, "remainingDuration": 1e999)"), 600, 0, 600},
      {"remaining of 400 digits", paused(R"("remainingDuration": -)" + std::string(400, '7')), 1500, 0, 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto engine = FocusEngine::decode(c.json);
    EXPECT_EQ(engine.status(), FocusStatus::paused);
    EXPECT_EQ(engine.totalSeconds(), c.totalSeconds);
    EXPECT_EQ(engine.completedCycles(), c.completedCycles);
    EXPECT_EQ(engine.remainingTime(T), c.remainingDuration);
    // One pass settles the values: what the corrected engine writes is within range and reads back
    // unchanged.
    EXPECT_EQ(FocusEngine::decode(engine.encodedJSON()), engine);
  }
}

TEST(FocusEngineStateTest, UUIDsAreReadInEitherCase) {
  auto engine = FocusEngine::decode(object(R"("status": "running", "startedAt": 1793527200, "deadline": 1793528700,
    "taskID": "00000000-0000-4000-8000-0000000000ab", "sessionID": "00000000-0000-4000-8000-0000000000Ef",
    "sessionTaskID": "00000000-0000-4000-8000-0000000000cd", "lastObservedAt": 1793527200)"));
  EXPECT_EQ(engine.taskID(), testUUID(0xAB));
  EXPECT_EQ(engine.sessionID(), testUUID(0xEF));
  // The deadline 1793528700 is T + 1500, so this tick ends the phase. The completion names 0xCD,
  // the task stored with the session, and not the selected 0xAB. Phase and total are absent from
  // the input and default to focus and 1500.
  auto finished = engine.tick(T + 1500);
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->completion(), FocusCompletion(testUUID(0xEF), testUUID(0xCD), T, T + 1500, 1500));
}

// The wrong JSON type gives typeMismatch, while the right type with an unreadable value gives
// dataCorrupted, such as 1500.5 for whole seconds or 2^63 for a signed 64-bit count. Fields that
// an idle engine would discard are checked as well, so a deadline of "soon" fails. A deadline of
// 1e400 is an error too, although the same number as a remaining time is replaced by the full
// phase.
TEST(FocusEngineStateTest, MalformedValuesFailTheWholeRead) {
  struct Case {
    const char* json;
    Kind kind;
    // The keys from the outermost inwards. It is empty when the document as a whole is at fault,
    // as with an array, a null or empty text.
    CodingPath path;
  } cases[] = {
      {R"({"totalSeconds": 1500.5})", Kind::dataCorrupted, {"totalSeconds"}},
      {R"({"completedCycles": 0.5})", Kind::dataCorrupted, {"completedCycles"}},
      {R"({"completedCycles": 9223372036854775808})", Kind::dataCorrupted, {"completedCycles"}},
      {R"({"totalSeconds": "1500"})", Kind::typeMismatch, {"totalSeconds"}},
      {R"({"phase": "Focus"})", Kind::dataCorrupted, {"phase"}},
      {R"({"phase": 0})", Kind::typeMismatch, {"phase"}},
      {R"({"status": "Running"})", Kind::dataCorrupted, {"status"}},
      {R"({"status": "stopped"})", Kind::dataCorrupted, {"status"}},
      {R"({"taskID": "00000000-0000-4000-8000-00000000000G"})", Kind::dataCorrupted, {"taskID"}},
      {R"({"sessionID": "{00000000-0000-4000-8000-000000000001}"})", Kind::dataCorrupted, {"sessionID"}},
      {R"({"sessionTaskID": "00000000000040008000000000000001"})", Kind::dataCorrupted, {"sessionTaskID"}},
      {R"({"sessionTaskID": 1})", Kind::typeMismatch, {"sessionTaskID"}},
      {R"({"deadline": "2026-11-01T10:00:00Z"})", Kind::typeMismatch, {"deadline"}},
      {R"({"startedAt": true})", Kind::typeMismatch, {"startedAt"}},
      {R"({"lastObservedAt": {}})", Kind::typeMismatch, {"lastObservedAt"}},
      {R"({"remainingDuration": "12"})", Kind::typeMismatch, {"remainingDuration"}},
      {R"({"preferences": []})", Kind::typeMismatch, {"preferences"}},
      {R"({"preferences": {"focusMinutes": 25.5}})", Kind::dataCorrupted, {"preferences", "focusMinutes"}},
      {R"({"preferences": {"longBreakInterval": "4"}})", Kind::typeMismatch, {"preferences", "longBreakInterval"}},
      {R"({"status": "idle", "deadline": "soon"})", Kind::typeMismatch, {"deadline"}},
      {R"({"deadline": 1e400})", Kind::dataCorrupted, {"deadline"}},
      {R"([])", Kind::typeMismatch, {}},
      {R"(null)", Kind::valueNotFound, {}},
      {"", Kind::dataCorrupted, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    // The lambda delays the call so that the exception is raised inside the helper, which hands
    // back the error to inspect.
    auto error = decodingFailure([&] { (void)FocusEngine::decode(c.json); });
    EXPECT_EQ(error.kind(), c.kind);
    EXPECT_EQ(error.codingPath(), c.path);
  }
}

}  // namespace
}  // namespace quiv
