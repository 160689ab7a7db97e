// FocusRecordStore: the finished focus phases (FocusCompletion records), kept in the
// application's SQLite database beside the tasks, one row per record id. It works on a
// connection that its owner opened (the task store's), so that a record shares the
// store's durability (write-ahead log synced at every commit) and an import can put tasks
// and records in under one transaction.
//
//   focus::FocusRecordStore records(taskStore.database());
//   records.record(*finished.completion());        // true the first time, false after
//   auto day = records.endingBetween(from, to);    // for today's statistics
//   records.secondsForTask(taskID);                 // the task's focus time
//
// The connection must outlive the store; one thread at a time uses both.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "quiv/Error.hpp"
#include "quiv/FocusRecords.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/UUID.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace quiv::focus {

// A failure of the database: what the store was doing and SQLite's message.
class FocusStoreError : public QuivError {
 public:
  FocusStoreError(std::string operation, std::string message)
      : operation_(std::move(operation)), message_(std::move(message)) {}
  // "cannot keep a focus record: database or disk is full"
  [[nodiscard]] std::string errorDescription() const override { return "cannot " + operation_ + ": " + message_; }
  [[nodiscard]] const char* what() const noexcept override { return "FocusStoreError"; }

 private:
  std::string operation_;
  std::string message_;
};

class FocusRecordStore {
 public:
  // Creates the table when the database has none. Throws FocusStoreError.
  explicit FocusRecordStore(sqlite3* database);
  ~FocusRecordStore();
  FocusRecordStore(const FocusRecordStore&) = delete;
  FocusRecordStore& operator=(const FocusRecordStore&) = delete;

  // Every operation below throws FocusStoreError when the database fails.

  // Keeps the record unless one with its id is there; answers whether it was new. A
  // record seen again (a phase that ended again after a crash) changes nothing.
  bool record(const FocusCompletion& completion);
  // The records whose end lies in [from, to), earliest end first.
  std::vector<FocusCompletion> endingBetween(PointInTime from, PointInTime to);
  // Every record, earliest end first (the order of an export).
  std::vector<FocusCompletion> all();
  // The planned seconds of the task's records, summed.
  std::int64_t secondsForTask(const UUID& taskID);
  bool isEmpty();
  // Keeps every record, all or nothing; throws when one repeats a kept or given id.
  void importAll(const std::vector<FocusCompletion>& completions);

 private:
  struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const;
  };
  class Query;

  [[noreturn]] void fail(std::string_view operation) const;
  sqlite3_stmt* prepared(std::string_view sql, std::string_view operation);
  std::vector<FocusCompletion> select(std::string_view sql, std::string_view operation, PointInTime from,
                                      PointInTime to);

  sqlite3* db_;
  std::unordered_map<std::string_view, std::unique_ptr<sqlite3_stmt, FinalizeStatement>> statements_;
};

}  // namespace quiv::focus
