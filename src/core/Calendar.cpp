#include "quiv/Calendar.hpp"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/ucal.h>

#include <cmath>
#include <limits>

namespace quiv {

class Calendar::Prototype {
 public:
  explicit Prototype(std::unique_ptr<icu::Calendar> calendar) : calendar_(std::move(calendar)) {}
  [[nodiscard]] const icu::Calendar& calendar() const { return *calendar_; }

 private:
  std::unique_ptr<icu::Calendar> calendar_;
};

namespace {

// The instant's whole milliseconds, rounded down. Rounding the product moves it by at
// most half the spacing of doubles near 1000 × n, less than 1000 times their spacing
// near n, so an instant just below a whole second n never lands on 1000 × n: an instant
// just before a midnight stays on its own day.
double wholeMilliseconds(double seconds) { return std::floor(seconds * 1000.0); }

// Sets the calendar to the instant's whole millisecond. The calendar is strict, so an
// instant outside ICU's range is an error instead of being clamped to the range's end.
bool setInstant(icu::Calendar& calendar, PointInTime instant) {
  double milliseconds = wholeMilliseconds(instant.secondsSince1970());
  if (!std::isfinite(milliseconds)) return false;
  UErrorCode status = U_ZERO_ERROR;
  calendar.setTime(milliseconds, status);
  return U_SUCCESS(status);
}

// A private clone of the prototype, set to the instant.
std::unique_ptr<icu::Calendar> calendarAt(const icu::Calendar& prototype, PointInTime instant) {
  std::unique_ptr<icu::Calendar> calendar(prototype.clone());
  if (!calendar || !setInstant(*calendar, instant)) return nullptr;
  return calendar;
}

}  // namespace

Calendar::Calendar(std::shared_ptr<const Prototype> prototype) : prototype_(std::move(prototype)) {}

std::optional<Calendar> Calendar::gregorian(std::string_view timeZoneIdentifier) {
  auto identifier = icu::UnicodeString::fromUTF8(
      icu::StringPiece(timeZoneIdentifier.data(), static_cast<std::int32_t>(timeZoneIdentifier.size())));
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(identifier));
  icu::UnicodeString resolved;
  if (!zone || zone->getID(resolved) == UNICODE_STRING_SIMPLE(UCAL_UNKNOWN_ZONE_ID)) return std::nullopt;

  UErrorCode status = U_ZERO_ERROR;
  auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), icu::Locale::getRoot(), status);
  if (U_FAILURE(status)) return std::nullopt;
  calendar->setLenient(false);
  return Calendar(std::make_shared<const Prototype>(std::move(calendar)));
}

Calendar Calendar::utc() { return gregorian("UTC").value(); }

std::string Calendar::timeZoneIdentifier() const {
  icu::UnicodeString identifier;
  prototype_->calendar().getTimeZone().getID(identifier);
  std::string text;
  return identifier.toUTF8String(text);
}

std::optional<PointInTime> Calendar::startOfDay(PointInTime instant) const {
  auto calendar = calendarAt(prototype_->calendar(), instant);
  if (!calendar) return std::nullopt;
  // Lenient, so that a midnight skipped by a daylight-saving change resolves to the
  // next valid time instead of failing.
  calendar->setLenient(true);
  calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  calendar->set(UCAL_HOUR_OF_DAY, 0);
  calendar->set(UCAL_MINUTE, 0);
  calendar->set(UCAL_SECOND, 0);
  calendar->set(UCAL_MILLISECOND, 0);
  UErrorCode status = U_ZERO_ERROR;
  UDate start = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return PointInTime(start / 1000.0);
}

std::optional<PointInTime> Calendar::addingDays(std::int64_t days, PointInTime instant) const {
  if (days < std::numeric_limits<std::int32_t>::min() || days > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  auto calendar = calendarAt(prototype_->calendar(), instant);
  if (!calendar) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  UDate before = calendar->getTime(status);
  calendar->add(UCAL_DATE, static_cast<std::int32_t>(days), status);
  UDate after = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  // The shift is a whole number of milliseconds; adding it to the instant itself keeps
  // the instant's fraction of a millisecond.
  return instant + (after - before) / 1000.0;
}

bool Calendar::sameDay(PointInTime first, PointInTime second) const {
  auto calendar = calendarAt(prototype_->calendar(), first);
  if (!calendar) return false;
  // UCAL_JULIAN_DAY counts local days, changing at local midnight.
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t firstDay = calendar->get(UCAL_JULIAN_DAY, status);
  if (!setInstant(*calendar, second)) return false;
  std::int32_t secondDay = calendar->get(UCAL_JULIAN_DAY, status);
  return U_SUCCESS(status) && firstDay == secondDay;
}

}  // namespace quiv
