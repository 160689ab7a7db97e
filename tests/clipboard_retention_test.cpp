/*
 * Checks which clipboard entries are due for deletion, as a set of identifiers computed from the
 * entries, the present moment, an age limit in days, a count limit and a calendar. Pinned entries
 * are exempt from both limits. Age is measured in calendar days of the calendar's zone; what
 * survives it is ranked by time, then identifier, and the count limit cuts off the tail. Tables
 * fix the expected sets, and other tests permute or shuffle the input, since the outcome may not
 * depend on its order.
 */
#include "quiv/ClipboardRetention.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "CivilTime.hpp"

namespace quiv {
namespace {

using testing::civil;
using Entries = std::vector<ClipboardRetentionEntry>;
using Identifiers = std::unordered_set<UUID>;

// Identifiers with a recognisable last byte: id(1) is ...000000000001.
UUID id(std::uint8_t last) {
  UUID::Bytes bytes{};
  bytes[15] = last;
  return UUID(bytes);
}

Calendar zone(const char* identifier) { return Calendar::gregorian(identifier).value(); }

const PointInTime now = civil(2024, 5, 10, 12);
constexpr std::int64_t noLimit = std::numeric_limits<std::int64_t>::max();

TEST(ClipboardRetentionTest, PinnedEntriesNeverGo) {
  // Times far past the cutoff and one after now meet negative, zero and unlimited counts; the
  // empty list goes through the same twelve combinations.
  Entries pinned = {{id(1), civil(1900, 1, 1), true}, {id(2), now - 1e9, true}, {id(3), now + 60, true}};
  for (std::int64_t limit : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, noLimit}) {
    for (std::int64_t days : {std::int64_t{-5}, std::int64_t{0}, std::int64_t{30}}) {
      SCOPED_TRACE(std::to_string(limit) + " entries, " + std::to_string(days) + " days");
      EXPECT_TRUE(ClipboardRetention::identifiersToDelete({}, now, days, limit, Calendar::utc()).empty());
      EXPECT_TRUE(ClipboardRetention::identifiersToDelete(pinned, now, days, limit, Calendar::utc()).empty());
    }
  }
}

TEST(ClipboardRetentionTest, TheCountKeepsTheNewestUnpinnedEntries) {
  // Newest first, the unpinned ones are 2, 5, 4, 3, 1, so a maximum of 3 dooms 3 and 1. The pinned
  // id(9) is newer than all of them and takes up no place.
  Entries entries = {{id(1), now - 50}, {id(2), now - 10}, {id(3), now - 40}, {id(9), now - 1, true},
                     {id(4), now - 30}, {id(5), now - 20}, {id(8), now - 5000, true}};
  struct Case {
    std::int64_t maximumUnpinned;
    Identifiers doomed;
  };
  // Negative maxima behave as 0. The smallest 64-bit value is among them because negating it
  // overflows and converting it to unsigned would give a huge limit.
  for (const auto& [maximum, doomed] : {Case{3, {id(1), id(3)}}, Case{5, {}}, Case{1, {id(1), id(3), id(4), id(5)}},
                                        Case{0, {id(1), id(2), id(3), id(4), id(5)}},
                                        Case{-7, {id(1), id(2), id(3), id(4), id(5)}},
                                        Case{std::numeric_limits<std::int64_t>::min(),
                                             {id(1), id(2), id(3), id(4), id(5)}}}) {
    SCOPED_TRACE(maximum);
    EXPECT_EQ(ClipboardRetention::identifiersToDelete(entries, now, 30, maximum, Calendar::utc()), doomed);
  }
}

TEST(ClipboardRetentionTest, TheAgeLimitCountsCalendarDaysInTheCalendarsZone) {
  struct Case {
    const char* name;
    const char* zone;
    PointInTime now;
    std::int64_t retentionDays;
    PointInTime createdAt;
    bool deleted;
  };
  // 15 April 2024 10:00 in Berlin is 30 calendar days but 30 × 24 - 1 hours after 16 March 10:00;
  // in New York, 30 calendar days back from 20 November span 30 × 24 + 1 hours.
  const PointInTime berlinNow = civil(2024, 4, 15, 10, 0, 0, 120);
  // 10:00 at offset 120 is 08:00 UTC and 10:00 at offset 60 is 09:00 UTC, so going back 30 × 24
  // hours lands an hour before the cutoff and the entry goes. In New York the same step lands an
  // hour after the cutoff and the entry stays.
  const PointInTime berlinCutoff = civil(2024, 3, 16, 10, 0, 0, 60);
  const PointInTime newYorkNow = civil(2024, 11, 20, 10, 0, 0, -300);
  const PointInTime newYorkCutoff = civil(2024, 10, 21, 10, 0, 0, -240);
  // An entry exactly at the cutoff stays; only earlier ones go. Negative days count as 0, which
  // puts the cutoff at now, and when the subtraction leaves the calendar's range nothing is too
  // old. The 366 days from 1 March 2024 back to 1 March 2023 include 29 February.
  const Case cases[] = {
      {"exactly at the cutoff", "UTC", now, 30, civil(2024, 4, 10, 12), false},
      {"a second before the cutoff", "UTC", now, 30, civil(2024, 4, 10, 11, 59, 59), true},
      {"Berlin spring, at the cutoff", "Europe/Berlin", berlinNow, 30, berlinCutoff, false},
      {"Berlin spring, a second before", "Europe/Berlin", berlinNow, 30, berlinCutoff - 1, true},
      {"Berlin spring, 30 × 24 hours back goes", "Europe/Berlin", berlinNow, 30, berlinNow - 30 * 86400.0, true},
      {"New York autumn, at the cutoff", "America/New_York", newYorkNow, 30, newYorkCutoff, false},
      {"New York autumn, a second before", "America/New_York", newYorkNow, 30, newYorkCutoff - 1, true},
      {"New York autumn, 30 × 24 hours back stays", "America/New_York", newYorkNow, 30, newYorkNow - 30 * 86400.0,
       false},
      {"New York spring, at the cutoff", "America/New_York", civil(2024, 3, 20, 10, 0, 0, -240), 30,
       civil(2024, 2, 19, 10, 0, 0, -300), false},
      {"New York spring, 30 × 24 hours back goes", "America/New_York", civil(2024, 3, 20, 10, 0, 0, -240), 30,
       civil(2024, 3, 20, 10, 0, 0, -240) - 30 * 86400.0, true},
      {"Berlin autumn, one day is 25 hours", "Europe/Berlin", civil(2024, 10, 27, 9, 0, 0, 60), 1,
       civil(2024, 10, 26, 9, 0, 0, 120), false},
      {"Berlin autumn, a second more goes", "Europe/Berlin", civil(2024, 10, 27, 9, 0, 0, 60), 1,
       civil(2024, 10, 26, 9, 0, 0, 120) - 1, true},
      // The same instants in two zones: 12:30 UTC on 16 March is before Berlin's cutoff (13:00 UTC).
      {"same instants, UTC", "UTC", civil(2024, 4, 15, 12), 30, civil(2024, 3, 16, 12, 30), false},
      {"same instants, Berlin", "Europe/Berlin", civil(2024, 4, 15, 12), 30, civil(2024, 3, 16, 12, 30), true},
      {"same instants, New York autumn", "America/New_York", civil(2024, 11, 20, 12), 30,
       civil(2024, 10, 21, 11, 30), false},
      {"same instants, UTC autumn", "UTC", civil(2024, 11, 20, 12), 30, civil(2024, 10, 21, 11, 30), true},
      {"month and year boundaries", "UTC", civil(2024, 3, 1, 8), 366, civil(2023, 3, 1, 8), false},
      {"negative days count as 0: at now", "UTC", now, -3, now, false},
      {"negative days count as 0: just before now", "UTC", now, -3, now - 0.001, true},
      {"zero days: just before now", "UTC", now, 0, now - 0.001, true},
      {"created after now", "UTC", now, 0, now + 3600, false},
      {"days beyond the calendar: distant past", "UTC", now, noLimit, civil(1000, 1, 1), false},
      {"days beyond the calendar: the distant past itself", "UTC", now, noLimit, PointInTime::distantPast(), false},
      {"3 000 000 000 days", "UTC", now, 3'000'000'000, civil(-5000, 1, 1), false},
      {"now beyond the calendar", "UTC", PointInTime::distantPast(), 30, civil(1000, 1, 1), false},
  };
  for (const auto& [name, zoneName, pruneAt, days, createdAt, deleted] : cases) {
    SCOPED_TRACE(name);
    // The pinned twin has the same time and must stay in every case; without a count limit, age
    // alone decides about id(1).
    Entries entries = {{id(1), createdAt}, {id(2), createdAt, true}};
    auto doomed = ClipboardRetention::identifiersToDelete(entries, pruneAt, days, noLimit, zone(zoneName));
    EXPECT_EQ(doomed, deleted ? Identifiers{id(1)} : Identifiers{});
  }
}

TEST(ClipboardRetentionTest, AgeAndCountTogether) {
  // Entries after now are the newest; too old entries go without using up the count.
  Entries entries = {{id(1), now + 3600}, {id(2), now - 86400 * 40}, {id(3), now}, {id(4), now - 86400 * 2},
                     {id(5), now - 86400 * 3}};
  // id(2) is 40 days old and goes by age. The two places then fall to id(1), an hour ahead of now,
  // and id(3), which leaves id(4) and id(5) over.
  EXPECT_EQ(ClipboardRetention::identifiersToDelete(entries, now, 30, 2, Calendar::utc()),
            (Identifiers{id(2), id(4), id(5)}));
  EXPECT_EQ(ClipboardRetention::identifiersToDelete(entries, now, 30, 10, Calendar::utc()), (Identifiers{id(2)}));
}

TEST(ClipboardRetentionTest, EqualTimesGoToTheSmallerIdentifierWhateverTheOrder) {
  auto small = UUID::parse("9FFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF").value();
  auto large = UUID::parse("A0000000-0000-0000-0000-000000000000").value();
  auto middle = UUID::parse("9FFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFE").value();
  Entries entries = {{large, now - 60}, {small, now - 60}, {middle, now - 60}, {id(1), now}};
  // std::next_permutation visits all 24 orders only when it starts from the sorted one, and it
  // must use the same comparison.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
  do {
    // id(1) is newest and takes the first place; of the three that tie, middle is the smallest and
    // takes the second. With 3 places small stays too.
    EXPECT_EQ(ClipboardRetention::identifiersToDelete(entries, now, 30, 2, Calendar::utc()),
              (Identifiers{small, large}));
    EXPECT_EQ(ClipboardRetention::identifiersToDelete(entries, now, 30, 3, Calendar::utc()), (Identifiers{large}));
  } while (std::next_permutation(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.id < b.id; }));
}

// operator< on identifiers must agree with comparing their text: hyphens sit at fixed places, and
// in ASCII 9 comes before A just as it does in value.
TEST(ClipboardRetentionTest, ByteOrderOfIdentifiersIsTheOrderOfTheirText) {
  std::mt19937_64 random(7);
  std::vector<UUID> ids;
  for (int i = 0; i < 2000; ++i) ids.push_back(UUID::random());
  // Neighbours that differ in one nibble, across the digit-letter boundary, at every position.
  for (std::size_t position = 0; position < 16; ++position) {
    // 0x00 yields the same identifier at all 16 positions, so equal pairs can occur too.
    for (int value : {0x09, 0x0A, 0x90, 0xA0, 0x99, 0x9A, 0xA9, 0xFF, 0x00}) {
      UUID::Bytes bytes{};
      bytes[position] = static_cast<std::uint8_t>(value);
      ids.push_back(UUID(bytes));
    }
  }
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const UUID& a = ids[i];
    // The modulo brings any sum, even one that wrapped around, back into the list. The seeded
    // generator picks only the partner; UUID::random() is not given it.
    const UUID& b = ids[(i * 7919 + random()) % ids.size()];
    ASSERT_EQ(a < b, a.uuidString() < b.uuidString()) << a.uuidString() << " vs " << b.uuidString();
    ASSERT_EQ(a == b, a.uuidString() == b.uuidString());
  }
  std::vector<UUID> byBytes = ids, byText = ids;
  std::ranges::sort(byBytes);
  std::ranges::sort(byText, [](const UUID& a, const UUID& b) { return a.uuidString() < b.uuidString(); });
  EXPECT_EQ(byBytes, byText);
}

