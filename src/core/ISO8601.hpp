// ISO8601: the text forms of a point in time, always in UTC when written, with no
// locale and no time zone database.
//
//   std::string text;
//   ISO8601::append(text, PointInTime(1793527200.25), ISO8601::Form::nineDigitFraction);
//   // text == "2026-11-01T10:00:00.250000000Z"
//   auto t = ISO8601::parse("2026-11-01T18:00:00+08:00", ISO8601::Form::wholeSeconds);
//   // t->secondsSince1970() == 1793527200
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quiv/PointInTime.hpp"

namespace quiv::ISO8601 {

enum class Form {
  // Internet date-time with whole seconds. Written "2026-11-01T10:00:00Z" (the fraction
  // dropped); read with "Z" or an offset "+08:00" / "+0800", and no fraction.
  wholeSeconds,
  // Written with exactly nine fractional digits, "2026-11-01T10:00:00.250000000Z" (the
  // nanoseconds rounded, halves away from zero); read with any number of fractional
  // digits (or none) and "Z" or an offset.
  nineDigitFraction,
};

// Appends the text of `time`; answers false and appends nothing when the time is not
// finite or its year in UTC is outside 0000 to 9999.
bool append(std::string& out, PointInTime time, Form form);
std::optional<std::string> format(PointInTime time, Form form);

// The instant named by `text`, or none when it is not exactly in `form`, names a field
// out of range (month 13, 31 April, hour 24, an offset of 24 hours) or, with its offset,
// an instant outside the years 0000 to 9999 in UTC.
std::optional<PointInTime> parse(std::string_view text, Form form);

}  // namespace quiv::ISO8601
