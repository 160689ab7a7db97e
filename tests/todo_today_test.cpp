/*
 * Checks which tasks count as today's: open ones due before tomorrow starts in the calendar's time
 * zone, however long overdue. Two hand-written tables cover ordinary days, days of 23 and 25 hours
 * and days whose midnight is skipped. A last test searches ICU's time zone data for more of the
 * skipped midnights and probes the instants around the following one. Where the due time is not
 * before today, Calendar::sameDay must give the same answer, so the later tests check both.
 */
#include "quiv/TodoToday.hpp"

#include <gtest/gtest.h>
#include <unicode/basictz.h>
#include <unicode/strenum.h>
#include <unicode/timezone.h>
#include <unicode/tzrule.h>
#include <unicode/tztrans.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "CivilTime.hpp"

namespace quiv {
namespace {

using testing::civil;

TEST(TodoTodayTest, OpenTasksDueBeforeTomorrowInTheCalendarsZone) {
  // Minutes east of UTC, given as the last argument of civil. Stating the offset in each row keeps
  // the expected instants independent of the calendar being tested.
  constexpr int berlinSummer = 120, berlinWinter = 60, newYorkSummer = -240, newYorkWinter = -300;
  struct Case {
    const char* name;
    const char* zone;
    PointInTime now;
    std::optional<PointInTime> dueAt;
    bool isCompleted;
    bool included;
  };
  const PointInTime nine = civil(2024, 5, 10, 9);
  // Completion outweighs any due time, and the end of the day is exclusive. The clock-change rows
  // catch a day taken as 24 hours: from Berlin's midnight on 31 March that would end at 01:00 on 1
  // April and let in 00:30, and on 27 October it would end at 23:00 and lose 23:30. A now that has
  // no day gives false, even for a task due at that same instant.
  const Case cases[] = {
      {"completed, due today", "UTC", nine, civil(2024, 5, 10, 12), true, false},
      {"completed, overdue", "UTC", nine, civil(2024, 5, 1, 12), true, false},
      {"no due time", "UTC", nine, std::nullopt, false, false},
      {"last second of today", "UTC", nine, civil(2024, 5, 10, 23, 59, 59), false, true},
      {"first moment of tomorrow", "UTC", nine, civil(2024, 5, 11), false, false},
      {"three days overdue", "UTC", nine, civil(2024, 5, 7, 9), false, true},
      {"years overdue", "UTC", nine, civil(1999, 12, 31), false, true},
      {"due at now, which is midnight", "UTC", civil(2024, 5, 10), civil(2024, 5, 10), false, true},
      // The same two instants: 15:00 and 16:30 UTC are 23:00 and 00:30 the next day at UTC+8.
      {"same day in UTC", "UTC", civil(2024, 5, 10, 15), civil(2024, 5, 10, 16, 30), false, true},
      {"next day at UTC+8", "GMT+08:00", civil(2024, 5, 10, 15), civil(2024, 5, 10, 16, 30), false, false},
      // Days of 23 hours (spring) and 25 hours (autumn).
      {"Berlin spring, 23:30", "Europe/Berlin", civil(2024, 3, 31, 9, 0, 0, berlinSummer),
       civil(2024, 3, 31, 23, 30, 0, berlinSummer), false, true},
      {"Berlin spring, 00:30 next day", "Europe/Berlin", civil(2024, 3, 31, 9, 0, 0, berlinSummer),
       civil(2024, 4, 1, 0, 30, 0, berlinSummer), false, false},
      {"Berlin autumn, 23:30", "Europe/Berlin", civil(2024, 10, 27, 9, 0, 0, berlinWinter),
       civil(2024, 10, 27, 23, 30, 0, berlinWinter), false, true},
      {"Berlin autumn, 00:00 next day", "Europe/Berlin", civil(2024, 10, 27, 9, 0, 0, berlinWinter),
       civil(2024, 10, 28, 0, 0, 0, berlinWinter), false, false},
      {"New York spring, 23:30", "America/New_York", civil(2024, 3, 10, 9, 0, 0, newYorkSummer),
       civil(2024, 3, 10, 23, 30, 0, newYorkSummer), false, true},
      {"New York spring, 00:30 next day", "America/New_York", civil(2024, 3, 10, 9, 0, 0, newYorkSummer),
       civil(2024, 3, 11, 0, 30, 0, newYorkSummer), false, false},
      {"New York autumn, 23:30", "America/New_York", civil(2024, 11, 3, 9, 0, 0, newYorkWinter),
       civil(2024, 11, 3, 23, 30, 0, newYorkWinter), false, true},
      {"now cannot be placed on a day", "UTC", PointInTime(std::numeric_limits<double>::quiet_NaN()),
       civil(2024, 5, 10), false, false},
      {"now at the distant past", "UTC", PointInTime::distantPast(), PointInTime::distantPast(), false, false},
  };
  for (const auto& [name, zone, now, dueAt, isCompleted, included] : cases) {
    SCOPED_TRACE(name);
    auto calendar = Calendar::gregorian(zone);
    // The calendar is dereferenced below, so a zone that cannot be loaded has to end the test
    // here.
    ASSERT_TRUE(calendar);
    EXPECT_EQ(TodoToday::includes(dueAt, isCompleted, now, *calendar), included);
  }
}

// Where daylight saving time begins at midnight the day begins at 01:00; tomorrow still
// begins at 00:00, so a task due in tomorrow's first hour is not today's.
TEST(TodoTodayTest, TomorrowBeginsAtItsOwnStartWhereTodayBeganLate) {
  struct Case {
    const char* name;
    const char* zone;
    PointInTime now;
    PointInTime dueAt;
    bool included;
  };
  // Havana's standard time is written below as havanaSummer - 60, that is -300, for the rows on 9
  // March, before the change.
  constexpr int havanaSummer = -240, santiagoSummer = -180, santiagoWinter = -240, beirutSummer = 180;
  // Havana's 10 March begins at 01:00, so stepping one day on from that start gives 01:00 on the
  // 11th and would wrongly let in the 00:00 and 00:30 rows. Santiago's repeated 23:30 carries the
  // winter offset, which puts it 15.5 hours after 09:00 although the clock shows 14.5.
  const Case cases[] = {
      // 10 March 2024 in Havana, 8 September 2024 in Santiago, 31 March 2024 in Beirut: 00:00 is 01:00.
      {"Havana, last second of the short day", "America/Havana", civil(2024, 3, 10, 9, 0, 0, havanaSummer),
       civil(2024, 3, 10, 23, 59, 59, havanaSummer), true},
      {"Havana, 00:00 next day", "America/Havana", civil(2024, 3, 10, 9, 0, 0, havanaSummer),
       civil(2024, 3, 11, 0, 0, 0, havanaSummer), false},
      {"Havana, 00:30 next day", "America/Havana", civil(2024, 3, 10, 9, 0, 0, havanaSummer),
       civil(2024, 3, 11, 0, 30, 0, havanaSummer), false},
      {"Havana, at 01:00, the day's first moment", "America/Havana", civil(2024, 3, 10, 1, 0, 0, havanaSummer),
       civil(2024, 3, 11, 0, 59, 59, havanaSummer), false},
      {"Santiago, 00:30 next day", "America/Santiago", civil(2024, 9, 8, 9, 0, 0, santiagoSummer),
       civil(2024, 9, 9, 0, 30, 0, santiagoSummer), false},
      {"Santiago, 23:30", "America/Santiago", civil(2024, 9, 8, 9, 0, 0, santiagoSummer),
       civil(2024, 9, 8, 23, 30, 0, santiagoSummer), true},
      {"Beirut, 00:30 next day", "Asia/Beirut", civil(2024, 3, 31, 9, 0, 0, beirutSummer),
       civil(2024, 4, 1, 0, 30, 0, beirutSummer), false},
      {"Beirut, 23:30", "Asia/Beirut", civil(2024, 3, 31, 9, 0, 0, beirutSummer),
       civil(2024, 3, 31, 23, 30, 0, beirutSummer), true},
      // The day before: tomorrow begins at the end of the gap, 01:00.
      {"Havana, the evening before the gap", "America/Havana", civil(2024, 3, 9, 9, 0, 0, havanaSummer - 60),
       civil(2024, 3, 9, 23, 59, 59, havanaSummer - 60), true},
      {"Havana, tomorrow's first moment", "America/Havana", civil(2024, 3, 9, 9, 0, 0, havanaSummer - 60),
       civil(2024, 3, 10, 1, 0, 0, havanaSummer), false},
      // Santiago sets the clock back from 24:00 to 23:00 on 6 April 2024: a day of 25 hours.
      {"Santiago, the repeated 23:30", "America/Santiago", civil(2024, 4, 6, 9, 0, 0, santiagoSummer),
       civil(2024, 4, 6, 23, 30, 0, santiagoWinter), true},
      {"Santiago, 00:00 after the repeated hour", "America/Santiago", civil(2024, 4, 6, 9, 0, 0, santiagoSummer),
       civil(2024, 4, 7, 0, 0, 0, santiagoWinter), false},
  };
  for (const auto& [name, zone, now, dueAt, included] : cases) {
    SCOPED_TRACE(name);
    auto calendar = Calendar::gregorian(zone);
    ASSERT_TRUE(calendar);
    EXPECT_EQ(TodoToday::includes(dueAt, false, now, *calendar), included);
    // Holds because no row is overdue; a task from an earlier day would be included without being
    // on the same day.
    EXPECT_EQ(calendar->sameDay(now, dueAt), included);
  }
}

// A day that begins after 00:00 because the clock jumps forward at midnight, found in the
// ICU data: the instant it begins and the instant the next day begins.
struct LateDay {
  std::string zone;
  double start;         // seconds since 1970
  double nextMidnight;  // seconds since 1970
};

// Walks every zone ICU lists and collects the forward jumps that start at 00:00. The bounds and
// results are in seconds while ICU works in milliseconds, hence the factors of 1000 on the way in
// and out. A change exactly at from is left out, as is one at to.
std::vector<LateDay> daysBeginningAfterMidnight(double from, double to) {
  constexpr double dayMilliseconds = 86400000.0;
  // floor keeps the result within one day for instants before 1970 too: -3600000 gives 82800000,
  // which is 23:00, where a plain remainder would be negative.
  auto timeOfDay = [&](double milliseconds) {
    return milliseconds - std::floor(milliseconds / dayMilliseconds) * dayMilliseconds;
  };
  std::vector<LateDay> days;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::StringEnumeration> identifiers(icu::TimeZone::createEnumeration(status));
  EXPECT_TRUE(U_SUCCESS(status));
  // The check above does not stop the function, so a null enumeration has to be caught before the
  // loop.
  if (!identifiers) return days;
  // The enumeration owns the string and may reuse it on the next call, so the name is copied out
  // below.
  while (const icu::UnicodeString* identifier = identifiers->snext(status)) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(*identifier));
    // Transitions can be queried only through BasicTimeZone, so a zone of another kind is skipped.
    const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(zone.get());
    if (!basic) continue;
    std::string name;
    identifier->toUTF8String(name);
    icu::TimeZoneTransition transition;
    // false asks for a change strictly after base. With an inclusive search, the step to the
    // transition just found would return it again and never end.
    for (UDate base = from * 1000; basic->getNextTransition(base, false, transition) && transition.getTime() < to * 1000;
         base = transition.getTime()) {
      const UDate at = transition.getTime();
      // The raw offset and the saving are added because either may change at a transition; only
      // their sum tells how far the clock moves.
      const double before = transition.getFrom()->getRawOffset() + transition.getFrom()->getDSTSavings();
      const double after = transition.getTo()->getRawOffset() + transition.getTo()->getDSTSavings();
      const double clockAfter = timeOfDay(at + after);
      // Keeps a change only if the clock goes forward, from exactly 00:00, to some other time of
      // day. A jump of a whole day lands on 00:00 again, so the day it reaches does not begin
      // late.
      if (after <= before || timeOfDay(at + before) != 0 || clockAfter == 0) continue;
      // If the clock jumps from 00:00 to 01:00, the next midnight is 24 - 1 = 23 hours after the
      // change.
      const double nextMidnight = at + dayMilliseconds - clockAfter;
      // The next day's first half hour must not hold another change.
      icu::TimeZoneTransition next;
      // The midnight computed above is right only while the offset stays the same, and the test
      // probes up to 1800 seconds beyond it.
      if (basic->getNextTransition(at, false, next) && next.getTime() <= nextMidnight + 1800000) continue;
      days.push_back({name, at / 1000, nextMidnight / 1000});
    }
  }
  return days;
}

