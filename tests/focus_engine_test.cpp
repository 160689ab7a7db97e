/*
 * Drives a focus timer through hand-picked instants instead of a real clock and checks its state
 * and the events it returns. A phase ends when a start, tick or pause sees its deadline reached,
 * and the phase that follows waits idle until it is started. The fixture supplies a fresh engine
 * and helpers that run whole phases, and a free function checks the idle state after an end, a
 * reset or a phase selection. The last tests cover instants that are not finite, jumps across the
 * range of a double, and a seeded random walk that saves and reads back.
 */
#include "quiv/FocusEngine.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "FocusTesting.hpp"

namespace quiv {
namespace {

using testing::T;
using testing::testUUID;

// The identifiers most tests pass to start(). Others, such as testUUID(8) and testUUID(9), are
// used where a call must not replace the session or task already in place.
const UUID session = testUUID(1);
const UUID task = testUUID(2);

// GoogleTest builds a new fixture for each test, so the engine begins idle in focus with default
// preferences and the session counter begins at 0.
class FocusEngineTest : public ::testing::Test {
 protected:
  // Starts the current phase at `now` and ticks at its deadline; the event that gives.
  std::optional<FocusPhaseFinished> runPhase(PointInTime& now) {
    // The counter is raised first, so the identifiers begin at 1 and differ from phase to phase.
    // It is a byte and would wrap after 255 phases; the longest use here runs 24.
    engine.start(now, std::nullopt, testUUID(++sessions));
    // `now` is the caller's variable and ends up at the deadline, so the next phase begins exactly
    // where this one stopped.
    now = now + static_cast<double>(engine.totalSeconds());
    return engine.tick(now);
  }

  // Runs focus phases and the breaks after them; the break that follows each focus phase.
  std::vector<FocusPhase> breaksAfterFocusPhases(int count, PointInTime& now) {
    std::vector<FocusPhase> breaks;
    for (int i = 0; i < count; ++i) {
      // The engine must be in focus on entry. Each round runs the focus phase and its break, so
      // the engine is back in focus for the next round and after the last one.
      EXPECT_EQ(engine.phase(), FocusPhase::focus);
      EXPECT_TRUE(runPhase(now));
      // The tick inside runPhase has already moved the engine on, so phase() now names the break
      // that follows.
      breaks.push_back(engine.phase());
      EXPECT_TRUE(runPhase(now));
    }
    return breaks;
  }

