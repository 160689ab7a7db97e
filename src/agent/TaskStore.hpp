// TaskStore: the desktop agent's tasks, user-defined categories and the answers it gave
// to commands, kept in one SQLite database file that only its owner may read.
//
// Every change is committed with the write-ahead log synced to disk, so a change that was
// answered survives the process being killed and a power cut. A command is applied at most
// once: applyOnce runs the change and records its answer in one transaction, and a command
// seen again is answered from the record.
//
//   quiv::agent::TaskStore store(supportDirectory / "Tasks.sqlite");
//   std::string response = store.applyOnce(commandID, now, [&] {
//     auto task = store.addTask(quiv::UUID::random(), title, note, "inbox", now, std::nullopt);
//     return responseBytes(task);  // the caller's encoding
//   });
//   auto open = store.listTasks(/*includeCompleted=*/false);
//
// A store object is used by one thread at a time. Several objects (in one process or in
// several) may share a file; each waits up to busyTimeoutMilliseconds for another's write.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "quiv/Error.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/UUID.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace quiv::agent {

// A failure of the database: what the store was doing and SQLite's message.
class TaskStoreError : public QuivError {
 public:
  // `operation` completes "cannot …", e.g. "add a task"; `resultCode` is SQLite's extended
  // result code, or 0 when the failure is the store's own (e.g. an unknown schema version).
  TaskStoreError(std::string operation, std::string message, int resultCode = 0);

  [[nodiscard]] const std::string& operation() const { return operation_; }
  [[nodiscard]] const std::string& message() const { return message_; }
  [[nodiscard]] int resultCode() const { return resultCode_; }

  // One technical line: "cannot add a task: UNIQUE constraint failed: tasks.id".
  [[nodiscard]] std::string errorDescription() const override;
  [[nodiscard]] const char* family() const noexcept override { return "TaskStoreError"; }

 private:
  std::string operation_;
  std::string message_;
  int resultCode_;
};

// The store's file was written by a newer program: its schema version is above ours.
class NewerSchemaError : public TaskStoreError {
 public:
  NewerSchemaError(std::string operation, std::int64_t version);
  [[nodiscard]] std::int64_t version() const { return version_; }

 private:
  std::int64_t version_;
};

// One task with the display name of its user-defined category, if it has one that exists.
struct StoredTask {
  UUID id;
  std::string title;
  std::string note;
  std::string categoryRaw;  // "inbox", "work", "life", "learning" or "custom:" + UUID
  std::optional<std::string> customCategoryName;
  PointInTime createdAt;
  std::optional<PointInTime> dueAt;
  std::optional<PointInTime> completedAt;
  bool isStarred = false;

  friend bool operator==(const StoredTask&, const StoredTask&) = default;
};

struct StoredCustomCategory {
  UUID id;
  std::string name;
  PointInTime createdAt;

  friend bool operator==(const StoredCustomCategory&, const StoredCustomCategory&) = default;
};

// The fields an update sets; an absent field keeps its value. removeDue takes the due
// time away (the window's editor can; the command protocol cannot).
struct TaskChanges {
  std::optional<std::string> title = std::nullopt;
  std::optional<std::string> note = std::nullopt;
  std::optional<std::string> categoryRaw = std::nullopt;
  std::optional<PointInTime> dueAt = std::nullopt;
  bool removeDue = false;
};

// A consistent copy of the database file `source`, opened read-only, into a new owner-only
// database file `copy` that must not exist (SQLite's online backup). Throws
// TaskStoreError, leaving no file at `copy`.
void copyDatabaseFile(const std::filesystem::path& source, const std::filesystem::path& copy);

class TaskStore {
 public:
  static constexpr int schemaVersion = 2;
  static constexpr int busyTimeoutMilliseconds = 5000;

  // Opens the database at `path`, creating it with mode 0600 when it does not exist, and
  // brings its schema up to date. Throws TaskStoreError when the file is a symbolic link,
  // is not a database, or has a newer schema than this program knows.
  explicit TaskStore(const std::filesystem::path& path);
  ~TaskStore();
  TaskStore(const TaskStore&) = delete;
  TaskStore& operator=(const TaskStore&) = delete;

  // Every operation below throws TaskStoreError when the database fails. Texts and the
  // category are stored as given: the caller normalizes and checks them first.