TEST(TodoTodayTest, EveryDayThatBeginsAfterMidnightEndsAtTheNextMidnight) {
  using testing::civil;
  auto days = daysBeginningAfterMidnight(civil(1900, 1, 1).secondsSince1970(), civil(2040, 1, 1).secondsSince1970());
  std::set<std::string> zones;
  for (const auto& [zoneName, start, nextMidnight] : days) {
    SCOPED_TRACE(zoneName + " " + std::to_string(start));
    zones.insert(zoneName);
    auto calendar = Calendar::gregorian(zoneName);
    ASSERT_TRUE(calendar);
    // One hour after the start is well inside the day, so startOfDay has to go back to the late
    // start and not to a 00:00 that never occurred.
    PointInTime now(start + 3600);
    // Fatal, since the probes below mean nothing if the calendar and ICU disagree on where this
    // day begins.
    ASSERT_EQ(calendar->startOfDay(now), PointInTime(start));
    // The last second of the day, the first moment of the next and half an hour into it. After a
    // one-hour jump, a day counted as 24 hours would run until 01:00 and wrongly include the last
    // two.
    for (double offset : {-1.0, 0.0, 1800.0}) {
      PointInTime dueAt(nextMidnight + offset);
      bool included = offset < 0;
      EXPECT_EQ(TodoToday::includes(dueAt, false, now, *calendar), included) << offset;
      EXPECT_EQ(calendar->sameDay(now, dueAt), included) << offset;
    }
  }
  // Guards against a search that finds nothing, which would let the loop above pass without
  // checking a single day.
  for (const char* zone : {"America/Havana", "America/Santiago", "Asia/Beirut", "America/Sao_Paulo"}) {
    EXPECT_TRUE(zones.contains(zone)) << zone;
  }
}

}  // namespace
}  // namespace quiv
