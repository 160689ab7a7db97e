// TodoToday: whether a task belongs to today's list: it is open and due before the
// start of tomorrow in the given calendar, which takes in every overdue task too.
//
//   auto calendar = quiv::Calendar::gregorian("Asia/Shanghai").value();
//   bool today = quiv::TodoToday::includes(task.dueAt, task.isCompleted, quiv::PointInTime::now(), calendar);
#pragma once

#include "quiv/Config.hpp"

#include "quiv/Calendar.hpp"
#include "quiv/PointInTime.hpp"

#include <optional>

namespace quiv::TodoToday {

// False for a completed task, a task without a due time, or when the calendar cannot
// compute the start of tomorrow.
QUIV_EXPORT bool includes(std::optional<PointInTime> dueAt, bool isCompleted, PointInTime now, const Calendar& calendar);

}  // namespace quiv::TodoToday
