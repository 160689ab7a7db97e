/*
 * Checks how focus samples, each an end time and a length in seconds, become one day's totals. The
 * tests pass samples, a fixed current time and a calendar to `FocusSummary::today` and compare the
 * seconds, sessions and minutes it returns. A sample belongs to the day its end time falls in, and
 * the calendar's time zone sets where that day begins.
 */
#include "quiv/FocusSummary.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "CivilTime.hpp"

namespace quiv {
namespace {

using testing::civil;

constexpr int shanghaiOffset = 8 * 60;

class FocusSummaryTest : public ::testing::Test {
 protected:
  Calendar shanghai = *Calendar::gregorian("Asia/Shanghai");
  PointInTime now = civil(2026, 11, 1, 12, 0, 0, shanghaiOffset);
};

// The day includes its first midnight and excludes the next; an end later than now still counts.
// Periods of zero or less add no session. Minutes truncate, so 119 seconds give 1 and 59 give 0.
TEST_F(FocusSummaryTest, SumsTheSamplesThatEndToday) {
  struct Case {
    const char* name;
    std::vector<FocusSample> samples;
    std::int64_t seconds, sessions, minutes;
  } cases[] = {
      {"no samples", {}, 0, 0, 0},
      {"two focus phases", {{now - 4000, 1500}, {now + 100, 1500}}, 3000, 2, 50},
      {"empty and negative periods", {{now, 0}, {now, -5}, {now, 60}}, 60, 1, 1},
      {"90 seconds", {{now, 90}}, 90, 1, 1},
      {"59 seconds", {{now, 59}}, 59, 1, 0},
      {"119 seconds", {{now, 119}}, 119, 1, 1},
      {"the last second of yesterday", {{civil(2026, 10, 31, 23, 59, 59, shanghaiOffset), 1500}}, 0, 0, 0},
      {"the first instant of today", {{civil(2026, 11, 1, 0, 0, 0, shanghaiOffset), 1500}}, 1500, 1, 25},
      {"later today", {{civil(2026, 11, 1, 23, 59, 59.5, shanghaiOffset), 1500}}, 1500, 1, 25},
      {"tomorrow", {{civil(2026, 11, 2, 0, 0, 0, shanghaiOffset), 1500}}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto summary = FocusSummary::today(c.samples, now, shanghai);
    EXPECT_EQ(summary.seconds(), c.seconds);
    EXPECT_EQ(summary.completedSessions(), c.sessions);
    EXPECT_EQ(summary.minutes(), c.minutes);
  }
}

TEST_F(FocusSummaryTest, TheDayDependsOnTheCalendarsTimeZone) {
  // 01:00 in Shanghai is still the previous day in UTC.
  const std::vector<FocusSample> samples = {{civil(2026, 11, 1, 1, 0, 0, shanghaiOffset), 1500}};
  EXPECT_EQ(FocusSummary::today(samples, now, shanghai).completedSessions(), 1);
  EXPECT_EQ(FocusSummary::today(samples, now, Calendar::utc()).completedSessions(), 0);
}

TEST_F(FocusSummaryTest, TheSumStopsAtTheLargestValueInAnyOrder) {
  constexpr auto largest = std::numeric_limits<std::int64_t>::max();
  // Adding 100 to largest - 10 would overflow, so the sum stays at largest while all three samples
  // count as sessions.
  std::vector<FocusSample> samples = {{now, largest - 10}, {now, 100}, {now, 5}};
  auto summary = FocusSummary::today(samples, now, shanghai);
  EXPECT_EQ(summary.seconds(), largest);
  EXPECT_EQ(summary.completedSessions(), 3);
  EXPECT_EQ(summary.minutes(), largest / 60);
  std::vector<FocusSample> reversed(samples.rbegin(), samples.rend());
  EXPECT_EQ(FocusSummary::today(reversed, now, shanghai), summary);
  // Both are one session and one minute, so only the seconds differ.
  EXPECT_NE(FocusSummary::today({{{now, 100}}}, now, shanghai), FocusSummary::today({{{now, 99}}}, now, shanghai));
}

}  // namespace
}  // namespace quiv
