/*
 * Checks the backup cycle of the task store on real SQLite files in a temporary directory: making
 * a backup when one is due, dropping the oldest, and putting one back. The fixture fills a store
 * with two tasks, and the tests pass makeIfDue times of their choosing, so days go by without
 * waiting. Task counts are read with plain SQLite rather than through TaskStore, so they show what
 * the file itself holds. The restore test builds its own store, because it closes it before
 * restoring.
 */
#include "agent/StoreBackups.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "PlatformTestSupport.hpp"

namespace quiv::agent {
namespace {

namespace fs = std::filesystem;

// Returns -1 when the file cannot be opened or has no tasks table, which keeps a broken backup
// apart from an empty one. Opening read-only also means a missing file is not created.
std::int64_t taskCount(const fs::path& database) {
  sqlite3* db = nullptr;
  std::int64_t count = -1;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM tasks", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
      count = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
  }
  // Needed even after a failed open, which can still leave a handle to release.
  sqlite3_close(db);
  return count;
}

class StoreBackupsTest : public ::testing::Test {
 protected:
  StoreBackupsTest() {
    for (int i = 0; i < 2; ++i) store_.addTask(UUID::random(), "任务", "", "inbox", start_, std::nullopt);
  }

  // Must stay above the store: members are built in this order and destroyed in reverse, so the
  // store is gone before its directory object.
  testing::TemporaryDirectory directory_;
  TaskStore store_{directory_.path() / "Tasks.sqlite"};
  const PointInTime start_{1798761600.0};  // 2027-01-01T00:00:00Z
};

TEST_F(StoreBackupsTest, OneBackupADayOwnerOnlyAndWhole) {
  auto first = StoreBackups::makeIfDue(store_, directory_.path(), start_);

  ASSERT_TRUE(first);
  EXPECT_EQ(first->filename(), "Tasks.backup-20270101T000000Z.sqlite");
  EXPECT_EQ(testing::permissionBits(*first), 0600u);
  EXPECT_EQ(taskCount(*first), 2);
  EXPECT_FALSE(fs::exists(first->string() + "-wal"));  // a database of its own
  EXPECT_FALSE(StoreBackups::makeIfDue(store_, directory_.path(), start_ + 3600));
  // One second short of the interval is still too early, while exactly one interval later, below,
  // is due.
  EXPECT_FALSE(StoreBackups::makeIfDue(store_, directory_.path(), start_ + StoreBackups::interval - 1));
  // A third task, so that the next backup's count shows a fresh copy and not the first one again.
  store_.addTask(UUID::random(), "新的", "", "inbox", start_, std::nullopt);
  auto next = StoreBackups::makeIfDue(store_, directory_.path(), start_ + StoreBackups::interval);
  ASSERT_TRUE(next);
  EXPECT_EQ(taskCount(*next), 3);
  EXPECT_EQ(StoreBackups::list(directory_.path()), (std::vector<fs::path>{*first, *next}));
  for (const auto& entry : fs::directory_iterator(directory_.path()))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".")) << entry.path();  // no temporary left
}

TEST_F(StoreBackupsTest, OnlyTheNewestSevenAreKept) {
  std::vector<fs::path> made;
  // The steps are exactly one interval long, so each call is due and its result can be
  // dereferenced.
  for (int day = 0; day < 10; ++day)
    made.push_back(*StoreBackups::makeIfDue(store_, directory_.path(), start_ + day * StoreBackups::interval));

  // Of ten backups, the first three are gone and indexes 3 to 9 remain, listed oldest first.
  EXPECT_EQ(StoreBackups::list(directory_.path()), std::vector<fs::path>(made.begin() + 3, made.end()));
}

TEST(StoreRestoreTest, RestorePutsTheBackupInPlaceAndKeepsTheStoreItReplaces) {
  testing::TemporaryDirectory directory;
  const fs::path storeFile = directory.path() / "Tasks.sqlite";
  const PointInTime now = PointInTime::now();
  fs::path backup;
  {
    TaskStore store(storeFile);
    for (int i = 0; i < 2; ++i) store.addTask(UUID::random(), "任务", "", "inbox", now, std::nullopt);
    backup = *StoreBackups::makeIfDue(store, directory.path(), now);
    // Added after the backup: the store now has 3 tasks and the backup 2, so the count after
    // restoring tells which file is in place.
    store.addTask(UUID::random(), "后来", "", "inbox", now, std::nullopt);
  }
  // Read after the block has closed the store, so the bytes no longer change.
  const std::string replacedBytes = testing::readFile(storeFile);
  testing::writeFile(storeFile.string() + "-wal", "an old log");
  testing::writeFile(storeFile.string() + "-shm", "old shared memory");

  // No backup is named, so restore has to find one itself; the directory holds just one.
  auto outcome = StoreBackups::restore(storeFile, std::nullopt);

  EXPECT_EQ(outcome.from, backup);
  ASSERT_TRUE(outcome.keptAs);
  EXPECT_EQ(testing::readFile(*outcome.keptAs), replacedBytes);
  EXPECT_EQ(testing::readFile(outcome.keptAs->string() + "-wal"), "an old log");  // kept with its file
  EXPECT_FALSE(fs::exists(storeFile.string() + "-wal"));
  EXPECT_FALSE(fs::exists(storeFile.string() + "-shm"));
  EXPECT_EQ(taskCount(storeFile), 2);
  EXPECT_EQ(testing::permissionBits(storeFile), 0600u);
  EXPECT_TRUE(fs::exists(backup));  // the backup itself stays
}

}  // namespace
}  // namespace quiv::agent
