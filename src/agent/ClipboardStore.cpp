/*
 * Keeps the clipboard history in two tables on the task store's connection. The constructor brings
 * those tables to the current version, so the other methods can rely on them. They run their SQL
 * through Statement, which prepares, binds, steps and finalizes, and turns SQLite errors into
 * TaskStoreError with the name of the operation. record() and importAll() share insert(), which
 * needs an open transaction because an image takes several writes. Pruning leaves the choice of
 * entries to ClipboardRetention and only deletes them here.
 */
#include "agent/ClipboardStore.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <string>

namespace quiv::agent {
namespace {

// Migration step i brings the clipboard tables from version i to version i + 1.
constexpr std::array<const char*, ClipboardStore::schemaVersion> migrations = {
    R"(
CREATE TABLE clipboard_items (
  id TEXT NOT NULL PRIMARY KEY,
  kind TEXT NOT NULL,
  text TEXT,
  pixel_width INTEGER NOT NULL DEFAULT 0,
  pixel_height INTEGER NOT NULL DEFAULT 0,
  image_byte_count INTEGER NOT NULL DEFAULT 0,
  fingerprint TEXT NOT NULL,
  source_name TEXT NOT NULL,
  source_bundle_id TEXT,
  created_at REAL NOT NULL,
  is_pinned INTEGER NOT NULL DEFAULT 0 CHECK (is_pinned IN (0, 1))
) STRICT;
CREATE INDEX clipboard_items_by_time ON clipboard_items (created_at DESC, id);
CREATE INDEX clipboard_items_by_fingerprint ON clipboard_items (fingerprint);
-- Image bytes apart, so that reading the list never touches them.
CREATE TABLE clipboard_images (
  item_id TEXT NOT NULL PRIMARY KEY REFERENCES clipboard_items (id) ON DELETE CASCADE,
  data BLOB NOT NULL
) STRICT;
)",
};

// IF NOT EXISTS matters because every pass of the migration loop runs this again.
constexpr const char* createParts =
    "CREATE TABLE IF NOT EXISTS schema_parts (name TEXT NOT NULL PRIMARY KEY, version INTEGER NOT NULL) STRICT";
constexpr const char* selectPartsTable = "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = 'schema_parts'";
constexpr const char* selectPartVersion = "SELECT version FROM schema_parts WHERE name = 'clipboard'";
// The name is the primary key, so a later step replaces the clipboard row instead of adding a
// second one.
constexpr const char* setPartVersion = "INSERT OR REPLACE INTO schema_parts (name, version) VALUES ('clipboard', ?1)";

// The columns of a ClipboardEntry, in its field order.
#define QUIV_ENTRY_COLUMNS                                                                         \
  "id, kind, text, pixel_width, pixel_height, image_byte_count, fingerprint, source_name, " \
  "source_bundle_id, created_at, is_pinned"
// The id breaks ties between equal times, which keeps the order stable; the index on (created_at
// DESC, id) has the same order.
constexpr const char* selectEntries =
    "SELECT " QUIV_ENTRY_COLUMNS " FROM clipboard_items ORDER BY created_at DESC, id";
constexpr const char* selectMatching =
    "SELECT " QUIV_ENTRY_COLUMNS " FROM clipboard_items WHERE kind = 'text' AND text LIKE ?1 ESCAPE '\\' "
    "ORDER BY created_at DESC, id";
constexpr const char* selectEntry = "SELECT " QUIV_ENTRY_COLUMNS " FROM clipboard_items WHERE id = ?1";
// The LEFT JOIN keeps text entries, which have no image row and so read NULL as data. The entry
// columns take positions 0 to 10, which puts data at 11.
constexpr const char* selectAll =
    "SELECT " QUIV_ENTRY_COLUMNS ", data FROM clipboard_items LEFT JOIN clipboard_images ON item_id = id "
    "ORDER BY created_at, id";
#undef QUIV_ENTRY_COLUMNS
// importAll does not deduplicate, so several rows may share a fingerprint; one of them is enough.
constexpr const char* selectByFingerprint = "SELECT id FROM clipboard_items WHERE fingerprint = ?1 LIMIT 1";
// The list is ordered by created_at, so a new time is all it takes to move an entry.
constexpr const char* moveToTop = "UPDATE clipboard_items SET created_at = ?2 WHERE id = ?1";
constexpr const char* insertEntry =
    "INSERT INTO clipboard_items (id, kind, text, pixel_width, pixel_height, image_byte_count, fingerprint, "
    "source_name, source_bundle_id, created_at, is_pinned) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
// The bytes are written into the row's place afterwards (sqlite3_blob_write), straight
// from the caller's buffer: binding them would copy them once more into a record.
constexpr const char* insertImage = "INSERT INTO clipboard_images (item_id, data) VALUES (?1, zeroblob(?2))";
constexpr const char* selectImage = "SELECT data FROM clipboard_images WHERE item_id = ?1";
constexpr const char* selectCount = "SELECT count(*) FROM clipboard_items";
constexpr const char* updatePinned = "UPDATE clipboard_items SET is_pinned = ?2 WHERE id = ?1";
// The image row goes with its entry through ON DELETE CASCADE, which SQLite carries out only while
// foreign keys are enabled on the connection.
constexpr const char* deleteEntry = "DELETE FROM clipboard_items WHERE id = ?1";
constexpr const char* selectRetention = "SELECT id, created_at, is_pinned FROM clipboard_items";

// `text` as a LIKE pattern that matches it anywhere, with the pattern characters escaped.
std::string containsPattern(std::string_view text) {
  // For example, 5%_a becomes %5\%\_a%: the outer signs match anything, the inner ones stand for
  // themselves. The backslash must be escaped too, or it would act on the character after it.
  std::string pattern = "%";
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  return pattern + "%";
}

}  // namespace

