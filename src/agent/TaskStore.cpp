/*
 * Keeps tasks, custom categories and recorded command responses in one SQLite database in
 * write-ahead-log mode. Construction runs in a fixed order: make the files owner-only, open the
 * connection, set its limits and log mode, then migrate the schema, so the other methods can rely
 * on current tables. Reads and writes of the contents go through Query, which borrows a statement
 * cached by its SQL text and resets it when it goes out of scope, and Transaction groups several
 * of them into one commit. Failed statements surface as TaskStoreError with the operation's name,
 * the message and the result code. Copies are written through a second connection, independent of
 * the cached statements.
 */
#include "agent/TaskStore.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>
#include <system_error>

#include "agent/TaskListQuery.h"

namespace quiv::agent {
namespace {

namespace fs = std::filesystem;

// Migration step i brings the schema from version i to version i + 1.
constexpr std::array<const char*, TaskStore::schemaVersion> migrations = {
    R"(
CREATE TABLE tasks (
  id TEXT NOT NULL PRIMARY KEY,
  title TEXT NOT NULL,
  note TEXT NOT NULL,
  category_raw TEXT NOT NULL,
  created_at REAL NOT NULL,
  due_at REAL,
  completed_at REAL,
  is_starred INTEGER NOT NULL DEFAULT 0 CHECK (is_starred IN (0, 1))
) STRICT;
CREATE TABLE custom_categories (
  id TEXT NOT NULL PRIMARY KEY,
  name TEXT NOT NULL,
  created_at REAL NOT NULL
) STRICT;
CREATE TABLE processed_commands (
  command_id TEXT NOT NULL PRIMARY KEY,
  response BLOB NOT NULL,
  processed_at REAL NOT NULL
) STRICT;
CREATE INDEX processed_commands_by_time ON processed_commands (processed_at);
)",
    // The list read in order from an index instead of sorted for every request.
    QUIV_SQL_LIST_ORDER_INDEX,
};

// The columns of a StoredTask come in its field order.
constexpr std::string_view selectTask = QUIV_SQL_SELECT_TASKS "WHERE t.id = ?1";
constexpr std::string_view selectListed = QUIV_SQL_SELECT_LISTED;
constexpr std::string_view selectAll = QUIV_SQL_SELECT_TASKS "ORDER BY t.created_at, t.id";

// The parameter order is shared by addTask and importAll, which bind by position; a new column has
// to change all three.
constexpr std::string_view insertTask =
    "INSERT INTO tasks (id, title, note, category_raw, created_at, due_at, completed_at, is_starred) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)";
// The IS NULL test keeps the first completion time when a task is completed twice.
constexpr std::string_view completeOpenTask =
    "UPDATE tasks SET completed_at = ?2 WHERE id = ?1 AND completed_at IS NULL";
// NULL in ?2 to ?5 means "leave as it is", so a due time cannot be cleared through ?5; ?6 does
// that and wins over ?5. An empty string is not NULL and is stored.
constexpr std::string_view updateGivenFields =
    "UPDATE tasks SET title = coalesce(?2, title), note = coalesce(?3, note), "
    "category_raw = coalesce(?4, category_raw), due_at = CASE WHEN ?6 THEN NULL ELSE coalesce(?5, due_at) END "
    "WHERE id = ?1";
constexpr std::string_view insertCategory = "INSERT INTO custom_categories (id, name, created_at) VALUES (?1, ?2, ?3)";
constexpr std::string_view renameCategory = "UPDATE custom_categories SET name = ?2 WHERE id = ?1";
constexpr std::string_view selectCategories =
    "SELECT id, name, created_at FROM custom_categories ORDER BY created_at, id";
constexpr std::string_view selectEmpty =
    "SELECT NOT EXISTS (SELECT 1 FROM tasks) AND NOT EXISTS (SELECT 1 FROM custom_categories)";
constexpr std::string_view selectResponse = "SELECT response FROM processed_commands WHERE command_id = ?1";
constexpr std::string_view insertResponse =
    "INSERT INTO processed_commands (command_id, response, processed_at) VALUES (?1, ?2, ?3)";
constexpr std::string_view deleteResponses = "DELETE FROM processed_commands WHERE processed_at < ?1";
constexpr std::string_view selectUserVersion = "PRAGMA user_version";
constexpr std::string_view setJournalMode = "PRAGMA journal_mode = WAL";
constexpr std::string_view quickCheck = "PRAGMA quick_check(3)";
// Takes the write lock at the start, so waiting for another writer happens here and not between a
// read and the write that depends on it.
constexpr std::string_view beginImmediate = "BEGIN IMMEDIATE";
constexpr std::string_view commitTransaction = "COMMIT";
constexpr std::string_view beginSavepoint = "SAVEPOINT nested";
constexpr std::string_view releaseSavepoint = "RELEASE nested";

// A response is bytes, stored as a BLOB.
struct Blob {
  // The separate type selects the BLOB overload of bind; plain text would be refused by the BLOB
  // column of a STRICT table.
  std::string_view bytes;
};

std::string systemMessage(int error) { return std::system_category().message(error); }

// With SQLITE_OPEN_NOFOLLOW SQLite refuses a symbolic link anywhere in the path. Resolving
// the directories first leaves only a link at the file itself to be refused.
fs::path withCanonicalDirectory(const fs::path& path, const std::string& operation) {
  std::error_code error;
  // For /data/Tasks.sqlite with /data linked to /mnt/d this gives /mnt/d. A bare file name has no
  // parent, so the current directory stands in; a directory that does not exist is an error.
  fs::path directory = fs::canonical(path.has_parent_path() ? path.parent_path() : fs::path("."), error);
  if (error) throw TaskStoreError(operation, error.message());
  return directory / path.filename();
}

// A log that only grows would keep the largest burst of changes on disk for good.
void limitWriteAheadLog(sqlite3* db, const std::string& operation) {
  const std::string limits = "PRAGMA journal_size_limit = " + std::to_string(TaskStore::walSizeLimit) +
                             "; PRAGMA wal_autocheckpoint = " + std::to_string(TaskStore::walCheckpointPages);
  if (int result = sqlite3_exec(db, limits.c_str(), nullptr, nullptr, nullptr); result != SQLITE_OK)
    throw TaskStoreError(operation, sqlite3_errmsg(db), result);
}

void syncDirectory(const fs::path& path, const std::string& operation) {
  int directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) throw TaskStoreError(operation, systemMessage(errno));
  int synced = ::fsync(directory);
  int syncError = errno;
  ::close(directory);
  if (synced != 0) throw TaskStoreError(operation, systemMessage(syncError));
}

