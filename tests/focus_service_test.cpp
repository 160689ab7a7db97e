/*
 * Drives the focus service through phases, pauses, restarts, crashes and an unusable store, on a
 * bench whose clock the test moves by hand. After each step the tests compare what the service
 * holds with what it left behind: the saved state file, the records in the store, the
 * announcements and the number of timers. The central rule is that a focus phase's record is kept
 * before the phase's end is saved, so a restart can repeat the end without losing or doubling the
 * record. Mind the two resets: service->reset() resets the timer, while service.reset() destroys
 * the service, as quitting does.
 */
#include "focus/FocusService.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "FocusServiceTesting.hpp"
#include "focus/FocusFiles.hpp"
#include <sqlite3.h>

namespace quiv::testing {
namespace {

using focus::FocusService;

// The saved file reads back to the engine the service holds.
void expectSavedEqualsLive(const FocusBench& bench, const FocusService& service, const std::string& step) {
  SCOPED_TRACE(step);
  EXPECT_EQ(bench.savedEngine(), service.engine());
}

TEST(FocusServiceTest, RunsFocusShortBreaksAndTheLongBreakAfterTheInterval) {
  FocusBench bench;
  auto service = bench.service();
  EXPECT_EQ(bench.loop.timerCount(), 0U) << "no timer while idle";
  expectSavedEqualsLive(bench, *service, "fresh");

  // Each pair is a phase and the one that must follow it. With the default interval of 4, the
  // fourth focus phase leads to the long break instead of a short one.
  const std::vector<std::pair<FocusPhase, FocusPhase>> cycle = {
      {FocusPhase::focus, FocusPhase::shortBreak}, {FocusPhase::shortBreak, FocusPhase::focus},
      {FocusPhase::focus, FocusPhase::shortBreak}, {FocusPhase::shortBreak, FocusPhase::focus},
      {FocusPhase::focus, FocusPhase::shortBreak}, {FocusPhase::shortBreak, FocusPhase::focus},
      {FocusPhase::focus, FocusPhase::longBreak},  {FocusPhase::longBreak, FocusPhase::focus},
  };
  const std::map<FocusPhase, double> length = {
      {FocusPhase::focus, 1500}, {FocusPhase::shortBreak, 300}, {FocusPhase::longBreak, 900}};
  std::vector<PointInTime> focusStarts;
  for (std::size_t i = 0; i < cycle.size(); ++i) {
    const auto [phase, next] = cycle[i];
    SCOPED_TRACE("phase " + std::to_string(i));
    ASSERT_EQ(service->engine().phase(), phase);
    // Noted before start(), since the records checked at the end must begin at this instant.
    if (phase == FocusPhase::focus) focusStarts.push_back(bench.wallClock);
    service->start();
    expectSavedEqualsLive(bench, *service, "started");
    EXPECT_EQ(bench.loop.timerCount(), 1U) << "one tick timer while running";
    // Stopping one second short shows that the phase does not end early: a focus phase still runs
    // at 1499 seconds and ends with the next one.
    bench.run(length.at(phase) - 1);
    EXPECT_EQ(service->engine().status(), FocusStatus::running);
    EXPECT_EQ(bench.announcer.heard.size(), i);
    bench.run(1);
    expectSavedEqualsLive(bench, *service, "ended");
    EXPECT_EQ(service->engine().status(), FocusStatus::idle);
    EXPECT_EQ(service->engine().phase(), next);
    EXPECT_EQ(bench.loop.timerCount(), 0U);
    ASSERT_EQ(bench.announcer.heard.size(), i + 1);
    EXPECT_EQ(bench.announcer.heard.back().finished.phase(), phase);
    EXPECT_EQ(bench.announcer.heard.back().next, next);
  }

  // Eight phases were announced but only four recorded, because breaks leave no record.
  auto records = bench.records().all();
  ASSERT_EQ(records.size(), 4U);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].startedAt(), focusStarts[i]);
    EXPECT_EQ(records[i].endedAt(), focusStarts[i] + 1500);
    EXPECT_EQ(records[i].seconds(), 1500);
  }
  EXPECT_EQ(service->engine().completedCycles(), 4);
  // Four focus phases of 1500 seconds make 6000 seconds, which is 100 minutes.
  EXPECT_EQ(service->today().minutes(), 100);
  EXPECT_EQ(service->today().completedSessions(), 4);
}

TEST(FocusServiceTest, PausingStopsTheTicksAndMovesTheDeadline) {
  FocusBench bench;
  auto service = bench.service();
  service->start();
  bench.run(600);
  service->pause();
  expectSavedEqualsLive(bench, *service, "paused");
  EXPECT_EQ(bench.loop.timerCount(), 0U);
  // Setting the clock directly passes time without running the loop, unlike bench.run().
  bench.wallClock = bench.wallClock + 3600;  // an hour away, nothing ticks
  service->resume();
  expectSavedEqualsLive(bench, *service, "resumed");
  // 600 of the 1500 seconds were used before the pause, so 900 remain however long it lasted. The
  // phase ends at T + 600 + 3600 + 900, which is the T + 5100 checked below.
  EXPECT_EQ(*service->engine().deadline(), bench.wallClock + 900);
  bench.run(900);
  ASSERT_EQ(bench.records().all().size(), 1U);
  EXPECT_EQ(bench.records().all()[0].endedAt(), T + 1500 + 3600);
}