// One statement on the store's connection: binds ?1, ?2, … in order and steps through the
// rows; finalized when it goes.
class ClipboardStore::Statement {
 public:
  // The operation name is kept as a view, so it must outlive the statement; callers pass literals
  // or constexpr views. The bound values may be temporaries, since text is copied when bound.
  template <class... Values>
  Statement(sqlite3* db, const char* sql, std::string_view operation, const Values&... values)
      : db_(db), operation_(operation) {
    int prepared = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    if (prepared != SQLITE_OK) fail(prepared);
    // The comma fold runs from left to right, so the first value gets index 1. SQLite counts
    // parameters from 1 but result columns from 0.
    int index = 0;
    (bind(++index, values), ...);
  }
  // The result of finalize is ignored because it only repeats a step's error, which next() has
  // already thrown.
  ~Statement() { sqlite3_finalize(statement_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // True means a row is ready for the column readers. After false, do not call this again: SQLite
  // would start the statement over.
  bool next() {
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) fail(result);
    return false;
  }
  void run() {
    while (next()) {
    }
  }

  [[nodiscard]] bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  [[nodiscard]] std::string text(int column) const {
    // The text is fetched before its size because fetching may convert the value, and the size
    // must be that of the converted form.
    const auto* data = sqlite3_column_text(statement_, column);
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    // SQL NULL also has size 0, with a null pointer as data, so it reads as an empty string. Use
    // optionalText where the difference matters.
    return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
  }
  [[nodiscard]] std::optional<std::string> optionalText(int column) const {
    if (isNull(column)) return std::nullopt;
    return text(column);
  }
  [[nodiscard]] std::optional<ByteBuffer> optionalBytes(int column) const {
    // The type is asked first, since SQLite leaves it undefined once a value has been converted.
    if (isNull(column)) return std::nullopt;
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(statement_, column));
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    // SQLite gives a null pointer for an empty blob, so size 0 yields an empty buffer, distinct
    // from the nullopt for NULL.
    return size == 0 ? ByteBuffer() : ByteBuffer(data, data + size);
  }
  [[nodiscard]] std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  [[nodiscard]] PointInTime time(int column) const { return PointInTime(sqlite3_column_double(statement_, column)); }
  [[nodiscard]] UUID uuid(int column) const {
    std::string stored = text(column);
    auto id = UUID::parse(stored);
    if (!id) throw TaskStoreError(std::string(operation_), "the stored id \"" + stored + "\" is not a UUID");
    return *id;
  }

