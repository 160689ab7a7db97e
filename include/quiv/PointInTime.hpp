// PointInTime: an instant with sub-second precision, held as seconds (a double)
// since 1970-01-01T00:00:00Z. Every rule that depends on the current time takes a
// PointInTime from its caller; only the programs themselves read the clock.
//
//   auto now = quiv::PointInTime::now();
//   auto deadline = now + 12.0;
//   double left = deadline - now;   // 12.0
//   auto sameInstant = quiv::PointInTime(std::chrono::system_clock::now());
//   std::chrono::system_clock::time_point clock = deadline.timePoint();
#pragma once

#include "quiv/Config.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <compare>

namespace quiv {

class QUIV_EXPORT PointInTime {
 public:
  constexpr PointInTime() = default;  // the 1970 epoch
  constexpr explicit PointInTime(double secondsSince1970) : seconds_(secondsSince1970) {}

  // The same instant as a reading of the system clock (exact to the clock's tick as far as
  // a double holds it: about a microsecond in this century).
  explicit PointInTime(std::chrono::system_clock::time_point instant) {
    // Whole seconds and the fraction apart: the clock's tick count itself may be too large
    // for a double to hold exactly.
    auto sinceEpoch = instant.time_since_epoch();
    auto whole = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    seconds_ = static_cast<double>(whole.count()) + std::chrono::duration<double>(sinceEpoch - whole).count();
  }

  // The system's wall clock.
  static PointInTime now();

  // The earliest representable point in time: earlier than any instant a rule meets.
  static constexpr PointInTime distantPast() { return PointInTime(-1.7976931348623157e308); }

  [[nodiscard]] constexpr double secondsSince1970() const { return seconds_; }

  // The nearest tick of the system clock; instants beyond its range (distantPast(), say)
  // answer its earliest or latest time point.
  [[nodiscard]] std::chrono::system_clock::time_point timePoint() const {
    using Clock = std::chrono::system_clock;
    using Seconds = std::chrono::duration<double>;
    // A second inside the range, so that rounding near its ends cannot overflow.
    constexpr double earliest = Seconds(Clock::time_point::min().time_since_epoch()).count() + 1.0;
    constexpr double latest = Seconds(Clock::time_point::max().time_since_epoch()).count() - 1.0;
    if (!(seconds_ > earliest)) return Clock::time_point::min();  // also NaN
    if (seconds_ > latest) return Clock::time_point::max();
    double whole = std::floor(seconds_);
    auto fraction = std::chrono::round<Clock::duration>(Seconds(seconds_ - whole));
    return Clock::time_point(std::chrono::seconds(static_cast<std::int64_t>(whole)) + fraction);
  }

  constexpr PointInTime operator+(double seconds) const { return PointInTime(seconds_ + seconds); }
  constexpr PointInTime operator-(double seconds) const { return PointInTime(seconds_ - seconds); }
  // The signed difference in seconds.
  constexpr double operator-(PointInTime other) const { return seconds_ - other.seconds_; }

  friend constexpr bool operator==(PointInTime, PointInTime) = default;
  friend constexpr auto operator<=>(PointInTime, PointInTime) = default;

 private:
  double seconds_ = 0.0;
};

}  // namespace quiv
