// PointInTime: an instant with sub-second precision, held as seconds (a double)
// since 1970-01-01T00:00:00Z. Every rule that depends on the current time takes a
// PointInTime from its caller; only the programs themselves read the clock.
//
//   auto now = quiv::PointInTime::now();
//   auto deadline = now + 12.0;
//   double left = deadline - now;   // 12.0
#pragma once

#include <compare>

namespace quiv {

class PointInTime {
 public:
  constexpr PointInTime() = default;  // the 1970 epoch
  constexpr explicit PointInTime(double secondsSince1970) : seconds_(secondsSince1970) {}

  // The system's wall clock.
  static PointInTime now();

  // The earliest representable point in time: earlier than any instant a rule meets.
  static constexpr PointInTime distantPast() { return PointInTime(-1.7976931348623157e308); }

  [[nodiscard]] constexpr double secondsSince1970() const { return seconds_; }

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