// Takes group and other access away from an existing file; a missing file, a symbolic
// link or anything else than a regular file is left alone.
void restrictToOwner(const fs::path& path, const std::string& operation) {
  // O_NONBLOCK keeps the open from hanging on a named pipe. The test and the change below both use
  // this descriptor, so they concern the same file even if the path is renamed meanwhile.
  int file = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return;
  struct stat status{};
  // Mode 0644 has 0644 & 077 = 044 and is changed to 0600; 0600 gives 0 and is left alone, as is a
  // file of another kind.
  bool restricted = ::fstat(file, &status) == 0 &&
                    (!S_ISREG(status.st_mode) || (status.st_mode & 077) == 0 || ::fchmod(file, 0600) == 0);
  int error = errno;
  ::close(file);
  if (!restricted) throw TaskStoreError(operation, path.string() + ": " + systemMessage(error));
}

// Creates the database file owner-only and makes its name durable; SQLite gives the -wal
// and -shm files the database's mode. Files left from earlier are made owner-only too.
// A symbolic link at the path is left for SQLite to refuse.
void prepareOwnerOnlyFiles(const fs::path& path, const std::string& operation) {
  // O_EXCL tells a new file from an existing one: EEXIST is the normal case on later starts, and
  // also what a symbolic link gives.
  int created = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (created < 0 && errno != EEXIST) throw TaskStoreError(operation, systemMessage(errno));
  if (created >= 0) {
    ::close(created);
    syncDirectory(path.parent_path(), operation);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) restrictToOwner(path.string() + suffix, operation);
}

