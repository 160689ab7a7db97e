#include "core/ISO8601.hpp"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>

namespace quiv::ISO8601 {
namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

constexpr std::int64_t secondsAtStartOfYear(int year) {
  auto day = sys_days(year_month_day(std::chrono::year(year), std::chrono::January, std::chrono::day(1)));
  return static_cast<std::int64_t>(day.time_since_epoch().count()) * kSecondsPerDay;
}

// Four-digit years only: 0000-01-01T00:00:00Z up to, not including, 10000-01-01T00:00:00Z.
constexpr std::int64_t kFirstSecond = secondsAtStartOfYear(0);
constexpr std::int64_t kEndSecond = secondsAtStartOfYear(10000);

// Writes `value` as exactly `count` digits at `out` and returns the end.
char* putDigits(char* out, std::int64_t value, int count) {
  for (int i = count - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + count;
}

// Appends "YYYY-MM-DDTHH:MM:SS", then ".nnnnnnnnn" when `nanoseconds` are given, then
// "Z", for a second within the four-digit years; built on the stack, appended at once.
void appendText(std::string& out, std::int64_t seconds, std::optional<std::int64_t> nanoseconds) {
  std::int64_t dayNumber = seconds / kSecondsPerDay;
  if (seconds % kSecondsPerDay < 0) --dayNumber;
  std::int64_t secondOfDay = seconds - dayNumber * kSecondsPerDay;
  year_month_day date{sys_days(std::chrono::days(dayNumber))};
  char text[32];
  char* end = putDigits(text, static_cast<int>(date.year()), 4);
  *end++ = '-';
  end = putDigits(end, static_cast<unsigned>(date.month()), 2);
  *end++ = '-';
  end = putDigits(end, static_cast<unsigned>(date.day()), 2);
  *end++ = 'T';
  end = putDigits(end, secondOfDay / 3600, 2);
  *end++ = ':';
  end = putDigits(end, secondOfDay / 60 % 60, 2);
  *end++ = ':';
  end = putDigits(end, secondOfDay % 60, 2);
  if (nanoseconds) {
    *end++ = '.';
    end = putDigits(end, *nanoseconds, 9);
  }
  *end++ = 'Z';
  out.append(text, end);
}

// fraction × 10^9 rounded to the nearest whole number, halves away from zero, for a
// fraction in [0, 1). The product is rounded once by the multiplication; the FMA gives
// back that rounding's exact error, so a product just below a half is not taken for one.
std::int64_t roundedNanoseconds(double fraction) {
  double product = fraction * 1e9;
  double error = std::fma(fraction, 1e9, -product);
  double whole = std::floor(product);
  double rest = (product - whole) + error;
  return static_cast<std::int64_t>(whole) + (rest >= 0.5 ? 1 : 0);
}

// seconds + 0.digits, correctly rounded to a double: from_chars reads the exact decimal,
// so nothing is rounded twice and every written time reads back to the same double.
double secondsWithFraction(std::int64_t seconds, std::string_view digits) {
  std::string text;
  if (seconds >= 0) {
    text = std::to_string(seconds) + '.';
    text += digits;
  } else {
    // seconds + 0.d is -((|seconds| - 1) + (1 - 0.d)); 1 - 0.d takes the digits' complement.
    auto last = digits.find_last_not_of('0');
    if (last == std::string_view::npos) return static_cast<double>(seconds);
    std::string complement(digits.substr(0, last + 1));
    for (std::size_t i = 0; i < last; ++i) complement[i] = static_cast<char>('9' - complement[i] + '0');
    complement[last] = static_cast<char>(10 - (complement[last] - '0') + '0');
    text = '-' + std::to_string(-seconds - 1) + '.' + complement;
  }
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool atEnd() const { return position_ == text_.size(); }
  bool skip(char c) {
    if (atEnd() || text_[position_] != c) return false;
    ++position_;
    return true;
  }
  // Exactly `count` decimal digits; -1 when they are not there.
  int number(int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
      if (atEnd() || text_[position_] < '0' || text_[position_] > '9') return -1;
      value = value * 10 + (text_[position_++] - '0');
    }
    return value;
  }
  std::string_view digitRun() {
    auto start = position_;
    while (!atEnd() && text_[position_] >= '0' && text_[position_] <= '9') ++position_;
    return text_.substr(start, position_ - start);
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace

bool append(std::string& out, PointInTime time, Form form) {
  double t = time.secondsSince1970();
  if (!std::isfinite(t)) return false;
  double whole = std::floor(t);
  if (whole < static_cast<double>(kFirstSecond) || whole >= static_cast<double>(kEndSecond)) return false;
  auto seconds = static_cast<std::int64_t>(whole);
  if (form == Form::wholeSeconds) {
    appendText(out, seconds, std::nullopt);
    return true;
  }
  std::int64_t nanoseconds = roundedNanoseconds(t - whole);
  if (nanoseconds == kNanosecondsPerSecond) {
    ++seconds;
    nanoseconds = 0;
  }
  if (seconds >= kEndSecond) return false;
  appendText(out, seconds, nanoseconds);
  return true;
}

std::optional<std::string> format(PointInTime time, Form form) {
  std::string text;
  if (!append(text, time, form)) return std::nullopt;
  return text;
}

std::optional<PointInTime> parse(std::string_view text, Form form) {
  Scanner scan(text);
  int year = scan.number(4);
  if (year < 0 || !scan.skip('-')) return std::nullopt;
  int month = scan.number(2);
  if (month < 0 || !scan.skip('-')) return std::nullopt;
  int day = scan.number(2);
  if (day < 0 || !scan.skip('T')) return std::nullopt;
  int hour = scan.number(2);
  if (hour < 0 || !scan.skip(':')) return std::nullopt;
  int minute = scan.number(2);
  if (minute < 0 || !scan.skip(':')) return std::nullopt;
  int second = scan.number(2);
  if (second < 0) return std::nullopt;

  std::string_view fraction;
  if (form == Form::nineDigitFraction && scan.skip('.')) {
    fraction = scan.digitRun();
    if (fraction.empty()) return std::nullopt;
  }

  int offsetSign = 0;
  int offsetHours = 0;
  int offsetMinutes = 0;
  if (scan.skip('+')) offsetSign = 1;
  else if (scan.skip('-')) offsetSign = -1;
  else if (!scan.skip('Z')) return std::nullopt;
  if (offsetSign != 0) {
    offsetHours = scan.number(2);
    scan.skip(':');
    offsetMinutes = scan.number(2);
  }
  if (!scan.atEnd()) return std::nullopt;

  year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                      std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  if (offsetHours < 0 || offsetHours > 23 || offsetMinutes < 0 || offsetMinutes > 59) return std::nullopt;

  std::int64_t seconds = static_cast<std::int64_t>(sys_days(date).time_since_epoch().count()) * kSecondsPerDay +
                         hour * 3600 + minute * 60 + second - offsetSign * (offsetHours * 3600 + offsetMinutes * 60);
  // An offset can carry the time out of the four-digit years, where it could not be written back.
  if (seconds < kFirstSecond || seconds >= kEndSecond) return std::nullopt;
  if (fraction.empty()) return PointInTime(static_cast<double>(seconds));
  return PointInTime(secondsWithFraction(seconds, fraction));
}

}  // namespace quiv::ISO8601