TEST(FocusServiceTest, ResetAndSkippingDropThePhaseWithoutARecord) {
  FocusBench bench;
  auto service = bench.service();
  service->start();
  bench.run(100);
  service->reset();
  expectSavedEqualsLive(bench, *service, "reset");
  EXPECT_EQ(service->engine().status(), FocusStatus::idle);
  service->start();
  // Choosing a phase while another runs drops the running one; the long break is set up with its
  // 900 seconds but not started.
  service->selectPhase(FocusPhase::longBreak);
  expectSavedEqualsLive(bench, *service, "skipped");
  EXPECT_EQ(service->engine().totalSeconds(), 900);
  // Longer than any phase here, so a timer left over from the dropped focus phase would have ended
  // it and left a record.
  bench.run(3000);
  EXPECT_TRUE(bench.records().all().empty());
  EXPECT_TRUE(bench.announcer.heard.empty());
}

// The file is written on every ticksPerSave-th tick. One tick later the engine has moved on and
// the file has not, so the two must differ.
TEST(FocusServiceTest, SavesEveryFewSecondsWhileRunning) {
  FocusBench bench;
  auto service = bench.service();
  service->start();
  bench.run(FocusService::ticksPerSave);
  EXPECT_EQ(bench.savedEngine(), service->engine());
  bench.run(1);
  EXPECT_NE(bench.savedEngine(), service->engine()) << "not every tick is written";
}

// The service quits with 500 seconds left and returns 7200 seconds later. The new one finds the
// deadline passed and finishes the phase while it is being created, so the record ends at the
// deadline T + 1500, not at the time of the restart, and still carries its task.
TEST(FocusServiceTest, ARestartGoesOnWithTheSavedTimerAndEndsAPhaseThatEndedMeanwhile) {
  FocusBench bench;
  auto first = bench.service();
  const auto task = testUUID(7);
  first->start(task);
  bench.run(1000);
  first.reset();                              // the application quits
  bench.wallClock = bench.wallClock + 7200;   // and starts again two hours later
  auto second = bench.service();
  EXPECT_EQ(second->engine().phase(), FocusPhase::shortBreak);
  EXPECT_EQ(second->engine().completedCycles(), 1);
  ASSERT_EQ(bench.records().all().size(), 1U);
  EXPECT_EQ(bench.records().all()[0].endedAt(), T + 1500);
  EXPECT_EQ(bench.records().all()[0].taskID(), task);
  EXPECT_EQ(second->focusSeconds(task), 1500);
  EXPECT_EQ(bench.announcer.heard.size(), 1U);
}

// The disk as a crash at each point around a phase's end leaves it: the state file from
// before or after the end, the record there or not. A restart ends up with one record.
TEST(FocusServiceTest, ACrashAroundAPhaseEndGivesExactlyOneRecord) {
  // The two flags choose what is put back on disk after a normal end. A saved end without its
  // record is not among the cases, because the record is written first.
  struct Case {
    const char* name;
    bool stateAfterEnd;
    bool recordKept;
  };
  const Case cases[] = {
      {"killed before the record", false, false},
      {"killed between the record and the save", false, true},
      {"killed after both", true, true},
  };
  for (const auto& crash : cases) {
    SCOPED_TRACE(crash.name);
    FocusBench bench;
    auto service = bench.service();
    service->start();
    bench.run(1499);
    service.reset();
    // The state with one second left, which a crash before the save of the end would leave behind.
    const auto before = readFile(bench.stateFile());
    service = bench.service();
    bench.run(1);
    ASSERT_EQ(bench.records().all().size(), 1U);
    const auto record = bench.records().all()[0];
    service.reset();  // its last save is what the end saved already
    // Putting the old file back makes the restart find a running phase whose deadline has passed,
    // so it ends that phase a second time.
    if (!crash.stateAfterEnd) writeFile(bench.stateFile(), before);
    if (!crash.recordKept) {
      ASSERT_EQ(sqlite3_exec(bench.tasks().database(), "DELETE FROM focus_completions", nullptr, nullptr, nullptr), 0);
    }

    bench.wallClock = bench.wallClock + 30;
    auto restarted = bench.service();
    auto records = bench.records().all();
    ASSERT_EQ(records.size(), 1U);
    // Equality includes the id, so the repeated end must produce the same id as the first. With a
    // fresh id, the case where the record was already kept would end up with two.
    EXPECT_EQ(records[0], record);
    EXPECT_EQ(restarted->engine().phase(), FocusPhase::shortBreak);
    EXPECT_EQ(restarted->engine().status(), FocusStatus::idle);
    EXPECT_EQ(restarted->engine().completedCycles(), 1);
    EXPECT_EQ(bench.savedEngine(), restarted->engine());
  }
}

