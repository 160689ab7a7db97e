/*
 * Runs TaskStore against real SQLite files in a temporary directory, covering tasks, custom
 * categories, recorded command responses, list order, import, migration, file modes and concurrent
 * writers. The fixture opens its store on the first call to store(), so a test can first prepare
 * the file at databasePath() and then watch how the store takes it. Calling reopen() closes that
 * store and opens the file again, which shows what reached the disk. The SQL helpers use
 * connections of their own, to set up or inspect the file without going through the store.
 */
#include "agent/TaskStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <latch>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

#include "PlatformTestSupport.hpp"
#include "agent/TaskListQuery.h"

namespace quiv::agent {

// Readable failure messages (found by GoogleTest next to StoredTask).
void PrintTo(const StoredTask& task, std::ostream* out) {
  // Prints "none" for an absent time, so that it can be told from a time of 0.
  auto time = [](std::optional<PointInTime> at) {
    return at ? std::to_string(at->secondsSince1970()) : std::string("none");
  };
  *out << task.id.uuidString() << " \"" << task.title << "\" note \"" << task.note << "\" " << task.categoryRaw << " ("
       << task.customCategoryName.value_or("no name") << ") created " << time(task.createdAt) << " due "
       << time(task.dueAt) << " completed " << time(task.completedAt) << (task.isStarred ? " starred" : "");
}

namespace {

namespace fs = std::filesystem;

using quiv::testing::TemporaryDirectory;

// Puts n in the last byte, so ids sort as their numbers do. This holds for 0 to 255; 256 would
// wrap round to id(0).
UUID id(int n) {
  UUID::Bytes bytes{};
  bytes[15] = static_cast<std::uint8_t>(n);
  return UUID(bytes);
}

// Runs SQL on a file directly, as another program (or an older version of this one) would.
void runSQL(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  // A fatal failure returns from this helper only; the calling test goes on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::string queryText(const fs::path& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  std::string text;
  // The callback runs once for each row and overwrites the text, so the last row wins. With no row
  // the text stays empty, while an SQL NULL reads as "NULL".
  sqlite3_exec(
      db, sql,
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
        // Any other value would make sqlite3_exec stop with SQLITE_ABORT.
        return 0;
      },
      &text, nullptr);
  sqlite3_close(db);
  return text;
}

std::vector<UUID> ids(const std::vector<StoredTask>& tasks) {
  std::vector<UUID> result;
  for (const auto& task : tasks) result.push_back(task.id);
  return result;
}

class TaskStoreTest : public ::testing::Test {
 protected:
  fs::path databasePath() const { return directory_.path() / "Tasks.sqlite"; }
  // Opens the database on first use. An exception from the constructor comes out of this call and
  // leaves store_ empty.
  TaskStore& store() {
    if (!store_) store_.emplace(databasePath());
    return *store_;
  }
  void reopen() {
    // Closes the old connection before the new one opens, so the two never overlap.
    store_.reset();
    store();
  }
  // The title is derived from the id, which lets tests work out an expected response such as "Task
  // " followed by the UUID text.
  StoredTask add(const UUID& taskID, PointInTime createdAt, std::optional<PointInTime> dueAt = std::nullopt,
                 const std::string& categoryRaw = "inbox") {
    return store().addTask(taskID, "Task " + taskID.uuidString(), "", categoryRaw, createdAt, dueAt);
  }

