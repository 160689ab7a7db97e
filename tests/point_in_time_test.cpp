/*
 * Checks the conversion between PointInTime, held against seconds since 1970 as a double, and the
 * system clock's time points. It covers exact values both ways, the precision lost on a real
 * reading, and values the clock can't represent.
 */
#include "quiv/PointInTime.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace quiv {
namespace {

using Clock = std::chrono::system_clock;
using namespace std::chrono_literals;

TEST(PointInTimeTest, ClockTimePointsConvertBothWays) {
  constexpr auto nov1At10 = std::chrono::sys_days(std::chrono::November / 1 / 2026) + 10h;
  // The fractions .5 and .25 are exact in binary, so plain equality is enough. 1960 lies 3653 days
  // before the epoch, hence -315619200.
  struct Case {
    Clock::time_point clock;
    double seconds;
  } cases[] = {
      {Clock::time_point(), 0.0},
      {nov1At10, 1793527200.0},
      {nov1At10 + 500ms, 1793527200.5},
      {nov1At10 + 250ms, 1793527200.25},
      {std::chrono::sys_days(std::chrono::January / 1 / 1960) + 0s, -315619200.0},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(PointInTime(testCase.clock), PointInTime(testCase.seconds)) << testCase.seconds;
    EXPECT_EQ(PointInTime(testCase.seconds).timePoint(), testCase.clock) << testCase.seconds;
  }
}

TEST(PointInTimeTest, ANowReadingSurvivesTheRoundTripToTheMicrosecond) {
  auto reading = Clock::now();
  auto back = PointInTime(reading).timePoint();
  // Near 1.8e9 neighbouring doubles lie about 0.24 microseconds apart, so finer clock digits
  // cannot survive.
  EXPECT_LE(std::chrono::abs(back - reading), 1us);
}

TEST(PointInTimeTest, InstantsBeyondTheClockAnswerItsEnds) {
  EXPECT_EQ(PointInTime::distantPast().timePoint(), Clock::time_point::min());
  // NaN belongs to neither end and fails every range comparison, so its answer, the earliest time,
  // has to be fixed separately.
  EXPECT_EQ(PointInTime(std::numeric_limits<double>::quiet_NaN()).timePoint(), Clock::time_point::min());
  EXPECT_EQ(PointInTime(-1e300).timePoint(), Clock::time_point::min());
  EXPECT_EQ(PointInTime(1e300).timePoint(), Clock::time_point::max());
  EXPECT_EQ(PointInTime(std::numeric_limits<double>::infinity()).timePoint(), Clock::time_point::max());
}

}  // namespace
}  // namespace quiv