  FocusEngine engine{FocusPreferences(), FocusPhase::focus};
  std::uint8_t sessions = 0;
};

// Checks what a dropped or finished phase must leave behind: the full length from the current
// preferences and no session fields. The cycle count and the task are not checked here because
// they outlive a phase. T is an arbitrary reading, since an idle engine does not measure time.
void expectCleanIdle(const FocusEngine& engine, FocusPhase phase) {
  EXPECT_EQ(engine.status(), FocusStatus::idle);
  EXPECT_EQ(engine.phase(), phase);
  EXPECT_EQ(engine.totalSeconds(), engine.preferences().seconds(phase));
  EXPECT_EQ(engine.remainingTime(T), static_cast<double>(engine.totalSeconds()));
  EXPECT_FALSE(engine.deadline());
  EXPECT_FALSE(engine.startedAt());
  EXPECT_FALSE(engine.sessionID());
}

TEST_F(FocusEngineTest, ANewEngineIsIdleWithTheFullPhase) {
  expectCleanIdle(engine, FocusPhase::focus);
  EXPECT_EQ(engine.totalSeconds(), 1500);
  EXPECT_EQ(engine.remainingSeconds(T), 1500);
  EXPECT_EQ(engine.completedCycles(), 0);
  EXPECT_FALSE(engine.taskID());

  FocusPreferences outOfRange;
  outOfRange.longBreakMinutes = 0;
  // The constructor normalizes what it is given: the 0 minutes become 1, and the long break
  // therefore lasts 60 seconds.
  FocusEngine longBreak(outOfRange, FocusPhase::longBreak);
  EXPECT_EQ(longBreak.preferences(), FocusPreferences(25, 5, 1, 4));
  EXPECT_EQ(longBreak.totalSeconds(), 60);
}

TEST_F(FocusEngineTest, AFocusPhaseEndsAtItsDeadline) {
  EXPECT_FALSE(engine.start(T, task, session));
  EXPECT_EQ(engine.status(), FocusStatus::running);
  EXPECT_EQ(engine.deadline(), T + 1500);
  EXPECT_EQ(engine.startedAt(), T);
  EXPECT_EQ(engine.sessionID(), session);
  EXPECT_EQ(engine.taskID(), task);

  EXPECT_FALSE(engine.tick(T + 1499.5));
  EXPECT_EQ(engine.remainingTime(T + 1499.5), 0.5);
  // Whole seconds are rounded up, so both 0.5 and 0.2 seconds left show as 1, and 0 appears once
  // the deadline is reached.
  EXPECT_EQ(engine.remainingSeconds(T + 1499.5), 1);
  EXPECT_EQ(engine.remainingSeconds(T + 1499.8), 1);
  EXPECT_EQ(engine.remainingSeconds(T + 1500), 0);
  EXPECT_EQ(engine.remainingTime(T + 9999), 0);
  // Asking for the time left past the deadline gives 0 but does not end the phase. That takes an
  // operation such as the tick below.
  EXPECT_EQ(engine.status(), FocusStatus::running);

  auto finished = engine.tick(T + 1500);
  ASSERT_TRUE(finished);
  EXPECT_EQ(*finished,
            FocusPhaseFinished(session, FocusPhase::focus, FocusCompletion(session, task, T, T + 1500, 1500)));
  expectCleanIdle(engine, FocusPhase::shortBreak);
  EXPECT_EQ(engine.totalSeconds(), 300);
  EXPECT_EQ(engine.completedCycles(), 1);
  EXPECT_EQ(engine.taskID(), task);
}

// The tick comes 10800 seconds after the start, enough for several phases, yet one event is
// returned. It is dated at the deadline, T + 1500, rather than at the tick, and the short break
// waits to be started.
TEST_F(FocusEngineTest, AfterASleepOnePhaseEndsAtItsDeadlineAndTheNextWaits) {
  engine.start(T, std::nullopt, session);
  auto finished = engine.tick(T + 3 * 3600);
  ASSERT_TRUE(finished);
  ASSERT_TRUE(finished->completion());
  EXPECT_EQ(finished->completion()->endedAt(), T + 1500);
  EXPECT_EQ(finished->completion()->seconds(), 1500);
  expectCleanIdle(engine, FocusPhase::shortBreak);
  auto idle = engine;
  EXPECT_FALSE(engine.tick(T + 3 * 3600 + 1));
  EXPECT_EQ(engine, idle);
}

TEST_F(FocusEngineTest, AClockSetBackKeepsTheTimeThatWasLeft) {
  engine.start(T, std::nullopt, session);
  EXPECT_FALSE(engine.tick(T + 600));
  EXPECT_EQ(engine.remainingTime(T), 900);  // earlier than the last observation
  // 900 seconds were left at the last observation, T + 600. The step back of 600 seconds moves the
  // deadline from T + 1500 to T + 900 and the start from T to T - 600, so the span between them
  // stays 1500 and the time already spent is not given back.
  EXPECT_FALSE(engine.tick(T));
  EXPECT_EQ(engine.remainingTime(T), 900);
  EXPECT_EQ(engine.deadline(), T + 900);
  EXPECT_EQ(engine.startedAt(), T - 600);
  EXPECT_EQ(engine.remainingTime(T + 100), 800);

  auto finished = engine.tick(T + 900);
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->completion(), FocusCompletion(session, std::nullopt, T - 600, T + 900, 1500));
}

TEST_F(FocusEngineTest, ThePausedTimeMovesTheDeadline) {
  engine.start(T, std::nullopt, session);
  EXPECT_FALSE(engine.pause(T + 100));
  EXPECT_EQ(engine.status(), FocusStatus::paused);
  EXPECT_FALSE(engine.deadline());
  EXPECT_EQ(engine.startedAt(), T);
  EXPECT_EQ(engine.sessionID(), session);
  EXPECT_EQ(engine.remainingTime(T + 5000), 1400);
  EXPECT_EQ(engine.remainingSeconds(T), 1400);

  // 1400 seconds were left at the pause, so the deadline becomes T + 1000 + 1400 = T + 2400. The
  // start stays at T; the completion therefore spans 2400 seconds of clock time but counts 1500 of
  // focus.
  engine.resume(T + 1000);
  EXPECT_EQ(engine.status(), FocusStatus::running);
  EXPECT_EQ(engine.deadline(), T + 2400);
  EXPECT_FALSE(engine.tick(T + 2399));
  auto finished = engine.tick(T + 2400);
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->completion(), FocusCompletion(session, std::nullopt, T, T + 2400, 1500));
}

