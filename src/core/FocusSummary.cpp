#include "quiv/FocusSummary.hpp"

#include <limits>

namespace quiv {

FocusSummary FocusSummary::today(std::span<const FocusSample> samples, PointInTime now, const Calendar& calendar) {
  constexpr auto largest = std::numeric_limits<std::int64_t>::max();
  FocusSummary summary;
  for (const auto& sample : samples) {
    // The cheap test first: an empty period is never placed on a day.
    if (sample.seconds < 1 || !calendar.sameDay(sample.endedAt, now)) continue;
    summary.seconds_ = sample.seconds > largest - summary.seconds_ ? largest : summary.seconds_ + sample.seconds;
    ++summary.completedSessions_;
  }
  return summary;
}

}  // namespace quiv