  // Declared before store_ and therefore destroyed after it, so the database is closed while its
  // directory object still exists.
  TemporaryDirectory directory_;
  std::optional<TaskStore> store_;
};

TEST_F(TaskStoreTest, AddsCompletesAndUpdatesTasks) {
  auto added = store().addTask(id(1), "Buy milk", "  two litres ", "work", PointInTime(100.5), PointInTime(200.25));
  EXPECT_EQ(added, (StoredTask{id(1), "Buy milk", "  two litres ", "work", std::nullopt, PointInTime(100.5),
                               PointInTime(200.25), std::nullopt, false}));
  EXPECT_EQ(store().task(id(1)), added);

  auto completed = store().completeTask(id(1), PointInTime(300));
  ASSERT_TRUE(completed);
  EXPECT_EQ(completed->completedAt, PointInTime(300));
  // Completing again keeps the first completion time and still answers the task.
  EXPECT_EQ(store().completeTask(id(1), PointInTime(400)), completed);

  // Fields left out of the change stay as they are; here the note, the category and the completion
  // time must survive.
  auto updated = store().updateTask(id(1), {.title = "Buy oat milk", .dueAt = PointInTime(500)});
  ASSERT_TRUE(updated);
  StoredTask expected = *completed;
  expected.title = "Buy oat milk";
  expected.dueAt = PointInTime(500);
  EXPECT_EQ(updated, expected);

  // An empty note is a value to write, unlike a note that is left out.
  updated = store().updateTask(id(1), {.note = "", .categoryRaw = "life"});
  expected.note = "";
  expected.categoryRaw = "life";
  EXPECT_EQ(updated, expected);
  // A change with nothing in it still answers the task; only an unknown id answers nothing.
  EXPECT_EQ(store().updateTask(id(1), {}), expected);

  // Taking the due time away wins over a due time given with it.
  updated = store().updateTask(id(1), {.dueAt = PointInTime(600), .removeDue = true});
  expected.dueAt = std::nullopt;
  EXPECT_EQ(updated, expected);
}

TEST_F(TaskStoreTest, UnknownIdsAnswerNothingAndChangeNothing) {
  add(id(1), PointInTime(1));
  EXPECT_EQ(store().task(id(2)), std::nullopt);
  EXPECT_EQ(store().completeTask(id(2), PointInTime(5)), std::nullopt);
  EXPECT_EQ(store().updateTask(id(2), {.title = "x"}), std::nullopt);
  // Neither call made a row for id(2) or touched the one task there is.
  EXPECT_EQ(ids(store().listTasks(true)), std::vector{id(1)});
  EXPECT_FALSE(store().listTasks(true)[0].completedAt);
}

TEST_F(TaskStoreTest, AddingAnExistingIdFails) {
  add(id(1), PointInTime(1));
  try {
    add(id(1), PointInTime(2));
    FAIL() << "no error";
  } catch (const TaskStoreError& error) {
    // This is the extended result code, which names the kind of constraint; the primary code would
    // be plain SQLITE_CONSTRAINT.
    EXPECT_EQ(error.resultCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
    EXPECT_EQ(error.errorDescription(), "cannot add a task: UNIQUE constraint failed: tasks.id");
  }
}

TEST_F(TaskStoreTest, ListsOpenTasksByDueTimeThenUndatedThenCompletedNewestFirst) {
  add(id(1), PointInTime(30), PointInTime(300));
  add(id(2), PointInTime(20), PointInTime(100));
  add(id(3), PointInTime(10), PointInTime(100));  // same due time, created earlier
  add(id(4), PointInTime(50));
  add(id(5), PointInTime(40));
  add(id(7), PointInTime(60));
  add(id(6), PointInTime(60));  // same creation time: the smaller id first
  add(id(8), PointInTime(1), PointInTime(50));
  add(id(9), PointInTime(2));
  add(id(10), PointInTime(3), PointInTime(5));
  store().completeTask(id(8), PointInTime(1000));
  store().completeTask(id(9), PointInTime(3000));
  store().completeTask(id(10), PointInTime(2000));

  // Due at 100 come 3 and 2, created at 10 and 20, then 1, due at 300. The undated follow by
  // creation time: 5 at 40, 4 at 50, then 6 and 7, both at 60.
  std::vector open = {id(3), id(2), id(1), id(5), id(4), id(6), id(7)};
  EXPECT_EQ(ids(store().listTasks(false)), open);
  auto all = open;
  // Completed at 3000, 2000 and 1000. The due times of 10 and 8 no longer count once they are
  // completed.
  all.insert(all.end(), {id(9), id(10), id(8)});
  EXPECT_EQ(ids(store().listTasks(true)), all);
  // allTasks goes by creation time and then id, whether or not a task is completed or due.
  EXPECT_EQ(ids(store().allTasks()),
            (std::vector{id(8), id(9), id(10), id(3), id(2), id(1), id(5), id(4), id(6), id(7)}));
}

// The order as a sort states it, with NULLS LAST: what the index must give without sorting.
constexpr const char* sortedListOrder = QUIV_SQL_SELECT_TASKS
    "WHERE ?1 OR t.completed_at IS NULL "
    "ORDER BY t.completed_at IS NOT NULL, CASE WHEN t.completed_at IS NULL THEN t.due_at END NULLS LAST, "
    "t.completed_at DESC, t.created_at, t.id";

// Column `column` of every row a query answers, with ?1 bound to `includeCompleted`.
std::vector<std::string> queryColumn(const fs::path& path, const std::string& sql, bool includeCompleted, int column) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // The parameter also has to be bound for EXPLAIN QUERY PLAN, which is given the same SQL with a
  // prefix.
  sqlite3_bind_int(statement, 1, includeCompleted ? 1 : 0);
  std::vector<std::string> result;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    // SQLite owns this text and may reuse it at the next step, so it is copied here. The column
    // must not be NULL, as a string cannot be built from a null pointer.
    result.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}

// Compares the listing with a plainly sorted query over the same rows, then checks the query plan.
// The order alone would not show a sort, and the plan alone would not show a wrong order.
TEST_F(TaskStoreTest, ListsInTheSortedOrderFromTheIndexWithoutSorting) {
  // Few distinct times, so that due times, completion times and creation times tie often.
  std::mt19937 generator(16);
  // Times take six values. Of the four kinds, 2 and 3 give a due time, about half the tasks, and a
  // separate draw of 0 completes about a quarter. The generator's fixed seed repeats the same
  // sequence of raw numbers on each run.
  std::uniform_int_distribution<int> time(0, 5), kind(0, 3);
  for (int n = 1; n <= 200; ++n) {
    std::optional<PointInTime> dueAt;
    if (kind(generator) > 1) dueAt = PointInTime(time(generator));
    add(id(n), PointInTime(time(generator)), dueAt);
    if (kind(generator) == 0) store().completeTask(id(n), PointInTime(time(generator)));
  }
  for (bool includeCompleted : {false, true}) {
    SCOPED_TRACE(includeCompleted ? "all" : "open");
    std::vector<std::string> listed;
    for (const auto& task : store().listTasks(includeCompleted)) listed.push_back(task.id.uuidString());
    EXPECT_EQ(listed, queryColumn(databasePath(), sortedListOrder, includeCompleted, 0));
    if (includeCompleted) {
      EXPECT_EQ(listed.size(), 200u);
    } else {
      // Proves that some tasks were completed, so the open listing really leaves rows out.
      EXPECT_LT(listed.size(), 200u);
    }

    std::string plan;
    // Column 3 of EXPLAIN QUERY PLAN is the readable detail of a step.
    for (const auto& step :
         queryColumn(databasePath(), std::string("EXPLAIN QUERY PLAN ") + QUIV_SQL_SELECT_LISTED, includeCompleted, 3))
      plan += step + "; ";
    EXPECT_NE(plan.find("USING INDEX tasks_in_list_order"), std::string::npos) << plan;
    // SQLite reports a temporary B-tree when it has to sort rows itself.
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
  }
}

TEST_F(TaskStoreTest, JoinsTheNamesOfExistingCustomCategories) {
  store().addCustomCategory(id(50), "Reading", PointInTime(2));
  store().addCustomCategory(id(40), "Garden", PointInTime(1));
  // Garden was inserted second but is listed first, so the order is not that of insertion.
  EXPECT_EQ(store().customCategories(), (std::vector<StoredCustomCategory>{{id(40), "Garden", PointInTime(1)},
                                                                           {id(50), "Reading", PointInTime(2)}}));

  add(id(1), PointInTime(1), std::nullopt, "custom:" + id(50).uuidString());
  add(id(2), PointInTime(2), std::nullopt, "custom:" + id(99).uuidString());  // no such category
  add(id(3), PointInTime(3), std::nullopt, "work");
  auto tasks = store().listTasks(false);
  ASSERT_EQ(tasks.size(), 3U);
  EXPECT_EQ(tasks[0].customCategoryName, "Reading");
  // A task whose category does not exist is still listed, only without a name; an inner join would
  // drop it.
  EXPECT_EQ(tasks[1].customCategoryName, std::nullopt);
  EXPECT_EQ(tasks[2].customCategoryName, std::nullopt);
  // The answer to an update already carries the name of the new category, not the one from before
  // the change.
  EXPECT_EQ(store().updateTask(id(3), {.categoryRaw = "custom:" + id(40).uuidString()})->customCategoryName, "Garden");

  // A rename shows in every task of the category; an unknown category is not created.
  EXPECT_TRUE(store().renameCustomCategory(id(50), "Books"));
  EXPECT_EQ(store().task(id(1))->customCategoryName, "Books");
  EXPECT_FALSE(store().renameCustomCategory(id(99), "Nothing"));
  EXPECT_EQ(store().customCategories().size(), 2U);
}

TEST_F(TaskStoreTest, AppliesACommandOnceAndAnswersItsRecordedResponseAgain) {
  int applied = 0;
  // The length is given because the constructor would otherwise stop at the NUL: 13 characters of
  // JSON, the NUL and one byte that is not valid UTF-8.
  const std::string response("{\"ok\" : true}\0\xff", 15);  // bytes, not text
  auto apply = [&] {
    ++applied;
    // A fresh id each time, so a second run would leave a second task behind instead of failing on
    // the primary key.
    add(UUID::random(), PointInTime(1));
    return response;
  };
  EXPECT_EQ(store().applyOnce(id(1), PointInTime(10), apply), response);
  EXPECT_EQ(store().applyOnce(id(1), PointInTime(11), apply), response);
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(store().listTasks(true).size(), 1U);
  EXPECT_EQ(store().recordedResponse(id(1)), response);

  // Another command id runs the function again, although the response is the same: the id decides,
  // not the content.
  EXPECT_EQ(store().applyOnce(id(2), PointInTime(12), apply), response);
  EXPECT_EQ(applied, 2);
  EXPECT_EQ(store().recordedResponse(id(3)), std::nullopt);
}

TEST_F(TaskStoreTest, AnExceptionInsideApplyRollsEverythingBack) {
  EXPECT_THROW(store().applyOnce(id(1), PointInTime(10),
                                 [&]() -> std::string {
                                   // This write goes through the same store and so belongs to the
                                   // transaction that applyOnce has open.
                                   add(id(5), PointInTime(1));
                                   throw std::runtime_error("encoding failed");
                                 }),
               std::runtime_error);
  EXPECT_TRUE(store().isEmpty());
  // With no record the command counts as not applied, so the retry below runs. It adds id(5)
  // again, which would hit the primary key if the first row had stayed.
  EXPECT_EQ(store().recordedResponse(id(1)), std::nullopt);

  // The same command applies normally afterwards.
  EXPECT_EQ(store().applyOnce(id(1), PointInTime(10), [&] { return add(id(5), PointInTime(1)).title; }),
            "Task " + id(5).uuidString());
}

TEST_F(TaskStoreTest, AFailedImportInsideApplyUndoesOnlyItsOwnRows) {
  StoredTask task{id(1), "A", "", "inbox", std::nullopt, PointInTime(1), std::nullopt, std::nullopt, false};
  auto response = store().applyOnce(id(9), PointInTime(10), [&]() -> std::string {
    try {
      // The same task twice: the second row breaks the primary key after the first has gone in.
      // The import has to undo its rows and the category while the surrounding transaction stays
      // usable.
      store().importAll({task, task}, {{id(2), "Garden", PointInTime(1)}});
    } catch (const TaskStoreError& error) {
      // The error is caught inside the function, so applyOnce sees a normal return and records
      // this text as the response.
      return error.errorDescription();
    }
    return "imported";
  });
  EXPECT_EQ(response, "cannot import tasks: UNIQUE constraint failed: tasks.id");
  EXPECT_TRUE(store().isEmpty());
  EXPECT_EQ(store().recordedResponse(id(9)), response);
}

TEST_F(TaskStoreTest, ForgetsResponsesRecordedBeforeATime) {
  store().applyOnce(id(1), PointInTime(100), [] { return std::string("old"); });
  store().applyOnce(id(2), PointInTime(200), [] { return std::string("new"); });
  // Goes by the time given to applyOnce: 100 is before 150 and 200 is not. The answer is the
  // number of records removed.
  EXPECT_EQ(store().forgetResponsesBefore(PointInTime(150)), 1);
  EXPECT_EQ(store().recordedResponse(id(1)), std::nullopt);
  EXPECT_EQ(store().recordedResponse(id(2)), "new");
}

TEST_F(TaskStoreTest, KeepsEverythingAcrossReopening) {
  store().addCustomCategory(id(40), "Garden", PointInTime(1));
  add(id(1), PointInTime(1.25), PointInTime(1e9 + 0.123456789), "custom:" + id(40).uuidString());
  add(id(2), PointInTime(2));
  store().completeTask(id(2), PointInTime(3));
  store().applyOnce(id(3), PointInTime(4), [] { return std::string("answer"); });
  // Read through the store before closing, so the comparison below is between two readings, one
  // from before and one from after the file was opened again.
  auto tasks = store().listTasks(true);
  auto categories = store().customCategories();

  reopen();
  EXPECT_EQ(store().listTasks(true), tasks);
  EXPECT_EQ(store().customCategories(), categories);
  EXPECT_EQ(store().recordedResponse(id(3)), "answer");
}

// A child process applies commands until it is killed, and the parent then checks the file it
// left. Since a response is sent only after applyOnce has returned, whatever arrives through the
// pipe must already be committed.
TEST_F(TaskStoreTest, AnsweredCommandsSurviveTheProcessBeingKilled) {
  int answers[2];
  ASSERT_EQ(pipe(answers), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Applies commands as fast as it can and reports each one it has answered.
    close(answers[0]);
    // Opened after the fork, while the parent has not yet called store(): a SQLite connection must
    // not be carried across a fork.
    TaskStore writer(databasePath());
    for (int n = 0;; ++n) {
      auto command = UUID::random();
      auto response = writer.applyOnce(command, PointInTime(n), [&] {
        // The title is the command's own UUID text, which ties the task to its record and makes
        // the response 36 bytes long.
        return writer.addTask(UUID::random(), command.uuidString(), "", "inbox", PointInTime(n), std::nullopt).title;
      });
      // So short a write to a pipe is atomic, so an answer never arrives in pieces. _exit leaves
      // without running the test program's exit handlers in the child.
      if (write(answers[1], response.data(), response.size()) != static_cast<ssize_t>(response.size())) _exit(1);
    }
  }
  // Without this the parent would hold a write end itself, and a read would block forever if the
  // child died early.
  close(answers[1]);
  std::vector<std::string> answered;
  std::string buffer(36, '\0');
  while (answered.size() < 50 && read(answers[0], buffer.data(), buffer.size()) == 36) answered.push_back(buffer);
  // SIGKILL cannot be caught, so the child may be stopped in the middle of a transaction.
  kill(child, SIGKILL);
  // Waits until the child is gone, and its file locks with it, before the parent opens the
  // database.
  waitpid(child, nullptr, 0);
  close(answers[0]);

  // Every answered command has its task and its record; no task lacks its record.
  ASSERT_EQ(answered.size(), 50U);
  std::set<std::string> titles;
  // There may be more than 50 tasks, since the child can commit commands whose answers were not
  // read. Those need their records too.
  for (const auto& task : store().listTasks(true)) {
    titles.insert(task.title);
    EXPECT_EQ(store().recordedResponse(*UUID::parse(task.title)), task.title);
  }
  for (const auto& command : answered) {
    EXPECT_TRUE(titles.contains(command));
    EXPECT_EQ(store().recordedResponse(*UUID::parse(command)), command);
  }
}

TEST_F(TaskStoreTest, StoresHostileTextVerbatim) {
  const std::string title = "'); DROP TABLE tasks; --";
  // 52 bytes: 39 before the NUL, the NUL itself and 12 after it. Without the length the note would
  // end at the NUL.
  const std::string note("\"quoted\"; DELETE FROM tasks WHERE 1=1; \0 after a NUL", 52);
  const std::string category = "inbox' OR '1'='1";
  store().addCustomCategory(id(40), "x'); DROP TABLE custom_categories; --", PointInTime(1));
  auto added = store().addTask(id(1), title, note, category, PointInTime(1), std::nullopt);
  EXPECT_EQ(added.title, title);
  EXPECT_EQ(added.note, note);
  EXPECT_EQ(added.categoryRaw, category);

  // Reading both tables from a new connection shows that neither DROP TABLE ran and that the text
  // after the NUL is in the file.
  reopen();
  auto tasks = store().listTasks(true);
  ASSERT_EQ(tasks.size(), 1U);
  EXPECT_EQ(tasks[0], added);
  EXPECT_EQ(store().customCategories()[0].name, "x'); DROP TABLE custom_categories; --");
}

TEST_F(TaskStoreTest, ImportsIntoAnEmptyStoreOnly) {
  EXPECT_TRUE(store().isEmpty());
  std::vector<StoredCustomCategory> categories = {{id(40), "Garden", PointInTime(1)}};
  // The name "Garden" has to match the category imported with the tasks, because tasks are read
  // back with the name joined in. They are listed in creation order, as allTasks answers them.
  std::vector<StoredTask> tasks = {
      {id(1), "Open", "n", "custom:" + id(40).uuidString(), "Garden", PointInTime(5), PointInTime(9), std::nullopt,
       true},
      {id(2), "Done", "", "learning", std::nullopt, PointInTime(6), std::nullopt, PointInTime(7), false},
  };
  store().importAll(tasks, categories);
  EXPECT_FALSE(store().isEmpty());
  EXPECT_EQ(store().allTasks(), tasks);
  EXPECT_EQ(store().customCategories(), categories);

  TemporaryDirectory other;
  TaskStore categoriesOnly(other.path() / "Tasks.sqlite");
  categoriesOnly.addCustomCategory(id(41), "Mine", PointInTime(1));
  // A single category is enough to make a store count as not empty, even without tasks.
  EXPECT_FALSE(categoriesOnly.isEmpty());
  try {
    categoriesOnly.importAll(tasks, categories);
    FAIL() << "no error";
  } catch (const TaskStoreError& error) {
    EXPECT_EQ(error.errorDescription(), "cannot import tasks: the task store is not empty");
  }
  EXPECT_TRUE(categoriesOnly.allTasks().empty());
  // The refused import neither added its category nor replaced the existing one.
  EXPECT_EQ(categoriesOnly.customCategories().size(), 1U);
}

// Must be called while the store is open, because SQLite normally removes the -wal and -shm files
// when the last connection closes.
void expectOwnerOnly(const fs::path& database) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(suffix);
    struct stat status{};
    ASSERT_EQ(stat((database.string() + suffix).c_str(), &status), 0);
    // The mask keeps the set-id and sticky bits along with the permissions, so those have to be
    // clear as well.
    EXPECT_EQ(status.st_mode & 07777, 0600U);
  }
}