TEST(ClipboardRetentionTest, TheResultDoesNotDependOnTheInputOrder) {
  std::mt19937_64 random(42);
  Entries entries;
  // 40 days times 3 seconds allow at most 120 distinct times for 300 entries.
  for (int i = 0; i < 300; ++i) {
    // Few distinct times, so that many entries tie.
    PointInTime createdAt = now - 86400.0 * static_cast<double>(random() % 40) - static_cast<double>(random() % 3);
    entries.push_back({UUID::random(), createdAt, random() % 5 == 0});
  }
  auto calendar = zone("Europe/Berlin");
  auto expected = ClipboardRetention::identifiersToDelete(entries, now, 30, 100, calendar);
  std::size_t unpinned = std::ranges::count(entries, false, &ClipboardRetentionEntry::isPinned);
  std::size_t young = std::ranges::count_if(entries, [&](const auto& entry) {
    return !entry.isPinned && entry.createdAt >= *calendar.addingDays(-30, now);
  });
  // The next line needs this: with more than 100 young unpinned entries, exactly 100 survive.
  // Given 240 unpinned, 180 of them young, 60 would go by age and 80 by count, which is 240 - 100.
  ASSERT_GT(young, 100u);
  EXPECT_EQ(expected.size(), unpinned - 100);
  for (int round = 0; round < 20; ++round) {
    std::ranges::shuffle(entries, random);
    EXPECT_EQ(ClipboardRetention::identifiersToDelete(entries, now, 30, 100, calendar), expected);
  }
}

// NaN compares false with every number, so a plain comparison of times would break the strict
// ordering that sorting requires. Here such entries rank as newest and are not too old, so the two
// with NaN fill both places.
TEST(ClipboardRetentionTest, ANaNCreationTimeKeepsTheOrderStrict) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Entries entries = {{id(1), now - 10}, {id(2), PointInTime(nan)}, {id(3), now - 20}, {id(4), PointInTime(nan)}};
  // Four rotations put each entry in front once and end at the starting order.
  for (int round = 0; round < 4; ++round) {
    std::ranges::rotate(entries, entries.begin() + 1);
    EXPECT_EQ(ClipboardRetention::identifiersToDelete(entries, now, 30, 2, Calendar::utc()),
              (Identifiers{id(1), id(3)}));
  }
}

}  // namespace
}  // namespace quiv