TEST_F(FocusEngineTest, ResumingOnAClockSetBackMovesTheStart) {
  engine.start(T, std::nullopt, session);
  engine.pause(T + 100);
  // The clock reads 60 seconds less than at the pause. The start moves back by the same 60, which
  // keeps the 100 seconds already spent, and the deadline is T + 40 + 1400 = T + 1440.
  engine.resume(T + 40);
  EXPECT_EQ(engine.startedAt(), T - 60);
  EXPECT_EQ(engine.deadline(), T + 1440);
}

TEST_F(FocusEngineTest, StartWhilePausedResumesAndWhileRunningTicks) {
  engine.start(T, task, session);
  engine.pause(T + 100);
  // On a paused engine start acts as resume and ignores the new task and session. With 1400
  // seconds left at T + 200 the deadline is T + 1600.
  EXPECT_FALSE(engine.start(T + 200, testUUID(9), testUUID(8)));
  EXPECT_EQ(engine.status(), FocusStatus::running);
  EXPECT_EQ(engine.deadline(), T + 1600);
  EXPECT_EQ(engine.sessionID(), session);
  EXPECT_EQ(engine.taskID(), task);

  EXPECT_FALSE(engine.start(T + 300, testUUID(9), testUUID(8)));
  EXPECT_EQ(engine.remainingTime(T + 300), 1300);
  // On a running engine start acts as a tick, so at the deadline it returns the event of the first
  // session, with its own task and identifier.
  auto finished = engine.start(T + 1600, testUUID(9), testUUID(8));
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->completion(), FocusCompletion(session, task, T, T + 1600, 1500));
}

TEST_F(FocusEngineTest, PauseAfterTheDeadlineEndsThePhaseInsteadOfPausing) {
  engine.start(T, std::nullopt, session);
  // The deadline passed 100 seconds earlier, so there is nothing left to pause and the event is
  // returned instead. A caller of pause has to handle that result as it would one from tick.
  auto finished = engine.pause(T + 1600);
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->phase(), FocusPhase::focus);
  expectCleanIdle(engine, FocusPhase::shortBreak);
}

TEST_F(FocusEngineTest, ACompletionCountsForTheTaskSelectedAtTheStart) {
  engine.setTask(task);
  EXPECT_EQ(engine.taskID(), task);
  engine.start(T, std::nullopt, session);
  // The task is fixed for the session when it starts. Changing the selection while the phase runs
  // affects taskID() but not the completion.
  engine.setTask(testUUID(7));
  EXPECT_EQ(engine.taskID(), testUUID(7));
  auto finished = engine.tick(T + 1500);
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->completion()->taskID(), task);
  EXPECT_EQ(engine.taskID(), testUUID(7));

  // A task argument replaces the selection; no task at all gives a completion without one.
  engine.selectPhase(FocusPhase::focus);
  engine.start(T, testUUID(5), session);
  EXPECT_EQ(engine.taskID(), testUUID(5));
  EXPECT_EQ(engine.tick(T + 1500)->completion()->taskID(), testUUID(5));
  engine.setTask(std::nullopt);
  // The tick above left the engine in a short break, whose end carries no completion to
  // dereference, so focus has to be selected again.
  engine.selectPhase(FocusPhase::focus);
  engine.start(T, std::nullopt, session);
  EXPECT_EQ(engine.tick(T + 1500)->completion()->taskID(), std::nullopt);
}

TEST_F(FocusEngineTest, FinishedBreaksGiveNoCompletionAndLeadToFocus) {
  for (auto phase : {FocusPhase::shortBreak, FocusPhase::longBreak}) {
    SCOPED_TRACE(std::string(rawValue(phase)));
    engine.selectPhase(phase);
    // A task is passed on purpose: it becomes the selection, but the finished break still carries
    // no completion and leaves the cycle count at 0.
    engine.start(T, task, session);
    auto finished = engine.tick(T + static_cast<double>(engine.totalSeconds()));
    ASSERT_TRUE(finished);
    EXPECT_EQ(*finished, FocusPhaseFinished(session, phase, std::nullopt));
    expectCleanIdle(engine, FocusPhase::focus);
    EXPECT_EQ(engine.completedCycles(), 0);
  }
}