  // Reads by position, so it fits only queries that start with QUIV_ENTRY_COLUMNS, and the
  // initializer must follow the member order of ClipboardEntry. An unknown kind or a malformed id
  // throws rather than being skipped.
  [[nodiscard]] ClipboardEntry entry() const {
    std::string kind = text(1);
    auto parsed = fromRawValue<ClipboardKind>(kind);
    if (!parsed) throw TaskStoreError(std::string(operation_), "the stored kind \"" + kind + "\" is unknown");
    return ClipboardEntry{uuid(0),         *parsed, optionalText(2),  integer(3), integer(4), integer(5),
                          text(6),         text(7), optionalText(8),  time(9),    integer(10) != 0};
  }

 private:
  [[noreturn]] void fail(int result) const {
    // sqlite3_errmsg describes the connection's latest call, so fail() must directly follow the
    // call that failed.
    throw TaskStoreError(std::string(operation_), sqlite3_errmsg(db_), result);
  }
  void check(int result) const {
    if (result != SQLITE_OK) fail(result);
  }
  void bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once. The UUID overload needs this, because
    // its string is gone when bind returns.
    check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  }
  void bind(int index, const std::string& text) { bind(index, std::string_view(text)); }
  // Deleted because a char pointer would otherwise prefer the built-in conversion to bool and be
  // stored as 1.
  void bind(int index, const char* text) = delete;
  void bind(int index, const UUID& id) { bind(index, id.uuidString()); }
  void bind(int index, PointInTime time) { check(sqlite3_bind_double(statement_, index, time.secondsSince1970())); }
  void bind(int index, bool value) { check(sqlite3_bind_int(statement_, index, value ? 1 : 0)); }
  // Callers cast sizes to std::int64_t, since another integer type would be ambiguous between this
  // overload and the bool one.
  void bind(int index, std::int64_t value) { check(sqlite3_bind_int64(statement_, index, value)); }
  template <class Value>
  void bind(int index, const std::optional<Value>& value) {
    if (!value) return check(sqlite3_bind_null(statement_, index));
    bind(index, *value);
  }

  sqlite3* db_;
  std::string_view operation_;
  sqlite3_stmt* statement_ = nullptr;
};

ClipboardStore::ClipboardStore(TaskStore& store) : store_(store) {
  constexpr std::string_view operation = "open the clipboard history";
  sqlite3* db = store_.database();
  // A file without schema_parts and one without a clipboard row both count as version 0. The table
  // is looked up first because preparing a query on a missing table fails.
  auto version = [&]() -> std::int64_t {
    Statement exists(db, selectPartsTable, operation);
    if (!exists.next()) return 0;
    Statement query(db, selectPartVersion, operation);
    return query.next() ? query.integer(0) : 0;
  };
  // Up to date: read only, so that opening costs no write (the desktop face opens it
  // again whenever the task store was reopened).
  if (version() == schemaVersion) return;
  // Each pass applies one step in its own transaction. From version 0, the first pass runs
  // migrations[0] and stores 1; the second finds 1 and returns.
  while (true) {
    TaskStore::Transaction transaction(store_);
    Statement(db, createParts, operation).run();
    // Read again inside the transaction, since another process may have migrated the file after
    // the first check.
    auto current = version();
    if (current > schemaVersion) {
      throw TaskStoreError(std::string(operation), "its schema version " + std::to_string(current) +
                                                       " is newer than this program's " +
                                                       std::to_string(schemaVersion));
    }
    // Leaving without commit loses nothing: a stored version means that schema_parts already
    // existed, so this pass changed nothing.
    if (current == schemaVersion) return;
    char* message = nullptr;
    // sqlite3_exec is used because a step holds several SQL statements, while a Statement compiles
    // only the first one in its text.
    if (sqlite3_exec(db, migrations[static_cast<std::size_t>(current)], nullptr, nullptr, &message) != SQLITE_OK) {
      // The message belongs to SQLite, so it is copied before it is freed and the exception
      // thrown.
      std::string text = message ? message : "migration failed";
      sqlite3_free(message);
      throw TaskStoreError(std::string(operation), text);
    }
    // The version is written in the same transaction as the tables, so the two cannot disagree
    // after a failure.
    Statement(db, setPartVersion, operation, current + 1).run();
    transaction.commit();
  }
}