// Text that is not JSON, a value of the wrong type and an unknown name all lead to the same
// result: default preferences, an idle focus phase, one line in the log and a readable file in
// place of the bad one.
TEST(FocusServiceTest, AFileThatDoesNotReadGivesAFreshTimerAndSaysSo) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"not JSON", "{"}, {"a wrong type", R"({"status": 3})"}, {"an unknown phase", R"({"phase": "Focus"})"}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    FocusBench bench;
    writeFile(bench.stateFile(), bytes);
    auto service = bench.service();
    EXPECT_EQ(service->engine(), FocusEngine(FocusPreferences(), FocusPhase::focus));
    ASSERT_EQ(bench.log.size(), 1U);
    EXPECT_NE(bench.log[0].find("starting afresh"), std::string::npos);
    EXPECT_EQ(bench.savedEngine(), service->engine()) << "the bad file is replaced";
  }
}

TEST(FocusServiceTest, PreferencesAreKeptAndApplyFromTheNextPhase) {
  FocusBench bench;
  auto service = bench.service();
  service->start();
  service->updatePreferences(FocusPreferences({.focus = 50, .shortBreak = 10, .longBreak = 30, .interval = 2}));
  EXPECT_EQ(service->engine().totalSeconds(), 1500) << "the running phase keeps its length";
  bench.run(1500);
  // The short break that comes next is the first to use the new settings: 10 minutes, 600 seconds.
  EXPECT_EQ(service->engine().totalSeconds(), 600);
  EXPECT_EQ(focus::FocusFiles::loadPreferences(bench.preferencesFile()),
            FocusPreferences({.focus = 50, .shortBreak = 10, .longBreak = 30, .interval = 2}));

  service.reset();
  writeFile(bench.preferencesFile(), R"({"focusMinutes": 500, "shortBreakMinutes": 0})");
  service = bench.service();
  // The preferences file decides, not the settings used before the restart: the keys it lacks
  // become the defaults 15 and 4, not the earlier 30 and 2.
  EXPECT_EQ(service->engine().preferences(),
            FocusPreferences({.focus = 180, .shortBreak = 1, .longBreak = 15, .interval = 4}))
      << "clamped to the bounds";
}

TEST(FocusServiceTest, WhileTheStoreCannotBeUsedThePhasesEndIsNotSavedAndItsRecordWaits) {
  FocusBench bench;
  auto service = bench.service();
  service->start();
  bench.run(1499);
  // Pausing and resuming at once leaves the remaining time as it was but forces a save, so the
  // file is known to hold the phase with one second left.
  service->pause();  // with the resume, a save at this instant
  service->resume();
  const auto runningBefore = readFile(bench.stateFile());
  bench.storeOpen = false;
  bench.run(1);
  EXPECT_EQ(service->engine().phase(), FocusPhase::shortBreak);
  // In memory the timer moves on to the break, but the file stays at the running phase. If the
  // service died now, a restart would end that phase again and could still make the record; a
  // saved break would have lost it.
  EXPECT_EQ(readFile(bench.stateFile()), runningBefore) << "the phase's end is not saved without its record";
  ASSERT_FALSE(bench.log.empty());
  EXPECT_NE(bench.log.back().find("the task store is not open"), std::string::npos) << bench.log.back();
  bench.run(60);
  EXPECT_EQ(readFile(bench.stateFile()), runningBefore);

  bench.storeOpen = true;  // open again: kept at the next try, and the end saved
  // Waiting one full retry interval is enough for a new try. The record keeps the true end, T +
  // 1500, although it reaches the store more than a minute later.
  bench.run(focus::FocusService::retryInterval.count());
  ASSERT_EQ(bench.records().all().size(), 1U);
  EXPECT_EQ(bench.records().all()[0].endedAt(), T + 1500);
  EXPECT_EQ(bench.savedEngine(), service->engine());
  EXPECT_EQ(bench.loop.timerCount(), 0U) << "no timer left once nothing waits";
}

// A store put back from a backup made before the focus timer kept anything has no table.
TEST(FocusServiceTest, AStoreWithoutTheTableGetsItAtTheNextRecord) {
  FocusBench bench;
  auto service = bench.service();
  service->start();
  bench.run(1500);
  ASSERT_EQ(bench.records().all().size(), 1U);
  // Dropping the table also removes the first record, so the single one expected below is the
  // second phase's. It ends at T + 3000 because selectPhase() skips the break and the two focus
  // phases follow each other directly.
  ASSERT_EQ(sqlite3_exec(bench.tasks().database(), "DROP TABLE focus_completions", nullptr, nullptr, nullptr), 0);
  service->selectPhase(FocusPhase::focus);
  service->start();
  bench.run(1500);
  auto records = bench.records().all();
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].endedAt(), T + 3000);
}

}  // namespace
}  // namespace quiv::testing
