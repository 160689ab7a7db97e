/*
 * Checks the conversion between points in time, held as a double of seconds since 1970, and ISO
 * 8601 text. Tables of fixed values pin down rounding, the accepted syntax and the limits at the
 * years 0000 and 9999. Randomised tests then write a time, read the text back and demand the same
 * double. The form passed to each call decides whether a fraction is written and whether one may
 * be read.
 */
#include "core/ISO8601.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

namespace quiv {
namespace {

using ISO8601::Form;

constexpr double k20261101At10 = 1793527200;  // 2026-11-01T10:00:00Z

TEST(ISO8601Test, WritesWholeSecondsInUTC) {
  struct Case {
    double seconds;
    const char* text;
  };
  // The fraction is dropped towards the past, not towards zero: -0.5 lies within the second that
  // starts at -1, so it is written as 23:59:59. That also lets 253402300799.9 stay in the year
  // 9999.
  const Case cases[] = {
      {k20261101At10, "2026-11-01T10:00:00Z"},
      {k20261101At10 + 0.999, "2026-11-01T10:00:00Z"},
      {0, "1970-01-01T00:00:00Z"},
      {-0.5, "1969-12-31T23:59:59Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {951782400, "2000-02-29T00:00:00Z"},
      {-62167219200, "0000-01-01T00:00:00Z"},
      {253402300799.9, "9999-12-31T23:59:59Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ISO8601::format(PointInTime(c.seconds), Form::wholeSeconds), c.text);
  }
}

TEST(ISO8601Test, WritesNineDigitsRoundedHalfAwayFromZero) {
  struct Case {
    double seconds;
    const char* text;
  };
  // Rounding to nanoseconds can carry into the seconds: 1.9999999996 becomes 2.000000000. Before
  // 1970 the fraction still counts forward from the earlier second, so -1e-9 is second -1 plus
  // 999999999 ns, and -0.9999999996 rounds to -1 exactly.
  const Case cases[] = {
      {k20261101At10 + 0.25, "2026-11-01T10:00:00.250000000Z"},
      {k20261101At10, "2026-11-01T10:00:00.000000000Z"},
      {-0.5, "1969-12-31T23:59:59.500000000Z"},
      {-1e-9, "1969-12-31T23:59:59.999999999Z"},
      {1.0 + 0.9999999996, "1970-01-01T00:00:02.000000000Z"},
      {0.9999999996, "1970-01-01T00:00:01.000000000Z"},
      {0.9999999994, "1970-01-01T00:00:00.999999999Z"},
      // The double nearest 0.9999999995 lies just below it, so it rounds down; a
      // half exactly (0.5 ns after a whole nanosecond, a dyadic fraction) rounds up.
      {0.9999999995, "1970-01-01T00:00:00.999999999Z"},
      {0.0000000005, "1970-01-01T00:00:00.000000001Z"},
      {1.5 * 0x1p-30, "1970-01-01T00:00:00.000000001Z"},  // 1.397 ns
      {0x1p-31, "1970-01-01T00:00:00.000000000Z"},        // 0.466 ns
      {-0.9999999996, "1969-12-31T23:59:59.000000000Z"},
      {253402300799.5, "9999-12-31T23:59:59.500000000Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ISO8601::format(PointInTime(c.seconds), Form::nineDigitFraction), c.text);
  }
}

TEST(ISO8601Test, RefusesToWriteTimesOutsideFourDigitYears) {
  // The last two finite limits are one second outside the range on either side: -62167219201 falls
  // before the year 0000, and 253402300800 is the first second of the year 10000.
  const double cases[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                          std::nan(""), PointInTime::distantPast().secondsSince1970(), -62167219201, 253402300800,
                          1e300};
  for (double seconds : cases) {
    SCOPED_TRACE(seconds);
    std::string out = "kept";
    EXPECT_FALSE(ISO8601::append(out, PointInTime(seconds), Form::wholeSeconds));
    EXPECT_FALSE(ISO8601::append(out, PointInTime(seconds), Form::nineDigitFraction));
    // A refused time must leave the caller's string untouched, with no partly written date in it.
    EXPECT_EQ(out, "kept");
  }
}

TEST(ISO8601Test, ReadsInternetDateTimeWithZOrOffset) {
  struct Case {
    const char* text;
    double seconds;
  };
  // The offset is subtracted to reach UTC: 18:00 at +08:00 and 05:30 at -04:30 are both 10:00Z.
  // The colon in the offset is optional.
  const Case cases[] = {
      {"2026-11-01T10:00:00Z", k20261101At10},
      {"2026-11-01T18:00:00+08:00", k20261101At10},
      {"2026-11-01T18:00:00+0800", k20261101At10},
      {"2026-11-01T05:30:00-04:30", k20261101At10},
      {"2026-11-01T10:00:00-00:00", k20261101At10},
      {"2026-11-02T09:59:00+23:59", k20261101At10},
      {"1969-12-31T23:59:59Z", -1},
      {"2024-02-29T00:00:00Z", 1709164800},
      {"0000-01-01T00:00:00Z", -62167219200},
      {"9999-12-31T23:59:59Z", 253402300799},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ISO8601::parse(c.text, Form::wholeSeconds), PointInTime(c.seconds));
    // The fraction is optional in the fractional form, so it reads whole-second text to the same
    // value.
    EXPECT_EQ(ISO8601::parse(c.text, Form::nineDigitFraction), PointInTime(c.seconds));
  }
}

TEST(ISO8601Test, RefusesAnythingElse) {
  for (const char* text : {
           "",
           "2026-11-01",
           "2026-11-01T10:00Z",
           "2026-11-01T10:00:00",
           "2026-11-01 10:00:00Z",
           "2026-11-01t10:00:00Z",
           "2026-11-01T10:00:00z",
           "2026-11-01T10:00:00.250Z",
           "2026-11-01T10:00:00Z ",
           " 2026-11-01T10:00:00Z",
           "2026-11-01T10:00:00ZZ",
           "2026-13-01T10:00:00Z",
           "2026-00-01T10:00:00Z",
           "2026-04-31T10:00:00Z",
           "2026-02-29T10:00:00Z",
           "2026-11-00T10:00:00Z",
           "2026-11-01T24:00:00Z",
           "2026-11-01T10:60:00Z",
           "2026-11-01T10:00:60Z",
           "2026-11-01T10:00:00+24:00",
           "2026-11-01T10:00:00+08:60",
           "2026-11-01T10:00:00+08",
           "2026-11-01T10:00:00+8:00",
           "2026-11-01T10:00:00+08:00:00",
           "26-11-01T10:00:00Z",
           "+2026-11-01T10:00:00Z",
           "2026-1-01T10:00:00Z",
           "2026-11-01T10:00:0Z",
           "２０２６-11-01T10:00:00Z",
           "0000-01-01T00:00:00+00:01",  // the year -1 in UTC
           "9999-12-31T23:59:59-00:01",  // the year 10000 in UTC
       }) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ISO8601::parse(text, Form::wholeSeconds));
  }
}

TEST(ISO8601Test, FractionalFormReadsAnyNumberOfDigits) {
  struct Case {
    const char* text;
    double seconds;
  };
  // The fraction is added to the second even before 1970, so 23:59:59.250 is -1 + 0.25 = -0.75.
  // The -1e-9 case needs the exact decimal value rounded once: computing -1 + 0.999999999 in
  // doubles would leave a slightly different number.
  const Case cases[] = {
      {"2026-11-01T10:00:00.250000000Z", k20261101At10 + 0.25},
      {"2026-11-01T10:00:00.25Z", k20261101At10 + 0.25},
      {"2026-11-01T18:00:00.5+08:00", k20261101At10 + 0.5},
      {"1969-12-31T23:59:59.500000000Z", -0.5},
      {"1969-12-31T23:59:59.250Z", -0.75},
      {"1969-12-31T23:59:59.000000000Z", -1},
      {"1969-12-31T23:59:59.999999999Z", -1e-9},
      {"1970-01-01T00:00:00.000000001Z", 1e-9},
      {"1970-01-01T00:00:00.1000000000000000055511151231257827Z", 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ISO8601::parse(c.text, Form::nineDigitFraction), PointInTime(c.seconds));
  }
  // A point needs at least one digit after it, a comma is no substitute, and the zone is still
  // required after the fraction.
  for (const char* text : {"2026-11-01T10:00:00.Z", "2026-11-01T10:00:00,5Z", "2026-11-01T10:00:00.5",
                           "2026-11-01T10:00:00.5x0Z"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ISO8601::parse(text, Form::nineDigitFraction));
  }
}

// The double nearest ±(seconds + nanoseconds × 10^-9), built from its decimal text.
double nearestDouble(bool negative, std::int64_t seconds, std::int64_t nanoseconds) {
  auto fraction = std::to_string(nanoseconds);
  std::string text = negative ? "-" : "";
  // The fraction is padded to nine digits, so 5 ns becomes "000000005" and not half a second.
  text += std::to_string(seconds) + "." + std::string(9 - fraction.size(), '0') + fraction;
  double value = 0;
  // Reading the whole decimal rounds once, to the nearest double. Multiplying and adding in
  // floating point could round more than once and give a neighbouring value.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

TEST(ISO8601Test, WholeNanosecondTimesRoundTripExactly) {
  std::mt19937_64 random(42);
  // The limit is one second short of the last writable one. Doubles this large are about 30
  // microseconds apart, so a fraction of .999999999 rounds up to the next whole second, which must
  // still lie in the year 9999.
  std::uniform_int_distribution<std::int64_t> laterSeconds(0, 253402300798);
  std::uniform_int_distribution<std::int64_t> earlierSeconds(0, 62167219198);
  std::uniform_int_distribution<std::int64_t> nearEpoch(0, 20);
  std::uniform_int_distribution<std::int64_t> nanoseconds(0, 999'999'999);
  for (int i = 0; i < 200000; ++i) {
    bool negative = i % 2 == 1;
    // Successive values of i cycle through four cases: near 1970 after and before it, then far
    // from it after and before. Near 1970 doubles are finer than a nanosecond, far away they are
    // coarser.
    auto seconds = i % 4 < 2 ? nearEpoch(random) : negative ? earlierSeconds(random) : laterSeconds(random);
    double time = nearestDouble(negative, seconds, nanoseconds(random));
    auto text = ISO8601::format(PointInTime(time), Form::nineDigitFraction);
    ASSERT_TRUE(text);
    auto read = ISO8601::parse(*text, Form::nineDigitFraction);
    ASSERT_TRUE(read) << *text;
    ASSERT_EQ(read->secondsSince1970(), time) << *text;
  }
}

// Beyond about 97 days from 1970 a double is coarser than a nanosecond, so every such
// time survives the nine digits, whatever its bits.
TEST(ISO8601Test, CoarseTimesRoundTripWhateverTheirBits) {
  std::mt19937_64 random(43);
  // 8.4e6 is just above 2^23, where neighbouring doubles are 2^-29 s or about 1.86 ns apart.
  // Rounding to nine digits moves a time by at most 0.5 ns, less than half that gap, so the text
  // still identifies the double.
  std::uniform_real_distribution<double> later(8.4e6, 2.5e11);
  std::uniform_real_distribution<double> earlier(-6.2e10, -8.4e6);
  for (int i = 0; i < 200000; ++i) {
    double seconds = i % 2 == 0 ? later(random) : earlier(random);
    auto text = ISO8601::format(PointInTime(seconds), Form::nineDigitFraction);
    ASSERT_TRUE(text);
    ASSERT_EQ(ISO8601::parse(*text, Form::nineDigitFraction), PointInTime(seconds)) << *text;
  }
}

TEST(ISO8601Test, WholeSecondsRoundTripAndDropTheFraction) {
  std::mt19937_64 random(44);
  std::uniform_int_distribution<std::int64_t> anySecond(-62167219200, 253402300799);
  for (int i = 0; i < 100000; ++i) {
    auto second = static_cast<double>(anySecond(random));
    // At these magnitudes 0.75 is added without rounding. For second -1 the time is -0.25, which
    // must come back as -1, not 0.
    auto text = ISO8601::format(PointInTime(second + 0.75), Form::wholeSeconds);
    ASSERT_TRUE(text);
    ASSERT_EQ(ISO8601::parse(*text, Form::wholeSeconds), PointInTime(second)) << *text;
  }
}

}  // namespace
}  // namespace quiv