ClipboardStore::Recorded ClipboardStore::record(const ClipboardEntry& entry, std::span<const std::uint8_t> imageData) {
  constexpr std::string_view operation = "record a clipboard item";
  sqlite3* db = store_.database();
  TaskStore::Transaction transaction(store_);
  std::optional<UUID> existing;
  {
    // The inner block finalizes the query before anything is written or committed.
    Statement query(db, selectByFingerprint, operation, entry.fingerprint);
    if (query.next()) existing = query.uuid(0);
  }
  if (existing) {
    // Only the time changes. The stored entry keeps its id, source and pin, and the caller gets
    // that id back, not the one it passed in.
    Statement(db, moveToTop, operation, *existing, entry.createdAt).run();
    transaction.commit();
    return {*existing, false};
  }
  insert(entry, imageData);
  transaction.commit();
  return {entry.id, true};
}

// An image is stored in three steps: the entry row, a zero-filled image row of the right size,
// then the bytes. A failure in between would leave a partial item, so the caller's transaction has
// to undo it.
void ClipboardStore::insert(const ClipboardEntry& entry, std::span<const std::uint8_t> imageData) {
  constexpr std::string_view operation = "store a clipboard item";
  sqlite3* db = store_.database();
  const bool isImage = entry.kind == ClipboardKind::image;
  // The kind decides what is kept: an image loses any text, and a text gets a byte count of 0. The
  // count comes from imageData, not from entry.imageByteCount.
  Statement(db, insertEntry, operation, entry.id, rawValue(entry.kind), isImage ? std::optional<std::string>() : entry.text,
            entry.pixelWidth, entry.pixelHeight, isImage ? static_cast<std::int64_t>(imageData.size()) : std::int64_t{0},
            entry.fingerprint, entry.sourceName, entry.sourceBundleID, entry.createdAt, entry.isPinned)
      .run();
  if (!isImage) return;
  Statement(db, insertImage, operation, entry.id, static_cast<std::int64_t>(imageData.size())).run();
  sqlite3_blob* blob = nullptr;
  // The row id must be that of the image row just inserted, so no other insert may come between.
  // The table has one although its key is text. The 1 opens the blob for writing.
  int result = sqlite3_blob_open(db, "main", "clipboard_images", "data", sqlite3_last_insert_rowid(db), 1, &blob);
  if (result == SQLITE_OK && !imageData.empty())
    result = sqlite3_blob_write(blob, imageData.data(), static_cast<int>(imageData.size()), 0);
  // The blob is closed after a failed write too, and closing a null handle does nothing. Closing
  // can itself report an error, which counts only if no earlier one did.
  const int closed = sqlite3_blob_close(blob);
  if (result == SQLITE_OK) result = closed;
  if (result != SQLITE_OK) throw TaskStoreError(std::string(operation), sqlite3_errmsg(db), result);
}

std::vector<ClipboardEntry> ClipboardStore::entries(std::string_view search) {
  constexpr std::string_view operation = "read the clipboard history";
  std::vector<ClipboardEntry> result;
  auto collect = [&](Statement& query) {
    while (query.next()) result.push_back(query.entry());
  };
  // An empty search needs its own query: the pattern %% would match every text, but the other
  // query leaves out images.
  if (search.empty()) {
    Statement query(store_.database(), selectEntries, operation);
    collect(query);
  } else {
    Statement query(store_.database(), selectMatching, operation, containsPattern(search));
    collect(query);
  }
  return result;
}

std::optional<ClipboardEntry> ClipboardStore::entry(const UUID& id) {
  Statement query(store_.database(), selectEntry, "read a clipboard item", id);
  if (!query.next()) return std::nullopt;
  return query.entry();
}

