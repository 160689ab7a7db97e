/*
 * Checks day arithmetic in local time: where a day starts, which instants share a day, and what
 * the same clock time some days later is. Expected instants are written as civil times with their
 * UTC offset in minutes, so a change of daylight saving time is visible in the tables as a change
 * of offset. Time zones come from zone, which reports an unknown identifier as a test failure. The
 * later tests cover the edges: fractions of a millisecond, values out of range and use from
 * several threads.
 */
#include "quiv/Calendar.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "CivilTime.hpp"

namespace quiv {
namespace {

using testing::civil;

// EXPECT does not stop the test, so an unknown zone falls back to UTC instead of dereferencing an
// empty optional.
Calendar zone(const char* identifier) {
  auto calendar = Calendar::gregorian(identifier);
  EXPECT_TRUE(calendar) << identifier;
  return calendar.value_or(Calendar::utc());
}

TEST(CalendarTest, KnowsNamedAndFixedOffsetZonesOnly) {
  struct Case {
    const char* identifier;
    const char* resolved;
  };
  // The identifier reported back is the normalized one: GMT-5 becomes GMT-05:00.
  for (const auto& [identifier, resolved] : {Case{"Europe/Berlin", "Europe/Berlin"},
                                             Case{"America/New_York", "America/New_York"},
                                             Case{"UTC", "UTC"}, Case{"GMT+08:00", "GMT+08:00"},
                                             Case{"GMT-5", "GMT-05:00"}}) {
    SCOPED_TRACE(identifier);
    auto calendar = Calendar::gregorian(identifier);
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->timeZoneIdentifier(), resolved);
  }
  // Names are matched strictly: the empty string, an offset out of range and a trailing space all
  // give no calendar, rather than a silent fallback.
  for (const char* identifier : {"", "Mars/Olympus_Mons", "Etc/Unknown", "GMT+99:00", "Europe/Berlin "}) {
    SCOPED_TRACE(identifier);
    EXPECT_FALSE(Calendar::gregorian(identifier));
  }
  EXPECT_EQ(Calendar::utc().timeZoneIdentifier(), "UTC");
}

TEST(CalendarTest, StartOfDayIsLocalMidnightOrTheEndOfAGapOverIt) {
  struct Case {
    const char* zone;
    PointInTime instant;
    PointInTime start;
  };
  // Midnight must use the offset in force at midnight, not the one at the given instant. Noon in
  // Berlin on 31 March 2024 is at +120 but its midnight is at +60, so they lie 11 hours apart; on
  // 27 October it is 13 hours.
  const Case cases[] = {
      {"UTC", civil(2024, 5, 10, 15), civil(2024, 5, 10)},
      {"UTC", civil(2024, 5, 10), civil(2024, 5, 10)},
      {"GMT+08:00", civil(2024, 5, 10, 15), civil(2024, 5, 10, 0, 0, 0, 8 * 60)},
      // Days on which daylight saving time begins and ends.
      {"Europe/Berlin", civil(2024, 3, 31, 12, 0, 0, 120), civil(2024, 3, 31, 0, 0, 0, 60)},
      {"Europe/Berlin", civil(2024, 3, 31, 23, 59, 59, 120), civil(2024, 3, 31, 0, 0, 0, 60)},
      {"Europe/Berlin", civil(2024, 10, 27, 12, 0, 0, 60), civil(2024, 10, 27, 0, 0, 0, 120)},
      {"America/New_York", civil(2024, 3, 10, 12, 0, 0, -240), civil(2024, 3, 10, 0, 0, 0, -300)},
      {"America/New_York", civil(2024, 11, 3, 12, 0, 0, -300), civil(2024, 11, 3, 0, 0, 0, -240)},
      // São Paulo once began daylight saving time at midnight: that day began at 01:00.
      {"America/Sao_Paulo", civil(2018, 11, 4, 12, 0, 0, -120), civil(2018, 11, 4, 1, 0, 0, -120)},
      {"Europe/Berlin", civil(1960, 1, 1, 12, 0, 0, 60), civil(1960, 1, 1, 0, 0, 0, 60)},
  };
  for (const auto& [zoneName, instant, start] : cases) {
    SCOPED_TRACE(std::string(zoneName) + " " + std::to_string(instant.secondsSince1970()));
    EXPECT_EQ(zone(zoneName).startOfDay(instant), start);
  }
}

TEST(CalendarTest, AnInstantJustBeforeMidnightBelongsToTheDayBefore) {
  // The largest instants below a midnight, in seconds, must not round onto it in milliseconds.
  auto calendar = zone("Europe/Berlin");
  for (auto midnight : {civil(2024, 3, 31, 0, 0, 0, 60), civil(1900, 1, 1, 0, 0, 0, 60), civil(2400, 1, 1, 0, 0, 0, 60),
                        civil(1970, 1, 1, 0, 0, 0, 60)}) {
    SCOPED_TRACE(midnight.secondsSince1970());
    // The neighbouring double below midnight. For 2024 that is about a quarter of a microsecond
    // earlier, so rounding to the nearest millisecond would land on midnight and change the day.
    PointInTime justBefore(std::nextafter(midnight.secondsSince1970(), -std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(calendar.sameDay(justBefore, midnight));
    // One hour before midnight is certainly in the previous day, so this shows which day the
    // instant belongs to, not merely that it differs.
    EXPECT_TRUE(calendar.sameDay(justBefore, midnight - 3600.0));
    EXPECT_EQ(calendar.startOfDay(midnight), midnight);
    EXPECT_LT(calendar.startOfDay(justBefore), midnight);
  }
}

TEST(CalendarTest, AddingDaysKeepsTheLocalClockTime) {
  struct Case {
    const char* zone;
    PointInTime from;
    std::int64_t days;
    PointInTime to;
  };
  // The first rows cross the ends of months and years: 30 days from 31 January 2024 is 1 March,
  // since that February has 29 days. Negative counts and zero are valid.
  const Case cases[] = {
      {"UTC", civil(2024, 3, 1, 8), -1, civil(2024, 2, 29, 8)},
      {"UTC", civil(2025, 1, 1), -1, civil(2024, 12, 31)},
      {"UTC", civil(2024, 1, 31, 8), 30, civil(2024, 3, 1, 8)},
      {"UTC", civil(2024, 5, 10, 8), 0, civil(2024, 5, 10, 8)},
      // 23 and 25 hours across the changes of daylight saving time.
      {"Europe/Berlin", civil(2024, 3, 30, 12, 0, 0, 60), 1, civil(2024, 3, 31, 12, 0, 0, 120)},
      {"Europe/Berlin", civil(2024, 10, 26, 12, 0, 0, 120), 1, civil(2024, 10, 27, 12, 0, 0, 60)},
      {"Europe/Berlin", civil(2024, 4, 15, 10, 0, 0, 120), -30, civil(2024, 3, 16, 10, 0, 0, 60)},
      {"America/New_York", civil(2024, 3, 9, 12, 0, 0, -300), 1, civil(2024, 3, 10, 12, 0, 0, -240)},
      {"America/New_York", civil(2024, 11, 2, 12, 0, 0, -240), 1, civil(2024, 11, 3, 12, 0, 0, -300)},
      {"America/New_York", civil(2024, 11, 3, 12, 0, 0, -300), -1, civil(2024, 11, 2, 12, 0, 0, -240)},
      // 02:30 does not exist on 10 March 2024 in New York: the time moves on by the gap.
      {"America/New_York", civil(2024, 3, 9, 2, 30, 0, -300), 1, civil(2024, 3, 10, 3, 30, 0, -240)},
      {"GMT+08:00", civil(2024, 5, 10, 23, 0, 0, 8 * 60), 1, civil(2024, 5, 11, 23, 0, 0, 8 * 60)},
  };
  for (const auto& [zoneName, from, days, to] : cases) {
    SCOPED_TRACE(std::string(zoneName) + " " + std::to_string(from.secondsSince1970()) + " + " +
                 std::to_string(days));
    // The result is an optional, so a calendar that could not compute the date fails this
    // comparison too.
    EXPECT_EQ(zone(zoneName).addingDays(days, from), to);
  }
}

TEST(CalendarTest, AddingDaysCarriesTheFractionOfAMillisecond) {
  auto calendar = zone("Europe/Berlin");
  // The fraction is finer than a millisecond: 123 milliseconds and a remainder of 0.000456789
  // seconds, which must reappear in the result.
  PointInTime before(civil(2024, 3, 30, 12, 0, 0, 60).secondsSince1970() + 0.123456789);
  // The next day is the one on which clocks go forward, so it comes after 23 hours; the day before
  // is a full 24 hours back.
  EXPECT_EQ(calendar.addingDays(1, before), before + 23 * 3600.0);
  EXPECT_EQ(calendar.addingDays(-1, before), before - 24 * 3600.0);
  // Before 1970 the seconds are negative, where rounding down and cutting off the fraction give
  // different milliseconds. The remainder has to match whichever is used.
  PointInTime beforeEpoch(-86400.0 * 365 - 0.000123);
  EXPECT_EQ(Calendar::utc().addingDays(2, beforeEpoch), beforeEpoch + 2 * 86400.0);
}

TEST(CalendarTest, GivesNothingWhereTheCalendarCannotCompute) {
  auto calendar = zone("Europe/Berlin");
  PointInTime now = civil(2024, 5, 10, 12);
  // The first three do not fit in 32 bits; cut down to that size, 3,000,000,000 would turn into a
  // negative number of days and give a plausible wrong date. The 32-bit limits themselves fit but
  // lead millions of years away.
  for (std::int64_t days : {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                            std::int64_t{3'000'000'000}, std::int64_t{std::numeric_limits<std::int32_t>::max()},
                            std::int64_t{std::numeric_limits<std::int32_t>::min()}}) {
    SCOPED_TRACE(days);
    EXPECT_FALSE(calendar.addingDays(days, now));
  }
  // The refusals above must not be too eager: a million days, over 2700 years, still works in both
  // directions.
  EXPECT_TRUE(calendar.addingDays(1'000'000, now));
  EXPECT_TRUE(calendar.addingDays(-1'000'000, now));
  constexpr double infinity = std::numeric_limits<double>::infinity();
  // Besides infinities and NaN, this includes finite values: distantPast and 1e300 are outside the
  // usable range too.
  for (double seconds : {PointInTime::distantPast().secondsSince1970(), infinity, -infinity,
                         std::numeric_limits<double>::quiet_NaN(), 1e300}) {
    SCOPED_TRACE(seconds);
    PointInTime odd(seconds);
    EXPECT_FALSE(calendar.startOfDay(odd));
    EXPECT_FALSE(calendar.addingDays(1, odd));
    // Even an instant compared with itself is not the same day when its day cannot be computed. A
    // false result therefore does not prove that two days differ.
    EXPECT_FALSE(calendar.sameDay(odd, odd));
    EXPECT_FALSE(calendar.sameDay(now, odd));
    EXPECT_FALSE(calendar.sameDay(odd, now));
  }
}

TEST(CalendarTest, SameDayDependsOnTheTimeZone) {
  // In UTC both instants fall on 10 May. At +08:00 they are 23:00 on 10 May and 00:30 on 11 May.
  PointInTime afternoon = civil(2024, 5, 10, 15);
  PointInTime later = civil(2024, 5, 10, 16, 30);
  EXPECT_TRUE(Calendar::utc().sameDay(afternoon, later));
  EXPECT_FALSE(zone("GMT+08:00").sameDay(afternoon, later));
  EXPECT_TRUE(zone("GMT+08:00").sameDay(later, civil(2024, 5, 11, 12, 0, 0, 8 * 60)));
  // A day of 25 hours: its first and last second are the same day.
  auto newYork = zone("America/New_York");
  // These lie 24 hours, 59 minutes and 59 seconds apart, so comparing the distance with 24 hours
  // would give the wrong answer. The next midnight, one second later, is a new day.
  EXPECT_TRUE(newYork.sameDay(civil(2024, 11, 3, 0, 0, 0, -240), civil(2024, 11, 3, 23, 59, 59, -300)));
  EXPECT_FALSE(newYork.sameDay(civil(2024, 11, 3, 0, 0, 0, -240), civil(2024, 11, 4, 0, 0, 0, -300)));
}

TEST(CalendarTest, CopiesWorkOnSeveralThreadsAtOnce) {
  auto berlin = zone("Europe/Berlin");
  PointInTime from = civil(2024, 3, 30, 12, 0, 0, 60);
  auto expected = berlin.addingDays(1, from);
  // One counter per thread, so the threads write to separate elements without a lock. The vector
  // keeps its size while they run.
  std::vector<int> failures(4, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < failures.size(); ++t) {
    // Each thread owns a copy and also holds a pointer to the original, which stays alive because
    // the threads are joined before the test ends.
    threads.emplace_back([&failures, t, copy = berlin, shared = &berlin, from, expected] {
      for (int i = 0; i < 500; ++i) {
        // Alternates between the thread's own copy and the calendar that all threads share, so
        // both ways of use are tried at the same time.
        const Calendar& calendar = i % 2 == 0 ? copy : *shared;
        // The expected date was computed before any thread started; 12:00 and 13:00 on 30 March
        // are the same day in Berlin.
        if (calendar.addingDays(1, from) != expected || !calendar.sameDay(from, from + 3600.0)) ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  // Comparing the whole vector shows in which threads the failures happened.
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

}  // namespace
}  // namespace quiv
