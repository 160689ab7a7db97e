#include "quiv/TodoToday.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "CivilTime.hpp"

namespace quiv {
namespace {

using testing::civil;

TEST(TodoTodayTest, OpenTasksDueBeforeTomorrowInTheCalendarsZone) {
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
    ASSERT_TRUE(calendar);
    EXPECT_EQ(TodoToday::includes(dueAt, isCompleted, now, *calendar), included);
  }
}

}  // namespace
}  // namespace quiv
