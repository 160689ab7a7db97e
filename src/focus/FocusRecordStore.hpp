// FocusRecordStore: the finished focus phases (FocusCompletion records), kept in the
// application's SQLite database beside the tasks, one row per record id. It works on the
// connection its owner has open at the moment of each call (the task store's), so that a
// record shares the store's durability (write-ahead log synced at every commit), an
// import can put tasks and records in under one transaction, and a store that is closed
// and opened again (or restored from a backup) is simply used as it is then. No statement
// outlives a call, so the owner may close its connection between calls.
//
//   focus::FocusRecordStore records([&] { return taskStore.database(); });
//   records.record(*finished.completion());        // true the first time, false after
//   auto day = records.endingBetween(from, to);    // for today's statistics
//   records.secondsForTask(taskID);                 // the task's focus time
//
// One thread at a time uses the store and the connection.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quiv/Error.hpp"
#include "quiv/FocusRecords.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/UUID.hpp"

struct sqlite3;

namespace quiv::focus {

// A failure of the database: what the store was doing and SQLite's message.
class FocusStoreError : public QuivError {
 public:
  FocusStoreError(std::string operation, std::string message)
      : operation_(std::move(operation)), message_(std::move(message)) {}
  // "cannot keep a focus record: database or disk is full"
  [[nodiscard]] std::string errorDescription() const override { return "cannot " + operation_ + ": " + message_; }
  [[nodiscard]] const char* family() const noexcept override { return "FocusStoreError"; }

 private:
  std::string operation_;
  std::string message_;
};

class FocusRecordStore {
 public:
  // `database` gives the connection to use, or null while there is none.
  explicit FocusRecordStore(std::function<sqlite3*()> database) : database_(std::move(database)) {}

  // Every operation below makes the table when the database has none, and throws
  // FocusStoreError when there is no connection or the database fails.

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
  class Query;

  // The connection, with the table in place.
  sqlite3* connection(std::string_view operation);
  std::vector<FocusCompletion> select(std::string_view sql, std::string_view operation, PointInTime from,
                                      PointInTime to);

  std::function<sqlite3*()> database_;
};

}  // namespace quiv::focus