// Copies the open database `source` whole into a new owner-only file (SQLite's online
// backup, consistent even while others write), as a database of its own without a
// write-ahead log. Throws TaskStoreError and removes the file when anything fails.
void copyDatabase(sqlite3* source, const fs::path& file, const std::string& operation) {
  // Created here and not by SQLite so that it is owner-only from the first moment; an existing
  // file is refused, never overwritten.
  int created = ::open(file.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (created < 0) throw TaskStoreError(operation, systemMessage(errno));
  ::close(created);
  sqlite3* copy = nullptr;
  int result = sqlite3_open_v2(file.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  std::string message;
  if (result == SQLITE_OK) {
    sqlite3_backup* backup = sqlite3_backup_init(copy, "main", source, "main");
    if (backup == nullptr) {
      result = sqlite3_errcode(copy);
    } else {
      int stepped = sqlite3_backup_step(backup, -1);
      int finished = sqlite3_backup_finish(backup);
      // Finish does not report a step that met a busy or locked database, so the step's own code
      // goes first.
      result = stepped == SQLITE_DONE ? finished : stepped;
    }
  }
  // The copied header still says write-ahead log; this turns the copy into a single file that
  // needs no companions.
  if (result == SQLITE_OK) result = sqlite3_exec(copy, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) message = copy ? sqlite3_errmsg(copy) : sqlite3_errstr(result);
  sqlite3_close(copy);
  if (result != SQLITE_OK) {
    ::unlink(file.c_str());
    throw TaskStoreError(operation, message, result);
  }
}

}  // namespace

TaskStoreError::TaskStoreError(std::string operation, std::string message, int resultCode)
    : operation_(std::move(operation)), message_(std::move(message)), resultCode_(resultCode) {}

NewerSchemaError::NewerSchemaError(std::string operation, std::int64_t version)
    : TaskStoreError(std::move(operation), "its schema version " + std::to_string(version) +
                                                " is newer than this program's " +
                                                std::to_string(TaskStore::schemaVersion)),
      version_(version) {}

std::string TaskStoreError::errorDescription() const { return "cannot " + operation_ + ": " + message_; }

// sqlite3_close refuses while statements are unfinalized, so the cached ones have to be gone
// first.
void TaskStore::CloseDatabase::operator()(sqlite3* db) const { sqlite3_close(db); }

void TaskStore::FinalizeStatement::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

// One use of a cached statement: binds the values to ?1, ?2, … in order, steps through the
// rows and resets the statement at the end, which also ends its read of the database.
class TaskStore::Query {
 public:
  // Two live queries with the same SQL would share one statement and disturb each other, so a
  // Query should end before the same text is used again. The operation is held as a view and must
  // outlive the query.
  template <class... Values>
  Query(TaskStore& store, std::string_view sql, std::string_view operation, const Values&... values)
      : store_(store), operation_(operation), statement_(store.prepared(sql, operation)) {
    int index = 0;
    (bind(++index, values), ...);
  }
  ~Query() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  // Steps to the next row; false when there is none.
  bool next() {
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) store_.fail(operation_, result);
    return false;
  }
  void run() {
    while (next()) {
    }
  }

  [[nodiscard]] bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  // Text or BLOB, embedded NULs included.
  [[nodiscard]] std::string bytes(int column) const {
    // SQLite gives a null pointer for an empty value, hence the size test below; the blob is asked
    // for before its size so that no conversion comes between.
    const void* data = sqlite3_column_blob(statement_, column);
    auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement_, column));
    return size == 0 ? std::string() : std::string(static_cast<const char*>(data), size);
  }
  [[nodiscard]] std::optional<std::string> optionalText(int column) const {
    if (isNull(column)) return std::nullopt;
    return bytes(column);
  }
  [[nodiscard]] sqlite3_int64 integer(int column) const { return sqlite3_column_int64(statement_, column); }
  [[nodiscard]] PointInTime time(int column) const { return PointInTime(sqlite3_column_double(statement_, column)); }
  [[nodiscard]] std::optional<PointInTime> optionalTime(int column) const {
    if (isNull(column)) return std::nullopt;
    return time(column);
  }
  [[nodiscard]] UUID uuid(int column) const {
    std::string text = bytes(column);
    auto id = UUID::parse(text);
    if (!id) throw TaskStoreError(std::string(operation_), "the stored id \"" + text + "\" is not a UUID");
    return *id;
  }

  [[nodiscard]] StoredTask storedTask() const {
    // Indexes follow the column list of QUIV_SQL_SELECT_TASKS, from t.id at 0 to t.is_starred at
    // 8. Column 4 comes from the join and is null when the category is not a custom one or its row
    // is missing.
    return StoredTask{uuid(0), bytes(1),        bytes(2),        bytes(3),       optionalText(4),
                      time(5), optionalTime(6), optionalTime(7), integer(8) != 0};
  }

 private:
  void check(int result) const {
    if (result != SQLITE_OK) store_.fail(operation_, result);
  }
  void bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which matters for the UUID overload: its
    // string is gone before the statement is stepped.
    check(sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
  }
  void bind(int index, const std::string& text) { bind(index, std::string_view(text)); }
  void bind(int index, const char* text) = delete;  // would otherwise be taken as a bool
  void bind(int index, Blob blob) {
    check(sqlite3_bind_blob64(statement_, index, blob.bytes.data(), blob.bytes.size(), SQLITE_TRANSIENT));
  }
  void bind(int index, const UUID& id) { bind(index, id.uuidString()); }
  void bind(int index, PointInTime time) { check(sqlite3_bind_double(statement_, index, time.secondsSince1970())); }
  void bind(int index, bool value) { check(sqlite3_bind_int(statement_, index, value ? 1 : 0)); }
  // An absent value becomes NULL: insertTask stores it as such, updateGivenFields takes it as
  // "keep the column".
  template <class Value>
  void bind(int index, const std::optional<Value>& value) {
    if (!value) return check(sqlite3_bind_null(statement_, index));
    bind(index, *value);
  }

  TaskStore& store_;
  std::string_view operation_;
  sqlite3_stmt* statement_;
};