TEST_F(TaskStoreTest, CreatesOwnerOnlyFilesWhateverTheUmask) {
  // With a mask of 0 nothing is taken away from the requested mode, so 0600 has to come from the
  // store. The mask belongs to the whole process and is put back before the checks.
  mode_t previous = umask(0);
  store().applyOnce(id(1), PointInTime(1), [&] { return add(id(2), PointInTime(1)).title; });
  umask(previous);
  expectOwnerOnly(databasePath());
}

TEST_F(TaskStoreTest, MakesAnExistingDatabaseOwnerOnly) {
  // When runSQL closes its connection SQLite removes the write-ahead log, which is why one is made
  // by hand below.
  runSQL(databasePath(), "PRAGMA journal_mode = WAL; CREATE TABLE other (a)");
  // An empty write-ahead log, as a crash can leave one.
  std::fclose(std::fopen((databasePath().string() + "-wal").c_str(), "w"));
  for (const char* suffix : {"", "-wal"}) chmod((databasePath().string() + suffix).c_str(), 0644);
  // The first use of the store in this test: opening has to tighten the modes of files that are
  // already there.
  add(id(1), PointInTime(1));
  expectOwnerOnly(databasePath());
}

TEST_F(TaskStoreTest, RefusesASymbolicLinkAtThePath) {
  fs::path real = directory_.path() / "real.sqlite";
  // The temporary store is closed at the end of this statement, leaving a valid database for the
  // link to point at.
  TaskStore{real}.addCustomCategory(id(1), "Kept", PointInTime(1));
  fs::create_symlink(real, databasePath());
  fs::path dangling = directory_.path() / "dangling.sqlite";
  fs::create_symlink(directory_.path() / "missing.sqlite", dangling);

  for (const fs::path& path : {databasePath(), dangling}) {
    SCOPED_TRACE(path);
    try {
      TaskStore refused(path);
      FAIL() << "no error";
    } catch (const TaskStoreError& error) {
      EXPECT_EQ(error.resultCode(), SQLITE_CANTOPEN_SYMLINK);
      EXPECT_EQ(error.errorDescription(), "cannot open the task store at " + path.string() + ": it is a symbolic link");
    }
  }
  // Following the dangling link would have created its target.
  EXPECT_FALSE(fs::exists(directory_.path() / "missing.sqlite"));

  // A link among the directories above the file is no concern of the store.
  fs::create_directory_symlink(directory_.path(), directory_.path() / "linked");
  EXPECT_EQ(TaskStore(directory_.path() / "linked" / "real.sqlite").customCategories().size(), 1U);
}