  StoredTask addTask(const UUID& id, const std::string& title, const std::string& note, const std::string& categoryRaw,
                     PointInTime createdAt, std::optional<PointInTime> dueAt);
  // Sets the completion time of an open task; a completed task keeps its first one.
  // Nothing for an unknown id.
  std::optional<StoredTask> completeTask(const UUID& id, PointInTime now);
  // Nothing for an unknown id.
  std::optional<StoredTask> updateTask(const UUID& id, const TaskChanges& changes);
  std::optional<StoredTask> task(const UUID& id);
  // Open tasks first, earliest due first, then those without a due time, ties by creation
  // time (oldest first) and id; then, with includeCompleted, completed tasks, most
  // recently completed first.
  std::vector<StoredTask> listTasks(bool includeCompleted);
  // Every task, oldest first (the order of an export).
  std::vector<StoredTask> allTasks();

  void addCustomCategory(const UUID& id, const std::string& name, PointInTime createdAt);
  // Gives a user-defined category a new name (checked by the caller); false for an unknown id.
  bool renameCustomCategory(const UUID& id, const std::string& name);
  // Oldest first.
  std::vector<StoredCustomCategory> customCategories();

  // No task and no user-defined category (recorded answers do not count).
  bool isEmpty();
  // Fills an empty store with the tasks and categories of an export, all or nothing.
  // The tasks' customCategoryName is not stored (it comes from the categories). Throws
  // TaskStoreError when the store is not empty or the data repeats an id.
  void importAll(const std::vector<StoredTask>& tasks, const std::vector<StoredCustomCategory>& categories);

  // The connection, for the stores of other parts that keep their tables in this file (the
  // focus records, ClipboardStore): they work on it and in these transactions, so they share
  // the store's durability and an import can fill them all at once. Whoever uses it is gone
  // before the store.
  [[nodiscard]] sqlite3* database() const { return db_.get(); }

  // The answer recorded for a command, if it was applied.
  std::optional<std::string> recordedResponse(const UUID& commandID);

  // Applies a command once. In one write transaction: answers the recorded response of
  // `commandID` if there is one; otherwise calls apply() (which changes the store through
  // the operations above and returns the response bytes), records that response with the
  // time `now`, commits and answers it. An exception from apply() or the database rolls
  // everything back, the record included, and propagates. An operation that fails inside
  // apply() undoes only its own changes, so apply() may catch the error and answer it.
  template <class Apply>
  std::string applyOnce(const UUID& commandID, PointInTime now, Apply&& apply) {
    Transaction transaction(*this);
    if (auto recorded = recordedResponse(commandID)) return *recorded;
    std::string response = std::forward<Apply>(apply)();
    recordResponse(commandID, response, now);
    transaction.commit();
    return response;
  }

  // Deletes the answers recorded before `time`; answers how many went.
  std::int64_t forgetResponsesBefore(PointInTime time);

  // Upkeep and health. The write-ahead log is checkpointed every walCheckpointPages pages
  // and cut back to walSizeLimit bytes after each checkpoint; checkpointAndTruncate()
  // empties it whole when nobody else reads the store.
  static constexpr int walCheckpointPages = 200;
  static constexpr std::int64_t walSizeLimit = 256 * 1024;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // SQLite's quick integrity check: nothing when the file is sound, else its first findings.
  std::optional<std::string> damage();
  // Whether the path no longer names the file this store has open (removed, renamed or
  // replaced since it was opened).
  bool hasMoved();
  // Closing will not copy the log into the file: for a damaged store, left as it was found.
  void leaveFileAsIs();
  // Never fails; a checkpoint that cannot complete leaves the log as it is.
  void checkpointAndTruncate();
  // A consistent copy of the whole store into a new database at `file` (SQLite's online
  // backup), which must not exist; owner-only. Throws TaskStoreError, leaving no file.
  void backUpTo(const std::filesystem::path& file);

  // A write transaction, rolled back unless committed. Inside another transaction it is a
  // savepoint of that one, so a failed inner step undoes only its own changes.
  class Transaction {
   public:
    explicit Transaction(TaskStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

   private:
    TaskStore& store_;
    bool nested_;
    bool committed_ = false;
  };

 private:
  struct CloseDatabase {
    void operator()(sqlite3* db) const;
  };
  struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const;
  };
  class Query;

  void execute(const char* sql, std::string_view operation);
  [[noreturn]] void fail(std::string_view operation, int resultCode) const;
  sqlite3_stmt* prepared(std::string_view sql, std::string_view operation);
  void migrate(const std::string& operation);
  template <class... Values>
  std::vector<StoredTask> queryTasks(std::string_view sql, std::string_view operation, const Values&... values);
  void recordResponse(const UUID& commandID, const std::string& response, PointInTime now);

  std::filesystem::path path_;
  std::unique_ptr<sqlite3, CloseDatabase> db_;
  // Keyed by the SQL constants of TaskStore.cpp; finalized before the database closes.
  std::unordered_map<std::string_view, std::unique_ptr<sqlite3_stmt, FinalizeStatement>> statements_;
};

}  // namespace quiv::agent
