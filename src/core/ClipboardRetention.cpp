#include "quiv/ClipboardRetention.hpp"

#include <algorithm>
#include <compare>
#include <vector>

namespace quiv::ClipboardRetention {

std::unordered_set<UUID> identifiersToDelete(std::span<const ClipboardRetentionEntry> entries, PointInTime now,
                                             std::int64_t retentionDays, std::int64_t maximumUnpinned,
                                             const Calendar& calendar) {
  PointInTime cutoff =
      calendar.addingDays(-std::max<std::int64_t>(retentionDays, 0), now).value_or(PointInTime::distantPast());

  std::vector<ClipboardRetentionEntry> unpinned;
  unpinned.reserve(entries.size());
  std::ranges::copy_if(entries, std::back_inserter(unpinned), [](const auto& entry) { return !entry.isPinned; });

  // Newest first; equal times go to the smaller identifier text. Comparing the sixteen
  // bytes in order gives the order of the upper-case canonical text (each byte is two
  // hexadecimal digits, "0"-"9" before "A"-"F", hyphens at fixed places), so no text is
  // made. weak_order keeps the order strict even for a NaN time, which a corrupt record
  // could carry.
  std::ranges::stable_sort(unpinned, [](const auto& a, const auto& b) {
    auto byTime = std::weak_order(b.createdAt.secondsSince1970(), a.createdAt.secondsSince1970());
    if (byTime != 0) return byTime < 0;
    return a.id < b.id;
  });

  // The walk: an entry goes when it is too old or the count is full; otherwise it stays
  // and counts. It runs twice, to size the result before filling it, which costs far
  // less than letting the set grow.
  auto forEachDoomed = [&](auto visit) {
    std::int64_t retained = 0;
    for (const auto& entry : unpinned) {
      if (entry.createdAt < cutoff || retained >= maximumUnpinned) {
        visit(entry.id);
        continue;
      }
      ++retained;
    }
  };
  std::size_t count = 0;
  forEachDoomed([&](const UUID&) { ++count; });
  std::unordered_set<UUID> doomed(count);
  forEachDoomed([&](const UUID& id) { doomed.insert(id); });
  return doomed;
}

}  // namespace quiv::ClipboardRetention