TEST_F(TaskStoreTest, MigratesAnOlderDatabase) {
  // A version-0 database: made by another program, rollback journal, nothing of ours in it.
  runSQL(databasePath(),
         "PRAGMA journal_mode = DELETE; CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('x')");
  // Adding a task opens the store, and that is when the migration runs.
  add(id(1), PointInTime(1));
  EXPECT_EQ(ids(store().listTasks(false)), std::vector{id(1)});
  EXPECT_EQ(queryText(databasePath(), "PRAGMA user_version"), std::to_string(TaskStore::schemaVersion));
  EXPECT_EQ(queryText(databasePath(), "PRAGMA journal_mode"), "wal");
  // A table that the store does not know is left in place with its content.
  EXPECT_EQ(queryText(databasePath(), "SELECT text FROM notes"), "x");
}

TEST_F(TaskStoreTest, MigratesAVersionOneStoreKeepingItsTasks) {
  // The first schema as it was written, with two tasks in it.
  runSQL(databasePath(), R"(
PRAGMA journal_mode = WAL;
CREATE TABLE tasks (id TEXT NOT NULL PRIMARY KEY, title TEXT NOT NULL, note TEXT NOT NULL,
  category_raw TEXT NOT NULL, created_at REAL NOT NULL, due_at REAL, completed_at REAL,
  is_starred INTEGER NOT NULL DEFAULT 0 CHECK (is_starred IN (0, 1))) STRICT;
CREATE TABLE custom_categories (id TEXT NOT NULL PRIMARY KEY, name TEXT NOT NULL, created_at REAL NOT NULL) STRICT;
CREATE TABLE processed_commands (command_id TEXT NOT NULL PRIMARY KEY, response BLOB NOT NULL,
  processed_at REAL NOT NULL) STRICT;
CREATE INDEX processed_commands_by_time ON processed_commands (processed_at);
INSERT INTO tasks VALUES ('00000000-0000-0000-0000-000000000001', 'Undated', '', 'inbox', 1, NULL, NULL, 0);
INSERT INTO tasks VALUES ('00000000-0000-0000-0000-000000000002', 'Due', '', 'inbox', 2, 50, NULL, 1);
PRAGMA user_version = 1;
)");
  // Task 2 is due at 50 and so precedes the undated task 1, although it was created later.
  EXPECT_EQ(ids(store().listTasks(false)), (std::vector{id(2), id(1)}));
  EXPECT_EQ(queryText(databasePath(), "PRAGMA user_version"), std::to_string(TaskStore::schemaVersion));
  // The index is not in the schema above, so opening the store must have added it.
  EXPECT_EQ(queryText(databasePath(), "SELECT count(*) FROM sqlite_schema WHERE name = 'tasks_in_list_order'"), "1");
  EXPECT_TRUE(store().task(id(2))->isStarred);
}

