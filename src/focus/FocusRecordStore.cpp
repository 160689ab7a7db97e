/*
 * Stores finished focus phases as rows of one SQLite table and answers questions about them. A
 * call fetches the current connection, creates the table if it is missing, then prepares, binds,
 * steps and finalizes its statement within a Query object. SQLite failures become a
 * FocusStoreError that names the operation. Single records go in with an insert that tolerates a
 * known id, whereas an import uses a strict insert inside a transaction or savepoint.
 */
#include "focus/FocusRecordStore.hpp"

#include <sqlite3.h>

#include <optional>

namespace quiv::focus {
namespace {

// Its own table beside the task store's, made on first use: the task store's schema
// versions stay its own.
constexpr const char* createTable = R"(
CREATE TABLE IF NOT EXISTS focus_completions (
  id TEXT NOT NULL PRIMARY KEY,
  task_id TEXT,
  started_at REAL NOT NULL,
  ended_at REAL NOT NULL,
  seconds INTEGER NOT NULL
) STRICT;
CREATE INDEX IF NOT EXISTS focus_completions_by_end ON focus_completions (ended_at);
CREATE INDEX IF NOT EXISTS focus_completions_by_task ON focus_completions (task_id);
)";

// DO NOTHING covers a clash on id alone; a broken NOT NULL or type rule still fails the statement.
constexpr std::string_view insertIfNew =
    "INSERT INTO focus_completions (id, task_id, started_at, ended_at, seconds) VALUES (?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT (id) DO NOTHING";
// Without the conflict clause a repeated id is an error, which importAll needs in order to undo
// the whole batch.
constexpr std::string_view insertNew =
    "INSERT INTO focus_completions (id, task_id, started_at, ended_at, seconds) VALUES (?1, ?2, ?3, ?4, ?5)";
constexpr std::string_view selectBetween =
    "SELECT id, task_id, started_at, ended_at, seconds FROM focus_completions "
    "WHERE ended_at >= ?1 AND ended_at < ?2 ORDER BY ended_at, id";
// The condition is there to use both parameters: select() binds two instants to whatever it runs,
// and binding a parameter the text lacks fails. all() passes the same instant twice, so the
// condition holds for each row.
constexpr std::string_view selectAll =
    "SELECT id, task_id, started_at, ended_at, seconds FROM focus_completions "
    "WHERE ?1 <= ?2 ORDER BY ended_at, id";
// Rows of 1500, -20 and 300 seconds sum to 1800, as max() lifts the negative one to 0. A task
// without rows gives a null sum, which coalesce turns into 0.
constexpr std::string_view sumForTask =
    "SELECT coalesce(sum(max(seconds, 0)), 0) FROM focus_completions WHERE task_id = ?1";
constexpr std::string_view selectEmpty = "SELECT NOT EXISTS (SELECT 1 FROM focus_completions)";

}  // namespace

// Copies SQLite's message into the exception at once, before unwinding finalizes a statement or
// rolls back and so replaces it.
[[noreturn]] void fail(sqlite3* db, std::string_view operation) {
  throw FocusStoreError(std::string(operation), db ? sqlite3_errmsg(db) : "the task store is not open");
}

// One statement on the connection of the moment: prepared, bound, stepped, finalized.
class FocusRecordStore::Query {
 public:
  // connection() runs first, so the table exists before a statement that names it is prepared. If
  // preparing fails the destructor does not run, but SQLite has then set statement_ to null and
  // nothing is left to finalize.
  Query(FocusRecordStore& store, std::string_view sql, std::string_view operation)
      : db_(store.connection(operation)), operation_(operation) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK)
      fail(db_, operation_);
  }
  ~Query() { sqlite3_finalize(statement_); }
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  Query& bind(int index, const UUID& id) {
    // SQLITE_TRANSIENT makes SQLite copy the text, which is gone when bind returns, before the
    // statement is stepped.
    auto text = id.uuidString();
    return check(sqlite3_bind_text(statement_, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
  }
  Query& bind(int index, const std::optional<UUID>& id) {
    if (!id) return check(sqlite3_bind_null(statement_, index));
    return bind(index, *id);
  }
  Query& bind(int index, PointInTime time) {
    return check(sqlite3_bind_double(statement_, index, time.secondsSince1970()));
  }
  Query& bind(int index, std::int64_t value) { return check(sqlite3_bind_int64(statement_, index, value)); }

  bool next() {
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) fail(db_, operation_);
    return false;
  }
  // Runs a statement that changes the database; answers how many rows it changed.
  int run() {
    while (next()) {
    }
    // Gives 1 for a new row and 0 when the conflict clause skipped the insert, which is how
    // record() tells the two apart.
    return sqlite3_changes(db_);
  }

  [[nodiscard]] std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
  [[nodiscard]] std::optional<UUID> uuid(int column) const {
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    auto id = UUID::parse(text ? text : "");
    if (!id) throw FocusStoreError(std::string(operation_), "a stored id is not a UUID");
    return id;
  }
  [[nodiscard]] FocusCompletion completion() const {
    // The column numbers follow the order of the two select lists. The id column is NOT NULL, so
    // uuid(0) holds a value or has thrown.
    return FocusCompletion({.id = *uuid(0),
                            .taskID = uuid(1),
                            .startedAt = PointInTime(sqlite3_column_double(statement_, 2)),
                            .endedAt = PointInTime(sqlite3_column_double(statement_, 3)),
                            .seconds = integer(4)});
  }

 private:
  Query& check(int result) {
    if (result != SQLITE_OK) fail(db_, operation_);
    return *this;
  }

  sqlite3* db_;
  std::string_view operation_;
  sqlite3_stmt* statement_ = nullptr;
};

