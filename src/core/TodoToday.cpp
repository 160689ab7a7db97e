#include "quiv/TodoToday.hpp"

namespace quiv::TodoToday {

bool includes(std::optional<PointInTime> dueAt, bool isCompleted, PointInTime now, const Calendar& calendar) {
  if (isCompleted || !dueAt) return false;
  auto startOfToday = calendar.startOfDay(now);
  if (!startOfToday) return false;
  // A calendar day, so that a day of 23 or 25 hours keeps its true length.
  auto startOfTomorrow = calendar.addingDays(1, *startOfToday);
  return startOfTomorrow && *dueAt < *startOfTomorrow;
}

}  // namespace quiv::TodoToday