// Autocommit is off exactly while a transaction is open, so a Transaction made inside another
// becomes a savepoint within it.
TaskStore::Transaction::Transaction(TaskStore& store)
    : store_(store), nested_(sqlite3_get_autocommit(store.db_.get()) == 0) {
  Query(store_, nested_ ? beginSavepoint : beginImmediate, "begin a transaction").run();
}

TaskStore::Transaction::~Transaction() {
  if (committed_) return;
  // A destructor cannot report; a rollback fails only when SQLite has already ended the
  // transaction itself (after a disk-full or I/O error).
  sqlite3_exec(store_.db_.get(), nested_ ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK", nullptr, nullptr,
               nullptr);
}

// If COMMIT throws, committed_ stays false and the destructor rolls back. Releasing a savepoint
// makes nothing permanent by itself: a rollback of the outer transaction still undoes it.
void TaskStore::Transaction::commit() {
  Query(store_, nested_ ? releaseSavepoint : commitTransaction, "commit a transaction").run();
  committed_ = true;
}

TaskStore::TaskStore(const fs::path& requestedPath) : path_(requestedPath) {
  const std::string operation = "open the task store at " + requestedPath.string();
  fs::path path = withCanonicalDirectory(requestedPath, operation);
  prepareOwnerOnlyFiles(path, operation);

  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE the file has to exist already, which prepareOwnerOnlyFiles sees to.
  // SQLITE_OPEN_NOMUTEX leaves out SQLite's own locking of the connection, so one thread at a time
  // may use the store. SQLITE_OPEN_EXRESCODE is what lets the symbolic link be told apart below.
  int opened = sqlite3_open_v2(
      path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
      nullptr);
  // Owned before any check, so that the throws below close the connection.
  db_.reset(db);
  if (opened == SQLITE_CANTOPEN_SYMLINK) throw TaskStoreError(operation, "it is a symbolic link", opened);
  if (opened != SQLITE_OK) {
    if (db == nullptr) throw TaskStoreError(operation, sqlite3_errstr(opened), opened);
    fail(operation, opened);
  }

  sqlite3_busy_timeout(db, busyTimeoutMilliseconds);
  // FULL syncs the write-ahead log at every commit: a committed change survives a power cut.
  execute("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON", operation);
  limitWriteAheadLog(db, operation);
  std::string journalMode;
  {
    Query query(*this, setJournalMode, operation);
    if (query.next()) journalMode = query.bytes(0);
  }
  if (journalMode != "wal") throw TaskStoreError(operation, "the database cannot use a write-ahead log");
  migrate(operation);
}

