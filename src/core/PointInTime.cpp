/*
 * Takes system-clock time as double seconds since 1970, which resolves to roughly a quarter
 * microsecond.
 */
#include "quiv/PointInTime.hpp"

#include <chrono>

namespace quiv {

PointInTime PointInTime::now() {
  using namespace std::chrono;
  auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch());
  return PointInTime(static_cast<double>(since1970.count()) / 1e9);
}

}  // namespace quiv