TEST_F(TaskStoreTest, RefusesANewerSchemaVersion) {
  const auto newer = std::to_string(TaskStore::schemaVersion + 1);
  runSQL(databasePath(), ("PRAGMA user_version = " + newer).c_str());
  try {
    store();
    FAIL() << "no error";
  } catch (const TaskStoreError& error) {
    EXPECT_EQ(error.errorDescription(), "cannot open the task store at " + databasePath().string() +
                                            ": its schema version " + newer + " is newer than this program's " +
                                            std::to_string(TaskStore::schemaVersion));
  }
  // A refused file keeps its version number, so the program that wrote it can still recognise it.
  EXPECT_EQ(queryText(databasePath(), "PRAGMA user_version"), newer);
}

TEST_F(TaskStoreTest, RefusesAFileThatIsNotADatabase) {
  std::FILE* file = std::fopen(databasePath().c_str(), "w");
  std::fputs("not a database, just some text that is long enough to have a header", file);
  std::fclose(file);
  // The file is opened inside store(), so the error surfaces from this call.
  EXPECT_THROW(store(), TaskStoreError);
}

// Two connections to one file, first writing in turn and then at the same time from two threads.
TEST_F(TaskStoreTest, TwoStoresOnOneFileBothWrite) {
  TaskStore other(databasePath());
  add(id(1), PointInTime(1));
  other.addTask(id(2), "From the other", "", "inbox", PointInTime(2), std::nullopt);
  EXPECT_EQ(ids(other.listTasks(false)), (std::vector{id(1), id(2)}));
  EXPECT_EQ(ids(store().listTasks(false)), (std::vector{id(1), id(2)}));

  // While one store holds the write lock, the other waits for it instead of failing.
  std::latch otherStarted(1);
  // Carries the error out of the thread, where an escaping exception would end the whole program.
  // It is read only after join, so the threads do not race for it.
  std::string otherFailure;
  std::thread writer([&] {
    otherStarted.count_down();
    try {
      other.applyOnce(id(20), PointInTime(3), [&] { return other.completeTask(id(1), PointInTime(3))->title; });
    } catch (const TaskStoreError& error) {
      otherFailure = error.errorDescription();
    }
  });
  store().applyOnce(id(10), PointInTime(3), [&] {
    // Waiting inside the function keeps this store's transaction open while the other thread
    // starts. The sleep then gives that thread time to reach its own applyOnce and wait there.
    otherStarted.wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return add(id(3), PointInTime(3)).title;
  });
  writer.join();
  EXPECT_EQ(otherFailure, "");
  // Tasks 2 and 3 are open and go by creation time; task 1 comes last because the other store
  // completed it.
  EXPECT_EQ(ids(store().listTasks(true)), (std::vector{id(2), id(3), id(1)}));
  // The record written by the other store is visible through this one.
  EXPECT_EQ(store().recordedResponse(id(20)), "Task " + id(1).uuidString());
}

}  // namespace
}  // namespace quiv::agent