TaskStore::~TaskStore() = default;

void TaskStore::execute(const char* sql, std::string_view operation) {
  int result = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) fail(operation, result);
}

// sqlite3_errmsg describes the latest call on the connection, so call this straight after the
// failure, with no other SQLite call between.
void TaskStore::fail(std::string_view operation, int resultCode) const {
  throw TaskStoreError(std::string(operation), sqlite3_errmsg(db_.get()), resultCode);
}

sqlite3_stmt* TaskStore::prepared(std::string_view sql, std::string_view operation) {
  // Looking up a new text adds an empty slot; it is removed again when preparing fails, so that
  // the cache holds no null statements.
  auto& cached = statements_[sql];
  if (cached) return cached.get();
  sqlite3_stmt* statement = nullptr;
  int result = sqlite3_prepare_v3(db_.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                  &statement, nullptr);
  if (result != SQLITE_OK) {
    statements_.erase(sql);
    fail(operation, result);
  }
  cached.reset(statement);
  return statement;
}

// Each pass moves up one version in its own transaction. A new file reads 0, runs migrations[0]
// and is marked 1; the next pass starts with migrations[1], until schemaVersion is reached.
void TaskStore::migrate(const std::string& operation) {
  auto userVersion = [&] {
    Query query(*this, selectUserVersion, operation);
    return query.next() ? query.integer(0) : 0;
  };
  while (true) {
    auto version = userVersion();
    if (version > schemaVersion) throw NewerSchemaError(operation, version);
    if (version == schemaVersion) return;
    // The version above was read outside a lock; under this one it is read again. When it has
    // moved on, continue rolls back the empty transaction and starts over.
    Transaction transaction(*this);
    // Another connection may have migrated the file while this one waited for the lock.
    if (userVersion() != version) continue;
    execute(migrations[static_cast<std::size_t>(version)], operation);
    // The version is our own number, never input: PRAGMA takes no parameters.
    execute(("PRAGMA user_version = " + std::to_string(version + 1)).c_str(), operation);
    // The step and its version number are committed together, so an interrupted migration leaves
    // the former version.
    transaction.commit();
  }
}

StoredTask TaskStore::addTask(const UUID& id, const std::string& title, const std::string& note,
                              const std::string& categoryRaw, PointInTime createdAt, std::optional<PointInTime> dueAt) {
  constexpr std::string_view operation = "add a task";
  // A duplicate id breaks the primary key and throws here, leaving the stored task alone.
  Query(*this, insertTask, operation, id, title, note, categoryRaw, createdAt, dueAt, std::optional<PointInTime>(),
        false)
      .run();
  auto stored = task(id);
  if (!stored) throw TaskStoreError(std::string(operation), "the task was not stored");
  return *stored;
}

// Completing at 100 and again at 200 answers with 100 both times; nothing is answered for an
// unknown id.
std::optional<StoredTask> TaskStore::completeTask(const UUID& id, PointInTime now) {
  Query(*this, completeOpenTask, "complete a task", id, now).run();
  return task(id);
}

std::optional<StoredTask> TaskStore::updateTask(const UUID& id, const TaskChanges& changes) {
  Query(*this, updateGivenFields, "update a task", id, changes.title, changes.note, changes.categoryRaw, changes.dueAt,
        changes.removeDue)
      .run();
  return task(id);
}

std::optional<StoredTask> TaskStore::task(const UUID& id) {
  Query query(*this, selectTask, "read a task", id);
  if (!query.next()) return std::nullopt;
  return query.storedTask();
}

template <class... Values>
std::vector<StoredTask> TaskStore::queryTasks(std::string_view sql, std::string_view operation,
                                              const Values&... values) {
  std::vector<StoredTask> result;
  Query query(*this, sql, operation, values...);
  while (query.next()) result.push_back(query.storedTask());
  return result;
}

std::vector<StoredTask> TaskStore::listTasks(bool includeCompleted) {
  return queryTasks(selectListed, "list the tasks", includeCompleted);
}

std::vector<StoredTask> TaskStore::allTasks() { return queryTasks(selectAll, "read all tasks"); }

void TaskStore::addCustomCategory(const UUID& id, const std::string& name, PointInTime createdAt) {
  Query(*this, insertCategory, "add a category", id, name, createdAt).run();
}

