// Test helper: instants written as civil date and time with a UTC offset.
#pragma once

#include "quiv/PointInTime.hpp"

#include <chrono>

namespace quiv::testing {

// The instant of the given local date and clock time at utcOffsetMinutes east of UTC.
inline PointInTime civil(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, double second = 0,
                         int utcOffsetMinutes = 0) {
  using namespace std::chrono;
  auto date = sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}};
  double days = static_cast<double>(date.time_since_epoch().count());
  return PointInTime(days * 86400.0 + hour * 3600.0 + minute * 60.0 + second - utcOffsetMinutes * 60.0);
}

}  // namespace quiv::testing