TEST_F(FocusEngineTest, EveryFourthFocusPhaseLeadsToALongBreak) {
  auto now = T;
  using enum FocusPhase;
  EXPECT_EQ(breaksAfterFocusPhases(8, now), (std::vector{shortBreak, shortBreak, shortBreak, longBreak,  //
                                                         shortBreak, shortBreak, shortBreak, longBreak}));
  EXPECT_EQ(engine.completedCycles(), 8);
}

TEST_F(FocusEngineTest, AChangedIntervalAppliesToTheRunningTotal) {
  auto now = T;
  using enum FocusPhase;
  EXPECT_EQ(breaksAfterFocusPhases(5, now), (std::vector{shortBreak, shortBreak, shortBreak, longBreak, shortBreak}));
  // The cycle count is not restarted by a new interval. Five cycles are done, so the sixth is
  // divisible by 3 and gives a long break, the seventh and eighth give short ones, and the ninth a
  // long one again.
  engine.updatePreferences(FocusPreferences(25, 5, 15, 3));
  EXPECT_EQ(breaksAfterFocusPhases(4, now), (std::vector{longBreak, shortBreak, shortBreak, longBreak}));
  EXPECT_EQ(engine.completedCycles(), 9);

  engine.updatePreferences(FocusPreferences(25, 5, 15, 1));
  EXPECT_EQ(breaksAfterFocusPhases(3, now), (std::vector{longBreak, longBreak, longBreak}));
}