// Nothing comes back for an unknown id and also for a text entry, since neither has an image row;
// an image stored without bytes gives an empty buffer.
std::optional<ByteBuffer> ClipboardStore::imageData(const UUID& id) {
  Statement query(store_.database(), selectImage, "read a clipboard image", id);
  if (!query.next()) return std::nullopt;
  return query.optionalBytes(0);
}

std::int64_t ClipboardStore::count() {
  Statement query(store_.database(), selectCount, "count the clipboard history");
  return query.next() ? query.integer(0) : 0;
}

bool ClipboardStore::setPinned(const UUID& id, bool pinned) {
  Statement(store_.database(), updatePinned, "pin a clipboard item", id, pinned).run();
  // SQLite counts the rows an UPDATE matched, even if the value stays the same, so pinning an
  // already pinned entry still answers true.
  return sqlite3_changes64(store_.database()) > 0;
}

bool ClipboardStore::remove(const UUID& id) {
  Statement(store_.database(), deleteEntry, "delete a clipboard item", id).run();
  // Rows removed by a cascade are not counted, so this reflects the entry itself.
  return sqlite3_changes64(store_.database()) > 0;
}

std::int64_t ClipboardStore::applyRetention(PointInTime now, std::int64_t retentionDays, std::int64_t maximumUnpinned,
                                            const Calendar& calendar) {
  constexpr std::string_view operation = "prune the clipboard history";
  sqlite3* db = store_.database();
  // Reading and deleting share one transaction, so the choice is made on the same rows that are
  // then deleted.
  TaskStore::Transaction transaction(store_);
  // The list holds only id, time and pin, which is what the retention rule needs, and is complete
  // before the first delete.
  std::vector<ClipboardRetentionEntry> all;
  {
    Statement query(db, selectRetention, operation);
    while (query.next()) all.push_back({query.uuid(0), query.time(1), query.integer(2) != 0});
  }
  auto doomed = ClipboardRetention::identifiersToDelete(all, now, retentionDays, maximumUnpinned, calendar);
  for (const auto& id : doomed) Statement(db, deleteEntry, operation, id).run();
  transaction.commit();
  return static_cast<std::int64_t>(doomed.size());
}

std::vector<ClipboardEntryWithImage> ClipboardStore::allEntries() {
  std::vector<ClipboardEntryWithImage> result;
  Statement query(store_.database(), selectAll, "read the clipboard history");
  while (query.next()) result.push_back({query.entry(), query.optionalBytes(11)});
  return result;
}

bool ClipboardStore::isEmpty() { return count() == 0; }

void ClipboardStore::importAll(const std::vector<ClipboardEntryWithImage>& entries) {
  // Opened here so that a direct call is also all or nothing; insert() starts no transaction of
  // its own.
  TaskStore::Transaction transaction(store_);
  for (const auto& [entry, image] : entries) {
    auto imported = entry;
    if (image) imported.imageByteCount = static_cast<std::int64_t>(image->size());
    // A missing image becomes an empty span, which insert() ignores for a text.
    insert(imported, image ? std::span<const std::uint8_t>(*image) : std::span<const std::uint8_t>());
  }
  transaction.commit();
}

std::optional<PixelSize> pngPixelSize(std::span<const std::uint8_t> bytes) {
  // Signature (8 bytes), then the IHDR chunk: length (4), "IHDR" (4), width and height
  // as big-endian 32-bit numbers.
  static constexpr std::array<std::uint8_t, 16> start = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                                         0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  // The 24 bytes are the 16 compared here plus 4 each for width and height, so the reads below
  // stay in range.
  if (bytes.size() < 24 || !std::equal(start.begin(), start.end(), bytes.begin())) return std::nullopt;
  auto number = [&](std::size_t at) {
    // Each byte is widened to 64 bits before the shift, so a high top bit cannot make the number
    // negative. For example, 00 00 02 80 gives 512 + 128 = 640.
    return (std::int64_t{bytes[at]} << 24) | (std::int64_t{bytes[at + 1]} << 16) | (std::int64_t{bytes[at + 2]} << 8) |
           std::int64_t{bytes[at + 3]};
  };
  return PixelSize{number(16), number(20)};
}

}  // namespace quiv::agent
