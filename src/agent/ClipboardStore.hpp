// ClipboardStore: the clipboard history, kept in the task store's database file (its own
// tables, on the task store's connection and in its transactions, so with the same
// owner-only file and the same durability: every change is synced before it returns).
// Texts are stored as UTF-8, images as PNG bytes (in a table of their own, so that reading
// the list never touches them) with their pixel size.
//
//   agent::ClipboardStore clips(agent->store());
//   auto recorded = clips.record(entry, {});     // entry: a ClipboardEntry; images pass their bytes
//   auto shown = clips.entries("ab");            // newest first, texts containing "ab"
//   clips.setPinned(shown[0].id, true);
//
// Deduplication is by fingerprint: recording an item whose fingerprint is already stored
// moves that entry to the top (its creation time becomes the new one) instead of adding
// a second. The caller makes fingerprints (the desktop face: the SHA-256 of the library's
// deduplication data) and checks the payload rules; the store keeps what it is given.
//
// One thread at a time, the task store's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "agent/TaskStore.hpp"
#include "quiv/Calendar.hpp"
#include "quiv/ClipboardPayload.hpp"
#include "quiv/ClipboardRetention.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/UUID.hpp"

namespace quiv::agent {

// One history entry without its image bytes (imageData() reads them).
struct ClipboardEntry {
  UUID id;
  ClipboardKind kind = ClipboardKind::text;
  std::optional<std::string> text = std::nullopt;  // text entries
  std::int64_t pixelWidth = 0;      // image entries; 0 when the bytes are not a PNG
  std::int64_t pixelHeight = 0;
  std::int64_t imageByteCount = 0;
  std::string fingerprint;
  std::string sourceName;
  std::optional<std::string> sourceBundleID = std::nullopt;
  PointInTime createdAt;
  bool isPinned = false;

  friend bool operator==(const ClipboardEntry&, const ClipboardEntry&) = default;
};

// An entry with its image bytes, as an export carries it.
struct ClipboardEntryWithImage {
  ClipboardEntry entry;
  std::optional<ByteBuffer> imageData;
};

class ClipboardStore {
 public:
  // The version of the clipboard tables, kept in the table schema_parts under "clipboard"
  // (the file's user_version belongs to the task store).
  static constexpr int schemaVersion = 1;

  struct Recorded {
    UUID id;
    bool isNew;  // false: an entry with the same fingerprint moved to the top
  };

  // Creates the clipboard tables in the store's file when they are missing. Throws
  // TaskStoreError when the database fails or holds a newer clipboard schema.
  explicit ClipboardStore(TaskStore& store);

  // The task store whose file and connection this history uses.
  [[nodiscard]] TaskStore& taskStore() const { return store_; }

  // Every operation throws TaskStoreError when the database fails.

  // Adds `entry` (its id, createdAt and isPinned are taken as given) with `imageData` for an
  // image, or, when an entry with its fingerprint exists, moves that one to the top with
  // entry.createdAt. One transaction.
  Recorded record(const ClipboardEntry& entry, std::span<const std::uint8_t> imageData);

  // Newest first (ties by id). With a search text, only text entries that contain it
  // (ASCII letters in either case); an empty search shows everything.
  std::vector<ClipboardEntry> entries(std::string_view search = {});
  std::optional<ClipboardEntry> entry(const UUID& id);
  std::optional<ByteBuffer> imageData(const UUID& id);
  std::int64_t count();

  // False for an unknown id.
  bool setPinned(const UUID& id, bool pinned);
  bool remove(const UUID& id);

  // Applies ClipboardRetention to the whole history in one transaction: unpinned entries
  // older than retentionDays calendar days or beyond the newest maximumUnpinned go.
  // Answers how many went.
  std::int64_t applyRetention(PointInTime now, std::int64_t retentionDays, std::int64_t maximumUnpinned,
                              const Calendar& calendar);

  // Every entry with its image bytes, oldest first (the order of an export).
  std::vector<ClipboardEntryWithImage> allEntries();
  bool isEmpty();
  // Adds the entries as they are, without deduplication, all or nothing (inside the
  // caller's transaction when there is one). Throws TaskStoreError for a repeated id.
  void importAll(const std::vector<ClipboardEntryWithImage>& entries);

 private:
  class Statement;

  // Inserts the entry and, for an image, its bytes; inside the caller's transaction.
  void insert(const ClipboardEntry& entry, std::span<const std::uint8_t> imageData);

  TaskStore& store_;
};

// The pixel size in a PNG's header; nothing when the bytes do not start like a PNG.
struct PixelSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};
std::optional<PixelSize> pngPixelSize(std::span<const std::uint8_t> bytes);

}  // namespace quiv::agent