bool TaskStore::renameCustomCategory(const UUID& id, const std::string& name) {
  Query(*this, renameCategory, "rename a category", id, name).run();
  // SQLite counts matched rows, even when the name stays the same, so false means there is no such
  // category.
  return sqlite3_changes(db_.get()) > 0;
}

std::vector<StoredCustomCategory> TaskStore::customCategories() {
  std::vector<StoredCustomCategory> result;
  Query query(*this, selectCategories, "read the categories");
  while (query.next()) result.push_back({query.uuid(0), query.bytes(1), query.time(2)});
  return result;
}

bool TaskStore::isEmpty() {
  Query query(*this, selectEmpty, "read the task store");
  return query.next() && query.integer(0) != 0;
}

void TaskStore::importAll(const std::vector<StoredTask>& tasks, const std::vector<StoredCustomCategory>& categories) {
  constexpr std::string_view operation = "import tasks";
  Transaction transaction(*this);
  // Tested under the write lock, so no other connection can add a task between the test and the
  // inserts. Any throw from here on rolls back the whole import.
  if (!isEmpty()) throw TaskStoreError(std::string(operation), "the task store is not empty");
  for (const auto& category : categories) {
    Query(*this, insertCategory, operation, category.id, category.name, category.createdAt).run();
  }
  for (const auto& task : tasks) {
    Query(*this, insertTask, operation, task.id, task.title, task.note, task.categoryRaw, task.createdAt, task.dueAt,
          task.completedAt, task.isStarred)
        .run();
  }
  transaction.commit();
}

std::optional<std::string> TaskStore::recordedResponse(const UUID& commandID) {
  Query query(*this, selectResponse, "read a recorded response", commandID);
  if (!query.next()) return std::nullopt;
  return query.bytes(0);
}

void TaskStore::recordResponse(const UUID& commandID, const std::string& response, PointInTime now) {
  // Inside a caller's Transaction the response commits together with the caller's other changes;
  // on its own it commits at once. A second response for the same command breaks the primary key
  // and throws.
  Query(*this, insertResponse, "record a response", commandID, Blob{response}, now).run();
}

std::int64_t TaskStore::forgetResponsesBefore(PointInTime time) {
  Query(*this, deleteResponses, "forget recorded responses", time).run();
  return sqlite3_changes64(db_.get());
}

// The store's health and upkeep, apart from its contents.

std::optional<std::string> TaskStore::damage() {
  // At most a few findings: the first one says what the user needs to know.
  Query query(*this, quickCheck, "check the task store");
  std::string findings;
  // A sound database gives the single row "ok". Otherwise the rows are joined, up to three of
  // them, as in "first; second".
  while (query.next()) {
    std::string finding = query.bytes(0);
    if (finding == "ok") return std::nullopt;
    findings += (findings.empty() ? "" : "; ") + finding;
  }
  return findings;
}

bool TaskStore::hasMoved() {
  int moved = 0;
  if (sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return false;
  return moved != 0;
}

// The last connection to close would otherwise copy the log into the database file. This must be
// called before the close.
void TaskStore::leaveFileAsIs() { sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr); }

void TaskStore::checkpointAndTruncate() {
  // The result is ignored: if other connections stand in the way, the log stays and a later
  // checkpoint can deal with it.
  sqlite3_wal_checkpoint_v2(db_.get(), "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void TaskStore::backUpTo(const fs::path& file) {
  copyDatabase(db_.get(), file, "back up the task store to " + file.string());
}

void copyDatabaseFile(const fs::path& source, const fs::path& copy) {
  const std::string operation = "copy " + source.string() + " to " + copy.string();
  sqlite3* db = nullptr;
  int opened = sqlite3_open_v2(source.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  try {
    // Thrown inside the try so that the handler closes the connection, which may exist even after
    // a failed open.
    if (opened != SQLITE_OK) throw TaskStoreError(operation, db ? sqlite3_errmsg(db) : sqlite3_errstr(opened), opened);
    copyDatabase(db, copy, operation);
  } catch (...) {
    sqlite3_close(db);
    throw;
  }
  sqlite3_close(db);
}

}  // namespace quiv::agent
