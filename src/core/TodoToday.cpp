#include "quiv/TodoToday.hpp"

namespace quiv::TodoToday {

bool includes(std::optional<PointInTime> dueAt, bool isCompleted, PointInTime now, const Calendar& calendar) {
  if (isCompleted || !dueAt) return false;
  auto startOfToday = calendar.startOfDay(now);
  if (!startOfToday) return false;
  // The start of the day one calendar day on, so that a day of 23 or 25 hours keeps its
  // true length. Not that instant itself: where today began at 01:00 because daylight
  // saving time began at midnight, one day on is 01:00 tomorrow, an hour into the day.
  auto oneDayOn = calendar.addingDays(1, *startOfToday);
  auto startOfTomorrow = oneDayOn ? calendar.startOfDay(*oneDayOn) : std::nullopt;
  return startOfTomorrow && *dueAt < *startOfTomorrow;
}

}  // namespace quiv::TodoToday
