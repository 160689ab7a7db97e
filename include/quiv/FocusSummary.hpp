// FocusSummary: today's focus time, summed from the finished focus periods the caller
// supplies, for the calendar day of `now` in the given calendar.
//
//   std::vector<quiv::FocusSample> samples = {{endedAt, 1500}, {yesterday, 1500}};
//   auto summary = quiv::FocusSummary::today(samples, now, *quiv::Calendar::gregorian("Asia/Shanghai"));
//   summary.seconds();             // 1500
//   summary.completedSessions();   // 1
//   summary.minutes();             // 25
#pragma once

#include "quiv/Config.hpp"

#include <cstdint>
#include <span>

#include "quiv/Calendar.hpp"
#include "quiv/PointInTime.hpp"

namespace quiv {

// One finished focus period; any values are accepted.
struct QUIV_EXPORT FocusSample {
  PointInTime endedAt;
  std::int64_t seconds;
};

class QUIV_EXPORT FocusSummary {
 public:
  // Counts the samples of at least one second whose end lies on the calendar day of
  // `now` (earlier or later that day); their seconds add up, stopping at the largest
  // 64-bit value.
  static FocusSummary today(std::span<const FocusSample> samples, PointInTime now, const Calendar& calendar);

  [[nodiscard]] std::int64_t seconds() const { return seconds_; }
  [[nodiscard]] std::int64_t completedSessions() const { return completedSessions_; }
  // Whole minutes of seconds(), the fraction dropped.
  [[nodiscard]] std::int64_t minutes() const { return seconds_ / 60; }

  friend bool operator==(const FocusSummary&, const FocusSummary&) = default;

 private:
  FocusSummary() = default;

  std::int64_t seconds_ = 0;
  std::int64_t completedSessions_ = 0;
};

}  // namespace quiv
