// Calendar: the Gregorian calendar in one time zone, for the rules that count in
// calendar days (today's tasks, clipboard retention, daily focus statistics).
//
//   auto berlin = quiv::Calendar::gregorian("Europe/Berlin");  // std::nullopt for an unknown zone
//   auto midnight = berlin->startOfDay(now);                   // the first moment of today
//   auto sameTime = berlin->addingDays(1, *midnight);          // a calendar day: 23, 24 or 25 hours
//   auto tomorrow = berlin->startOfDay(*sameTime);             // not sameTime where today began late
//   bool today = berlin->sameDay(now, dueAt);
//
// A Calendar is a small immutable value: copies share one ICU prototype, which every
// operation clones, so any copy may be used from any thread at the same time.
#pragma once

#include "quiv/PointInTime.hpp"

#include <unicode/uversion.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace quiv {

class Calendar {
 public:
  // The Gregorian calendar in the named time zone: an IANA name such as "Europe/Berlin"
  // or "UTC", or a fixed offset such as "GMT+08:00". An unknown name gives std::nullopt.
  static std::optional<Calendar> gregorian(std::string_view timeZoneIdentifier);

  // The Gregorian calendar in UTC.
  static Calendar utc();

  // The time zone's identifier as ICU knows it.
  [[nodiscard]] std::string timeZoneIdentifier() const;

  // The first moment of the local day that contains instant. Where a day begins inside
  // a daylight-saving gap, that is the end of the gap. Empty when the calendar cannot
  // compute it (an instant that is not finite or lies millions of years away).
  [[nodiscard]] std::optional<PointInTime> startOfDay(PointInTime instant) const;

  // The same local clock time `days` calendar days later (earlier when negative): across
  // a daylight-saving change the gap is not a multiple of 24 hours. A time that falls
  // into a gap moves forward by the gap's length. The fraction of a millisecond of
  // instant is carried over unchanged. Empty when the calendar cannot compute the date.
  [[nodiscard]] std::optional<PointInTime> addingDays(std::int64_t days, PointInTime instant) const;

  // True when both instants lie on the same local calendar day; false when either
  // cannot be placed on a day.
  [[nodiscard]] bool sameDay(PointInTime first, PointInTime second) const;

 private:
  explicit Calendar(std::shared_ptr<const icu::Calendar> prototype);

  std::shared_ptr<const icu::Calendar> prototype_;
};

}  // namespace quiv