TEST_F(FocusEngineTest, CompletedCyclesStopAtTheLargestValue) {
  auto saturated = FocusEngine::decode(R"({"completedCycles": 9223372036854775807})");
  ASSERT_EQ(saturated.completedCycles(), std::numeric_limits<std::int64_t>::max());
  // One more cycle would overflow the signed count, so it stays at the maximum. The break is
  // chosen from that capped value; a count of 2^63 would be divisible by 4 and lead to a long
  // break.
  saturated.start(T, std::nullopt, session);
  ASSERT_TRUE(saturated.tick(T + 1500));
  EXPECT_EQ(saturated.completedCycles(), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(saturated.phase(), FocusPhase::shortBreak);  // 2^63 - 1 is 3 modulo 4
}

TEST_F(FocusEngineTest, SelectPhaseAndResetDropTheRunningPhase) {
  engine.setTask(task);
  auto now = T;
  // One finished focus phase brings the count to 1, so the checks below can tell a kept count from
  // one set to zero.
  runPhase(now);
  engine.selectPhase(FocusPhase::focus);
  engine.start(now, std::nullopt, session);

  // The copy lets both ways of dropping a phase begin from the same running engine: selecting
  // another phase here, and resetting after a pause below.
  auto selected = engine;
  selected.selectPhase(FocusPhase::longBreak);
  expectCleanIdle(selected, FocusPhase::longBreak);
  EXPECT_EQ(selected.totalSeconds(), 900);
  EXPECT_EQ(selected.completedCycles(), 1);
  EXPECT_EQ(selected.taskID(), task);
  // The dropped session would have ended by now + 1500, so a late tick without an event shows that
  // its deadline is gone.
  EXPECT_FALSE(selected.tick(now + 5000));

  engine.pause(now + 10);
  engine.reset();
  expectCleanIdle(engine, FocusPhase::focus);
  EXPECT_EQ(engine.completedCycles(), 1);
  EXPECT_EQ(engine.taskID(), task);
}

TEST_F(FocusEngineTest, NewPreferencesApplyFromTheNextPhase) {
  engine.start(T, std::nullopt, session);
  engine.updatePreferences(FocusPreferences(50, 5, 15, 4));
  EXPECT_EQ(engine.preferences().focusMinutes, 50);
  // The length is fixed when the phase starts, so running and paused phases keep their 1500
  // seconds. The reset copy goes idle and takes up the new 50 * 60 = 3000.
  EXPECT_EQ(engine.totalSeconds(), 1500);
  EXPECT_EQ(engine.deadline(), T + 1500);

  auto reset = engine;
  reset.reset();
  EXPECT_EQ(reset.totalSeconds(), 3000);

  auto paused = engine;
  paused.pause(T + 100);
  paused.updatePreferences(FocusPreferences(10, 5, 15, 4));
  EXPECT_EQ(paused.totalSeconds(), 1500);
  EXPECT_EQ(paused.remainingTime(T + 100), 1400);

  EXPECT_FALSE(engine.tick(T + 1499));
  auto finished = engine.tick(T + 1500);
  ASSERT_TRUE(finished);
  EXPECT_EQ(finished->completion()->seconds(), 1500);
  EXPECT_EQ(engine.totalSeconds(), 300);
}

TEST_F(FocusEngineTest, NewPreferencesShowAtOnceWhenIdleAndAreNormalized) {
  FocusPreferences outOfRange;
  outOfRange.focusMinutes = 0;
  outOfRange.longBreakInterval = 99;
  // An idle engine recomputes its length at once. The 0 minutes become 1, giving 60 seconds, and
  // the interval of 99 becomes 12.
  engine.updatePreferences(outOfRange);
  EXPECT_EQ(engine.preferences(), FocusPreferences(1, 5, 15, 12));
  expectCleanIdle(engine, FocusPhase::focus);
  EXPECT_EQ(engine.totalSeconds(), 60);
}

TEST_F(FocusEngineTest, CallsThatDoNotFitTheStatusChangeNothing) {
  auto idle = engine;
  EXPECT_FALSE(engine.tick(T));
  EXPECT_FALSE(engine.pause(T));
  engine.resume(T);
  EXPECT_EQ(engine, idle);

  engine.start(T, std::nullopt, session);
  auto running = engine;
  // Unlike start, which acts as a tick on a running engine, resume leaves it equal to the copy
  // taken before.
  engine.resume(T + 10);
  EXPECT_EQ(engine, running);

  engine.pause(T + 10);
  auto paused = engine;
  // The reading is far beyond the original deadline of T + 1500, but the pause removed that
  // deadline, so there is nothing for a tick to end.
  EXPECT_FALSE(engine.tick(T + 5000));
  EXPECT_FALSE(engine.pause(T + 5000));
  EXPECT_EQ(engine, paused);
}

// NaN and the infinities are no readings of a clock: every operation at one leaves the
// engine as it was, and the time left is the time left at the last observation.
TEST_F(FocusEngineTest, AnInstantThatIsNotFiniteIsNoClockReading) {
  FocusEngine idle = engine;
  FocusEngine running = engine;
  running.start(T, task, session);
  running.tick(T + 600);
  FocusEngine paused = engine;
  paused.start(T, task, session);
  paused.pause(T + 100);
  // `remaining` is what was left at the last observation: 1500 for idle, 1500 - 600 for running
  // and 1500 - 100 for paused. It serves both the fractional and the whole-second query.
  struct State {
    const char* name;
    FocusEngine engine;
    std::int64_t remaining;
  };
  const State states[] = {{"idle", idle, 1500}, {"running", running, 900}, {"paused", paused, 1400}};
  using Operation = std::function<std::optional<FocusPhaseFinished>(FocusEngine&, PointInTime)>;
  // One signature lets the same loop call the four operations. resume returns nothing, so its
  // wrapper supplies an empty event.
  const std::pair<const char*, Operation> operations[] = {
      {"start", [](FocusEngine& e, PointInTime now) { return e.start(now, testUUID(9), testUUID(8)); }},
      {"tick", [](FocusEngine& e, PointInTime now) { return e.tick(now); }},
      {"pause", [](FocusEngine& e, PointInTime now) { return e.pause(now); }},
      {"resume",
       [](FocusEngine& e, PointInTime now) {
         e.resume(now);
         return std::optional<FocusPhaseFinished>();
       }},
  };
  constexpr double infinity = std::numeric_limits<double>::infinity();
  for (double seconds : {std::numeric_limits<double>::quiet_NaN(), infinity, -infinity}) {
    const PointInTime odd(seconds);
    for (const auto& [stateName, before, remaining] : states) {
      SCOPED_TRACE(std::string(stateName) + " at " + std::to_string(seconds));
      EXPECT_EQ(before.remainingTime(odd), static_cast<double>(remaining));
      EXPECT_EQ(before.remainingSeconds(odd), remaining);
      for (const auto& [operationName, operation] : operations) {
        SCOPED_TRACE(operationName);
        // Each operation gets its own copy, so a change made by one could not hide or cause a
        // failure in the next.
        FocusEngine after = before;
        EXPECT_FALSE(operation(after, odd));
        EXPECT_EQ(after, before);
        EXPECT_EQ(FocusEngine::decode(after.encodedJSON()), before);
      }
    }
  }
}

// A clock set back from one end of the range to the other moves the start as far back as
// a finite instant goes; the engine still saves and reads back.
TEST_F(FocusEngineTest, AClockSetBackAcrossTheWholeRangeKeepsEveryTimeFinite) {
  const PointInTime latest(std::numeric_limits<double>::max());
  const PointInTime earliest = PointInTime::distantPast();
  // At the end of the range 1000 s is below the spacing of doubles, so only a saved
  // engine gets there with time left.
  const std::string savedAtTheEnd = R"(, "startedAt": 1.7976931348623157e308, "lastObservedAt": 1.7976931348623157e308,
      "deadline": 1.7976931348623157e308, "sessionID": "00000000-0000-4000-8000-000000000001",
      "totalSeconds": 1500, "remainingDuration": 1000})";
  struct Case {
    const char* name;
    FocusEngine engine;
    bool resume;  // else tick
  };
  FocusEngine started = engine;
  started.start(latest, task, session);
  // The saved text begins with a comma and closes the object, so each prefix adds just the opening
  // brace and the status. No phase is given, which means focus, and so the finished cases carry a
  // completion.
  const Case cases[] = {
      {"started at the end, ticked at the start", started, false},
      {"saved running, ticked at the start", FocusEngine::decode(R"({"status": "running")" + savedAtTheEnd), false},
      {"saved paused, resumed at the start", FocusEngine::decode(R"({"status": "paused")" + savedAtTheEnd), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FocusEngine timer = c.engine;
    std::optional<FocusPhaseFinished> finished;
    if (c.resume) {
      timer.resume(earliest);
      EXPECT_EQ(timer.status(), FocusStatus::running);
      EXPECT_EQ(timer.startedAt(), earliest);
    } else {
      finished = timer.tick(earliest);
      ASSERT_TRUE(finished && finished->completion());
      // The start stops at `earliest` instead of moving below it, and the end falls on the same
      // instant. An infinite value here could not be written as a JSON number.
      EXPECT_EQ(finished->completion()->startedAt(), earliest);
      EXPECT_EQ(finished->completion()->endedAt(), earliest);
    }
    EXPECT_EQ(FocusEngine::decode(timer.encodedJSON()), timer);
  }
}

