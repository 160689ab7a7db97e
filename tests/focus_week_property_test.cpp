// A simulated week of use: random starts (with and without a task), pauses, resumes,
// resets, skips, restarts of the application, sleeps of minutes to hours and the clock
// set back and forward. Whatever happened, each day's statistics are the sum of that
// day's completion records, every finished focus phase has exactly one record, and each
// record was announced once.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>

#include "FocusServiceTesting.hpp"

namespace quiv::testing {
namespace {

struct DayTotals {
  std::int64_t seconds = 0;
  std::int64_t sessions = 0;
};

class WeekSimulation {
 public:
  explicit WeekSimulation(unsigned seed) : random_(seed), calendar_(*Calendar::gregorian("America/New_York")) {
    // The week around the end of daylight-saving time (2026-11-01): one day has 25 hours.
    bench_.wallClock = T - 3 * 86400.0;
    service_ = bench_.service(calendar_);
  }

  void run() {
    const auto end = bench_.wallClock + 7 * 86400.0;
    for (int step = 0; step < 2000 && bench_.wallClock < end; ++step) act();
  }

  [[nodiscard]] std::map<double, DayTotals> totalsByDay() {
    std::map<double, DayTotals> totals;
    for (const auto& record : bench_.records().all()) {
      auto day = calendar_.startOfDay(record.endedAt());
      if (!day || record.seconds() < 1) continue;
      auto& total = totals[day->secondsSince1970()];
      total.seconds += record.seconds();
      total.sessions += 1;
    }
    return totals;
  }

  // The service's statistics an hour into the day that starts at `dayStart`.
  FocusSummary todayAt(double dayStart) {
    const auto saved = bench_.wallClock;
    bench_.wallClock = PointInTime(dayStart) + 3600;
    auto summary = service_->today();
    bench_.wallClock = saved;
    return summary;
  }

  FocusBench& bench() { return bench_; }
  focus::FocusService& service() { return *service_; }
  const Calendar& calendar() const { return calendar_; }
  int restarts = 0, clockSteps = 0, sleeps = 0;

 private:
  double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

  void act() {
    switch (std::uniform_int_distribution<int>(0, 11)(random_)) {
      case 0:
      case 1:
      case 2:
        service_->start(uniform(0, 1) < 0.5 ? std::optional<UUID>(testUUID(static_cast<std::uint8_t>(uniform(1, 4))))
                                            : std::nullopt);
        break;
      case 3:
        service_->pause();
        break;
      case 4:
        service_->resume();
        break;
      case 5:
        if (uniform(0, 1) < 0.3) service_->reset();
        else service_->selectPhase(allFocusPhases[static_cast<std::size_t>(uniform(0, 3))]);
        break;
      case 6:
      case 7:
        bench_.run(std::floor(uniform(1, 600)));  // awake, ticking
        break;
      case 8:  // asleep: no ticks, then the wake signal
        bench_.wallClock = bench_.wallClock + uniform(60, 6 * 3600);
        service_->observe();
        ++sleeps;
        break;
      case 9:  // the clock set back or forward
        bench_.wallClock = bench_.wallClock + (uniform(0, 1) < 0.5 ? -1 : 1) * uniform(60, 3 * 3600);
        service_->observe();
        ++clockSteps;
        break;
      case 10:  // quit, and start again a little later
        service_.reset();
        bench_.wallClock = bench_.wallClock + uniform(0, 1800);
        service_ = bench_.service(calendar_);
        ++restarts;
        break;
      default:
        bench_.run(std::floor(uniform(1, 60)));
    }
  }

  std::mt19937 random_;
  Calendar calendar_;
  FocusBench bench_;
  std::unique_ptr<focus::FocusService> service_;
};

TEST(FocusWeekPropertyTest, EachDaysStatisticsAreTheSumOfThatDaysRecords) {
  // A week of ticks saves the timer tens of thousands of times; in memory, where the
  // machine has a file system there, the files cost no waiting for the disk.
  ScopedEnvironment environment;
  if (std::filesystem::is_directory("/dev/shm")) environment.set("TMPDIR", "/dev/shm");
  for (unsigned seed : {1U, 2U, 3U, 4U, 5U}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    WeekSimulation week(seed);
    week.run();
    auto totals = week.totalsByDay();
    auto records = week.bench().records().all();
    ASSERT_GT(records.size(), 5U) << "the week finished some focus phases";
    EXPECT_GT(week.restarts + week.clockSteps + week.sleeps, 10);

    // Every day from the first record's to the last one's, empty days included.
    const auto first = *week.calendar().startOfDay(records.front().endedAt());
    const auto last = *week.calendar().startOfDay(records.back().endedAt());
    int days = 0;
    for (auto day = first; day <= last; day = *week.calendar().addingDays(1, day), ++days) {
      SCOPED_TRACE("day starting " + std::to_string(day.secondsSince1970()));
      auto expected = totals[day.secondsSince1970()];
      auto summary = week.todayAt(day.secondsSince1970());
      EXPECT_EQ(summary.seconds(), expected.seconds);
      EXPECT_EQ(summary.completedSessions(), expected.sessions);
    }
    EXPECT_GE(days, 5);

    EXPECT_EQ(static_cast<std::int64_t>(records.size()), week.service().engine().completedCycles())
        << "one record per finished focus phase";
    std::set<UUID> announced;
    for (const auto& heard : week.bench().announcer.heard) {
      if (heard.finished.completion()) {
        EXPECT_TRUE(announced.insert(heard.finished.id()).second) << "announced twice";
      }
    }
    EXPECT_EQ(announced.size(), records.size());
    for (const auto& record : records) {
      EXPECT_TRUE(announced.contains(record.id()));
      EXPECT_EQ(record.seconds(), 1500);
      EXPECT_GE(record.endedAt() - record.startedAt(), 1500.0 - 1e-6);
    }
  }
}

}  // namespace
}  // namespace quiv::testing