sqlite3* FocusRecordStore::connection(std::string_view operation) {
  sqlite3* db = database_ ? database_() : nullptr;
  if (!db) fail(nullptr, operation);
  // A no-op once the table is there; a store opened anew (a restored backup from before
  // the focus timer, say) gets it here.
  if (sqlite3_exec(db, createTable, nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, operation);
  return db;
}

bool FocusRecordStore::record(const FocusCompletion& completion) {
  Query query(*this, insertIfNew, "keep a focus record");
  query.bind(1, completion.id()).bind(2, completion.taskID()).bind(3, completion.startedAt());
  query.bind(4, completion.endedAt()).bind(5, completion.seconds());
  return query.run() == 1;
}

std::vector<FocusCompletion> FocusRecordStore::select(std::string_view sql, std::string_view operation,
                                                      PointInTime from, PointInTime to) {
  Query query(*this, sql, operation);
  query.bind(1, from).bind(2, to);
  std::vector<FocusCompletion> found;
  while (query.next()) found.push_back(query.completion());
  return found;
}

std::vector<FocusCompletion> FocusRecordStore::endingBetween(PointInTime from, PointInTime to) {
  return select(selectBetween, "read focus records", from, to);
}

std::vector<FocusCompletion> FocusRecordStore::all() {
  return select(selectAll, "read focus records", PointInTime(), PointInTime());
}

std::int64_t FocusRecordStore::secondsForTask(const UUID& taskID) {
  // SQLite's sum() fails on an integer overflow, which no real focus time reaches.
  Query query(*this, sumForTask, "add up a task's focus time");
  query.bind(1, taskID);
  return query.next() ? query.integer(0) : 0;
}

bool FocusRecordStore::isEmpty() {
  Query query(*this, selectEmpty, "read focus records");
  return query.next() && query.integer(0) != 0;
}

void FocusRecordStore::importAll(const std::vector<FocusCompletion>& completions) {
  constexpr std::string_view operation = "import focus records";
  sqlite3* db = connection(operation);
  // Autocommit is on when no transaction is open, and then this call begins and commits its own.
  // Otherwise it nests a savepoint in the caller's transaction, which the caller still has to
  // commit.
  const bool outer = sqlite3_get_autocommit(db) != 0;
  if (sqlite3_exec(db, outer ? "BEGIN IMMEDIATE" : "SAVEPOINT focus_import", nullptr, nullptr, nullptr) != SQLITE_OK)
    fail(db, operation);
  try {
    for (const auto& completion : completions) {
      Query query(*this, insertNew, operation);
      query.bind(1, completion.id()).bind(2, completion.taskID()).bind(3, completion.startedAt());
      query.bind(4, completion.endedAt()).bind(5, completion.seconds()).run();
    }
    if (sqlite3_exec(db, outer ? "COMMIT" : "RELEASE focus_import", nullptr, nullptr, nullptr) != SQLITE_OK)
      fail(db, operation);
  } catch (...) {
    // ROLLBACK TO undoes the rows but leaves the savepoint open, hence the RELEASE after it. The
    // result is ignored so that the first error is the one rethrown.
    sqlite3_exec(db, outer ? "ROLLBACK" : "ROLLBACK TO focus_import; RELEASE focus_import", nullptr, nullptr,
                 nullptr);
    throw;
  }
}

}  // namespace quiv::focus