// Random operations on a clock that mostly moves forward, sometimes by hours and
// sometimes back. After every step the engine keeps the invariants of its status, and
// its saved form reads back equal.
TEST(FocusEnginePropertyTest, RandomOperationsKeepTheInvariantsAndTheSavedFormReadsBackEqual) {
  // Counted across the seeds so that the test fails if the walk hardly ends or pauses a phase, in
  // which case its other checks would prove little.
  int phasesFinished = 0, pausedSteps = 0;
  // Fixed seeds make a failure repeatable with the same standard library. The distributions are
  // implementation-defined, so another library may walk differently. Session identifiers come from
  // UUID::random(), outside the seed.
  for (std::uint64_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937_64 random(seed);
    auto uniform = [&](double low, double high) { return std::uniform_real_distribution(low, high)(random); };
    // Gives 0 to count - 1, both included, so `case` labels and array indexes can use the result
    // directly.
    auto pick = [&](int count) { return std::uniform_int_distribution(0, count - 1)(random); };
    auto someTask = [&]() -> std::optional<UUID> {
      if (pick(3) == 0) return std::nullopt;
      return testUUID(static_cast<std::uint8_t>(pick(4)));
    };

    // Lengths of a few minutes let many phases end within 300 steps. The order in which the four
    // pick calls run is unspecified, so compilers may assign the draws differently.
    FocusEngine engine(FocusPreferences(pick(4) + 1, pick(3) + 1, pick(5) + 1, pick(5) + 1), FocusPhase::focus);
    auto now = T;
    for (int step = 0; step < 300; ++step) {
      SCOPED_TRACE(step);
      // One step in ten sets the clock back by up to 15 minutes and one in ten jumps ahead by one
      // to four hours, like a sleep. The others advance by at most 200 seconds.
      switch (pick(10)) {
        case 0: now = now + uniform(-900, 0); break;
        case 1: now = now + uniform(3600, 4 * 3600); break;
        default: now = now + uniform(0, 200); break;
      }
      auto before = engine;
      std::optional<FocusPhaseFinished> finished;
      switch (pick(10)) {
        case 0:
        case 1: finished = engine.start(now, someTask(), UUID::random()); break;
        case 2:
        case 3:
        case 4: finished = engine.tick(now); break;
        case 5: finished = engine.pause(now); break;
        case 6: engine.resume(now); break;
        case 7: pick(2) ? engine.reset() : engine.selectPhase(allFocusPhases[static_cast<std::size_t>(pick(3))]); break;
        case 8: engine.setTask(someTask()); break;
        default: {
          // The ranges reach outside the valid ones on purpose, for example -2 to 5 focus minutes
          // and -1 to 13 for the interval, so updatePreferences has to normalize them.
          FocusPreferences preferences;
          preferences.focusMinutes = pick(8) - 2;
          preferences.shortBreakMinutes = pick(4) - 1;
          preferences.longBreakMinutes = pick(200);
          preferences.longBreakInterval = pick(15) - 1;
          engine.updatePreferences(preferences);
        }
      }

      EXPECT_EQ(engine.preferences(), engine.preferences().normalized());
      EXPECT_GE(engine.completedCycles(), before.completedCycles());
      if (finished) {
        ++phasesFinished;
        // The event is compared with the copy from before the call, because the engine itself has
        // already moved on to the next phase and dropped its session.
        EXPECT_EQ(finished->phase(), before.phase());
        EXPECT_EQ(finished->id(), before.sessionID());
        EXPECT_EQ(finished->completion().has_value(), before.phase() == FocusPhase::focus);
        EXPECT_EQ(engine.status(), FocusStatus::idle);
      }
      // The count rises by exactly one when a completion is returned and otherwise stays,
      // including through resets, phase selections and new preferences.
      auto expectedCycles = before.completedCycles() + (finished && finished->completion() ? 1 : 0);
      EXPECT_EQ(engine.completedCycles(), expectedCycles);

      // The fields callers cannot read, from the saved form.
      auto saved = engine.encodedJSON();
      auto fields = nlohmann::json::parse(saved);
      auto remaining = fields["remainingDuration"].get<double>();
      auto total = static_cast<double>(engine.totalSeconds());
      EXPECT_GE(remaining, 0);
      EXPECT_LE(remaining, total);
      EXPECT_GE(engine.remainingTime(now), 0);
      EXPECT_LE(engine.remainingTime(now), total);
      switch (engine.status()) {
        case FocusStatus::idle:
          EXPECT_EQ(engine.totalSeconds(), engine.preferences().seconds(engine.phase()));
          EXPECT_EQ(remaining, total);
          // An idle engine must write no trace of a session. lastObservedAt and sessionTaskID are
          // looked up in the saved text for that reason.
          for (const char* key : {"deadline", "startedAt", "sessionID", "lastObservedAt", "sessionTaskID"}) {
            EXPECT_FALSE(fields.contains(key)) << key;
          }
          break;
        case FocusStatus::running:
          EXPECT_TRUE(engine.deadline() && engine.startedAt() && engine.sessionID());
          EXPECT_TRUE(fields.contains("lastObservedAt"));
          break;
        case FocusStatus::paused:
          ++pausedSteps;
          EXPECT_FALSE(engine.deadline());
          EXPECT_TRUE(engine.startedAt() && engine.sessionID());
          EXPECT_TRUE(fields.contains("lastObservedAt"));
          break;
      }

      EXPECT_EQ(FocusEngine::decode(saved), engine);
      // The first failing step ends the test, since later steps start from the same faulty state
      // and would bury the seed and step that matter.
      if (::testing::Test::HasFailure()) return;
    }
  }
  // The walk reaches every status and ends phases.
  EXPECT_GT(phasesFinished, 1000);
  EXPECT_GT(pausedSteps, 1000);
}

}  // namespace
}  // namespace quiv
