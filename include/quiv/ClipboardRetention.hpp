// ClipboardRetention: which clipboard history entries to delete. Unpinned entries older
// than a number of calendar days go, and so do those beyond a maximum count, counted
// from the newest; pinned entries never go and never count.
//
//   std::vector<quiv::ClipboardRetentionEntry> entries = ...;
//   auto doomed = quiv::ClipboardRetention::identifiersToDelete(
//       entries, quiv::PointInTime::now(), 30, 200, quiv::Calendar::gregorian("Europe/Berlin").value());
#pragma once

#include "quiv/Config.hpp"

#include "quiv/Calendar.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/UUID.hpp"

#include <cstdint>
#include <span>
#include <unordered_set>

namespace quiv {

// One history entry as the retention rule sees it.
struct QUIV_EXPORT ClipboardRetentionEntry {
  UUID id;
  PointInTime createdAt;
  bool isPinned = false;

  friend bool operator==(const ClipboardRetentionEntry&, const ClipboardRetentionEntry&) = default;
};

namespace ClipboardRetention {

// The identifiers of the entries to delete. The cutoff is `now` moved back by
// max(retentionDays, 0) calendar days in the calendar's time zone (the distant past when
// the calendar cannot compute it). The unpinned entries created at or after the cutoff,
// newest first, stay up to maximumUnpinned of them; ties in creation time go to the
// smaller identifier. Every other unpinned entry is deleted.
QUIV_EXPORT std::unordered_set<UUID> identifiersToDelete(std::span<const ClipboardRetentionEntry> entries, PointInTime now,
                                             std::int64_t retentionDays, std::int64_t maximumUnpinned,
                                             const Calendar& calendar);

}  // namespace ClipboardRetention
}  // namespace quiv
