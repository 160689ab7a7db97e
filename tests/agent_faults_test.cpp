// The desktop agent when things around it fail: its data directory removed while it runs,
// a store it cannot use, a damaged or emptied store, an agent killed or dying while
// quivctl waits, and left-over temporary files. Every run ends with an answer that says
// what happened, and nothing that quivctl reported as done is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AgentTestSupport.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {
namespace {

namespace fs = std::filesystem;
using testing::AgentSandbox;
using testing::ChildProcess;
using testing::ProcessResult;

// The built-in Chinese texts in this process, as in the agent's (LANG=fr_FR.UTF-8).
class AgentFaultsTest : public ::testing::Test {
 protected:
  AgentFaultsTest() { environment_.set("LANGUAGE", "fr"); }

  [[nodiscard]] fs::path store() const { return sandbox_.support() / "Tasks.sqlite"; }

  // How often each title occurs among all tasks, as the agent lists them.
  std::map<std::string, int> titleCounts() {
    auto listed = sandbox_.quivctl({"list", "--all"});
    EXPECT_EQ(listed.exitCode, 0) << listed.out << listed.err;
    std::map<std::string, int> counts;
    if (listed.exitCode != 0) return counts;
    auto response = QuivCommand::decodeResponse(listed.out);
    for (const auto& task : response.tasks()) ++counts[task.title()];
    return counts;
  }

  // The message of a run that the agent refused (exit 2).
  static std::string refusalMessage(const ProcessResult& run) {
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    if (run.exitCode != 2) return {};
    auto response = QuivCommand::decodeResponse(run.out);
    EXPECT_FALSE(response.ok());
    return response.message();
  }

  testing::ScopedEnvironment environment_;
  AgentSandbox sandbox_;
};

// ---- One store, one server

struct Removal {
  const char* name;
  bool wholeDirectory;  // else Agent.lock and Tasks.sqlite alone
  bool bus;
};

class DataDirectoryRemovedTest : public AgentFaultsTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(DataDirectoryRemovedTest, EveryAddAcknowledgedAfterwardsIsFoundOnceTheOldAgentIsGone) {
  std::optional<testing::PrivateSessionBus> bus;
  if (GetParam().bus) {
    bus.emplace();
    sandbox_.useBus(bus->address());
  }
  ASSERT_EQ(sandbox_.quivctl({"add", "删除之前"}).exitCode, 0);
  const auto oldAgent = sandbox_.runningAgent();
  ASSERT_TRUE(oldAgent);

  if (GetParam().wholeDirectory) {
    // As rm -r does it, again while the agent still writes into it.
    ASSERT_TRUE(testing::eventually([&] {
      std::error_code error;
      fs::remove_all(sandbox_.support(), error);
      return !fs::exists(sandbox_.support());
    }));
  } else {
    fs::remove(sandbox_.lockFile());
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store().string() + suffix);
  }
  std::vector<ProcessResult> adds;
  for (int i = 0; i < 10; ++i) adds.push_back(sandbox_.quivctl({"add", "删除之后-" + std::to_string(i)}));

  for (const auto& add : adds) EXPECT_EQ(add.exitCode, 0) << add.out << add.err;
  // The old agent leaves by itself: no two agents serve side by side.
  EXPECT_TRUE(testing::eventually([&] { return sandbox_.agentCount() == 1; }));
  EXPECT_NE(sandbox_.runningAgent(), oldAgent);
  sandbox_.stopEveryAgent();
  auto counts = titleCounts();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(counts["删除之后-" + std::to_string(i)], 1) << i;
  EXPECT_EQ(counts.size(), 10u);  // the task added before went with its directory
}

INSTANTIATE_TEST_SUITE_P(, DataDirectoryRemovedTest,
                         ::testing::Values(Removal{"WholeDirectoryWithoutBus", true, false},
                                           Removal{"WholeDirectoryOnABus", true, true},
                                           Removal{"LockAndStoreWithoutBus", false, false},
                                           Removal{"LockAndStoreOnABus", false, true}),
                         [](const auto& removal) { return std::string(removal.param.name); });

// ---- A store that cannot be used

void writeDatabase(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST_F(AgentFaultsTest, AStoreThatCannotBeUsedIsAnsweredWithItsReasonUntilItIsMendedEach) {
  const std::string path = store().string();
  struct Case {
    const char* name;
    std::function<void()> breakStore;
    std::string expected;  // the message, or its beginning when `prefix`
    bool prefix = false;
  };
  const auto outsideDatabase = sandbox_.outside() / "elsewhere.sqlite";
  const Case cases[] = {
      {"not a database", [&] { testing::writeFile(store(), std::string(8192, 'x')); },
       QuivStrings::format(texts::storeNotDatabase, {path})},
      {"malformed",
       [&] {
         writeDatabase(store(), "CREATE TABLE t (x); INSERT INTO t VALUES (1)");
         std::fstream file(store(), std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(100);  // the schema page's header: a page type that does not exist
         file.write("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
       },
       "任务库 " + path + " ", true},
      {"a directory", [&] { fs::create_directory(store()); },
       QuivStrings::format(texts::storeNotRegularFile, {path})},
      {"a symbolic link",
       [&] {
         writeDatabase(outsideDatabase, "PRAGMA user_version = 1");
         fs::create_symlink(outsideDatabase, store());
       },
       QuivStrings::format(texts::storeSymbolicLink, {path})},
      {"a newer schema", [&] { writeDatabase(store(), "PRAGMA user_version = 99"); },
       QuivStrings::format(texts::storeNewerSchema, {path, std::int64_t{99}})},
  };
  sandbox_.makeDirectories();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.breakStore();
    const std::string outsideBefore = testing::readFile(outsideDatabase);

    auto added = sandbox_.quivctl({"add", "存不进去"});
    auto listed = sandbox_.quivctl({"list"});

    for (const auto* run : {&added, &listed}) {
      auto message = refusalMessage(*run);
      if (c.prefix) EXPECT_TRUE(message.starts_with(c.expected)) << message;
      else EXPECT_EQ(message, c.expected);
      EXPECT_NE(message.find(path), std::string::npos);
    }
    EXPECT_TRUE(sandbox_.runningAgent());  // it stays, and answers
    EXPECT_EQ(testing::readFile(outsideDatabase), outsideBefore);
    // Mended while the agent runs: the next run finds a usable (new) store.
    fs::remove_all(store());
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(path + suffix);
    auto mended = sandbox_.quivctl({"add", "修好了"});
    EXPECT_EQ(mended.exitCode, 0) << mended.out << mended.err;
    sandbox_.stopAgent();
    fs::remove(store());
    for (const auto& entry : fs::directory_iterator(sandbox_.support()))
      if (entry.path().filename().string().starts_with("Tasks.")) fs::remove(entry.path());
  }
}

std::vector<fs::path> backups(const fs::path& directory) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.path().filename().string().starts_with("Tasks.backup-")) found.push_back(entry.path());
  return found;
}

// Fills the store with tasks whose notes take many pages, and stops the agent, which
// leaves the store whole in its main file.
void fillStore(AgentSandbox& sandbox, int tasks) {
  for (int i = 0; i < tasks; ++i) {
    auto added = sandbox.quivctl({"add", "任务-" + std::to_string(i), "--note", std::string(3000, 'n')});
    ASSERT_EQ(added.exitCode, 0) << added.err;
  }
  sandbox.stopAgent();
}

TEST_F(AgentFaultsTest, AZeroedPageIsFoundAtStartAndTheStoreIsNotWrittenAgain) {
  fillStore(sandbox_, 20);
  {
    std::fstream file(store(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(4 * 4096);
    const std::string zeros(4096, '\0');
    file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  }
  const std::string damaged = testing::readFile(store());

  auto listed = sandbox_.quivctl({"list"});
  auto added = sandbox_.quivctl({"add", "不该写进去"});

  const std::string expectedStart = "任务库 " + store().string() + " 已损坏（";
  for (const auto* run : {&listed, &added}) {
    auto message = refusalMessage(*run);
    EXPECT_TRUE(message.starts_with(expectedStart)) << message;
    EXPECT_NE(message.find("Quiv restore"), std::string::npos) << message;
  }
  sandbox_.stopAgent();
  EXPECT_EQ(testing::readFile(store()), damaged);
}

TEST_F(AgentFaultsTest, AStoreTruncatedToNothingBesideBackupsIsNotTakenForANewOne) {
  fillStore(sandbox_, 3);
  ASSERT_FALSE(backups(sandbox_.support()).empty());
  fs::resize_file(store(), 0);

  auto listed = sandbox_.quivctl({"list"});

  EXPECT_EQ(refusalMessage(listed), QuivStrings::format(texts::storeEmptied, {store().string()}));
  EXPECT_EQ(fs::file_size(store()), 0u);
}

// ---- Backups and restore

TEST_F(AgentFaultsTest, ABackupPutBackWithRestoreBringsTheTasksBackAndKeepsTheDamagedStore) {
  fillStore(sandbox_, 3);
  // The first start's backup holds only what came before it, and the next start makes
  // none (one a day): so it goes, and the next start backs up all three tasks.
  for (const auto& backup : backups(sandbox_.support())) fs::remove(backup);
  ASSERT_EQ(sandbox_.quivctl({"list"}).exitCode, 0);
  sandbox_.stopAgent();
  const auto made = backups(sandbox_.support());
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(testing::permissionBits(made[0]), 0600u);
  testing::writeFile(store(), std::string(8192, 'x'));  // the store is lost
  ASSERT_EQ(sandbox_.quivctl({"list"}).exitCode, 2);

  auto whileRunning = sandbox_.agent({"restore"});
  EXPECT_EQ(whileRunning.exitCode, 1);
  EXPECT_EQ(whileRunning.err, "Quiv: " +
                                  QuivStrings::format(texts::agentRunningRestore,
                                                      {std::to_string(*sandbox_.runningAgent())}) +
                                  "\n");
  EXPECT_EQ(sandbox_.agent({"stop"}).exitCode, 0);
  auto restored = sandbox_.agent({"restore"});

  EXPECT_EQ(restored.exitCode, 0) << restored.err;
  EXPECT_TRUE(restored.out.starts_with("已用 " + made[0].string() + " 恢复任务库，原来的文件保存为 ")) << restored.out;
  EXPECT_EQ(testing::permissionBits(store()), 0600u);
  auto counts = titleCounts();
  EXPECT_EQ(counts, (std::map<std::string, int>{{"任务-0", 1}, {"任务-1", 1}, {"任务-2", 1}}));
  bool keptDamaged = false;
  for (const auto& entry : fs::directory_iterator(sandbox_.support()))
    if (entry.path().filename().string().starts_with("Tasks.replaced-"))
      keptDamaged = testing::readFile(entry.path()) == std::string(8192, 'x');
  EXPECT_TRUE(keptDamaged);
}

TEST_F(AgentFaultsTest, RestoreRefusesWhatIsNoUsableBackupAndLeavesTheStore) {
  fillStore(sandbox_, 1);
  const std::string before = testing::readFile(store());
  const auto garbage = sandbox_.outside() / "garbage.sqlite";
  testing::writeFile(garbage, std::string(8192, 'g'));
  const auto newer = sandbox_.outside() / "newer.sqlite";
  writeDatabase(newer, "CREATE TABLE tasks (x); PRAGMA user_version = 99");

  struct Case {
    std::vector<std::string> arguments;
    std::string errorStart;
  };
  const Case cases[] = {
      {{"restore", garbage.string()}, QuivStrings::format(texts::restoreBadBackup, {garbage.string(), ""})},
      {{"restore", newer.string()}, QuivStrings::format(texts::restoreBadBackup, {newer.string(), ""})},
      {{"restore", (sandbox_.outside() / "missing.sqlite").string()},
       QuivStrings::format(texts::restoreBadBackup, {(sandbox_.outside() / "missing.sqlite").string(), ""})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    auto run = sandbox_.agent(c.arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.starts_with("Quiv: " + c.errorStart)) << run.err;
    EXPECT_EQ(testing::readFile(store()), before);
  }
  for (const auto& backup : backups(sandbox_.support())) fs::remove(backup);
  auto none = sandbox_.agent({"restore"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_EQ(none.err, "Quiv: " + std::string(texts::restoreNoBackup) + "\n");
  EXPECT_EQ(testing::readFile(store()), before);
}

// ---- Stopping, killing, dying

TEST_F(AgentFaultsTest, StopSignalsOnlyTheProcessThatHoldsTheLock) {
  auto notRunning = sandbox_.agent({"stop"});
  EXPECT_EQ(notRunning.exitCode, 0);
  EXPECT_EQ(notRunning.out, std::string(texts::agentNotRunning) + "\n");

  ASSERT_EQ(sandbox_.quivctl({"list"}).exitCode, 0);
  const auto agent = sandbox_.runningAgent();
  ASSERT_TRUE(agent);
  auto stopped = sandbox_.agent({"stop"});
  EXPECT_EQ(stopped.exitCode, 0);
  EXPECT_EQ(stopped.out, QuivStrings::format(texts::agentStopped, {std::to_string(*agent)}) + "\n");
  EXPECT_EQ(sandbox_.agentCount(), 0u);

  // After a SIGKILL the lock file may still name a process; here a live one that is no agent.
  pid_t bystander = 0;
  char sleepProgram[] = "/bin/sleep";
  char seconds[] = "30";
  char* arguments[] = {sleepProgram, seconds, nullptr};
  ASSERT_EQ(posix_spawn(&bystander, sleepProgram, nullptr, nullptr, arguments, environ), 0);
  testing::writeFile(sandbox_.lockFile(), std::to_string(bystander) + "\n");
  auto stale = sandbox_.agent({"stop"});
  EXPECT_EQ(stale.exitCode, 0);
  EXPECT_EQ(stale.out, std::string(texts::agentNotRunning) + "\n");
  EXPECT_EQ(kill(bystander, 0), 0);  // still alive
  kill(bystander, SIGKILL);
  waitpid(bystander, nullptr, 0);
}

TEST_F(AgentFaultsTest, NoSecondAgentIsStartedWhileOneHoldsTheLock) {
  ASSERT_EQ(sandbox_.quivctl({"list"}).exitCode, 0);
  const auto agent = sandbox_.runningAgent();

  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(sandbox_.quivctl({"add", "一个代理-" + std::to_string(i)}).exitCode, 0);
    // A second start would wait a second for the lock before it left.
    EXPECT_EQ(sandbox_.agentCount(), 1u) << i;
  }
  EXPECT_EQ(sandbox_.runningAgent(), agent);
}

TEST_F(AgentFaultsTest, EveryRunRightAfterAKillIsAnswered) {
  ASSERT_EQ(sandbox_.quivctl({"add", "开始"}).exitCode, 0);
  const int runs = 20;
  int answered = 0;
  for (int i = 0; i < runs; ++i) {
    auto agent = sandbox_.runningAgent();
    ASSERT_TRUE(agent);
    kill(*agent, SIGKILL);  // and at once, while it may still hold its lock
    auto added = sandbox_.quivctl({"add", "杀后-" + std::to_string(i)});
    EXPECT_EQ(added.exitCode, 0) << i << ": " << added.out << added.err;
    answered += added.exitCode == 0 ? 1 : 0;
  }
  EXPECT_EQ(answered, runs);
  auto counts = titleCounts();
  for (int i = 0; i < runs; ++i) EXPECT_EQ(counts["杀后-" + std::to_string(i)], 1) << i;
}

TEST_F(AgentFaultsTest, ACommandInFlightWhenTheAgentDiesIsAnsweredByTheNextAgent) {
  ASSERT_EQ(sandbox_.quivctl({"list"}).exitCode, 0);
  auto agent = sandbox_.runningAgent();
  ASSERT_TRUE(agent);
  kill(*agent, SIGSTOP);  // holds its lock but answers nothing
  ChildProcess waiting(testing::quivctlProgram, {"add", "在途"}, sandbox_.environment());
  ASSERT_TRUE(testing::eventually([&] { return !fs::is_empty(sandbox_.requests()); }));

  kill(*agent, SIGKILL);
  auto added = waiting.finish();

  EXPECT_EQ(added.exitCode, 0) << added.out << added.err;
  EXPECT_EQ(titleCounts(), (std::map<std::string, int>{{"在途", 1}}));
}

// ---- A full disk

// A small tmpfs mounted over the sandbox's data directories (root only), and a file that
// fills it up to a given number of free bytes. The agents go before it is unmounted.
class SmallDisk {
 public:
  SmallDisk(const AgentSandbox& sandbox, const char* size) : sandbox_(sandbox), mountPoint_(sandbox.home() / ".local/share") {
    fs::create_directories(mountPoint_);
    const std::string options = std::string("size=") + size + ",mode=0700";
    mounted_ = mount("quiv-test", mountPoint_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    if (!mounted_) why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
  }
  ~SmallDisk() {
    sandbox_.stopEveryAgent();
    if (mounted_) umount2(mountPoint_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  [[nodiscard]] bool mounted() const { return mounted_; }
  [[nodiscard]] const std::string& why() const { return why_; }

  // Fills the disk, then gives `bytes` back (in whole pages, as tmpfs counts them).
  void leaveFree(std::size_t bytes) {
    FileDescriptor filler(::open(fillerFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    const std::string block(4096, 'f');
    off_t size = 0;
    for (;;) {
      ssize_t written = ::write(filler.get(), block.data(), block.size());
      if (written <= 0) break;
      size += written;
    }
    ASSERT_EQ(ftruncate(filler.get(), std::max<off_t>(0, size - static_cast<off_t>(bytes))), 0);
  }
  void freeAll() { fs::remove(fillerFile()); }
  [[nodiscard]] std::size_t freeBytes() const {
    struct statvfs disk {};
    statvfs(mountPoint_.c_str(), &disk);
    return static_cast<std::size_t>(disk.f_bavail) * disk.f_frsize;
  }

 private:
  // A small owner of a descriptor for the filler.
  struct FileDescriptor {
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() {
      if (descriptor_ >= 0) ::close(descriptor_);
    }
    [[nodiscard]] int get() const { return descriptor_; }
    int descriptor_;
  };
  [[nodiscard]] fs::path fillerFile() const { return mountPoint_ / "filler"; }

  const AgentSandbox& sandbox_;
  fs::path mountPoint_;
  bool mounted_ = false;
  std::string why_;
};

TEST_F(AgentFaultsTest, OnAFullDiskEveryRunSucceedsOrSaysTheDiskIsFullAndNothingAcknowledgedIsLost) {
  SmallDisk disk(sandbox_, "4m");
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  auto first = sandbox_.quivctl({"add", "原来的"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const UUID task = QuivCommand::decodeResponse(first.out).tasks().at(0).id();
  const std::string diskFull = QuivStrings::format(texts::diskFull, {store().string()});
  const std::string noAnswer = QuivStrings::format(texts::diskFullNoAnswer, {sandbox_.responses().string()});

  std::map<std::string, bool> addsAcknowledged;  // title → exit 0
  std::string expectedTitle = "原来的";
  int succeeded = 0, refused = 0, unsent = 0;
  // What a run may end with on a full disk: done, refused because the disk is full, or
  // quivctl's own failure to write the request (nothing was sent).
  auto judge = [&](const ProcessResult& run) {
    EXPECT_EQ(run.err.find(QuivStrings::format(texts::noResponse, {""})), std::string::npos) << run.err;
    if (run.exitCode == 0) return ++succeeded, true;
    if (run.exitCode == 2) {
      auto message = QuivCommand::decodeResponse(run.out).message();
      EXPECT_TRUE(message == diskFull || message == noAnswer) << message;
      return ++refused, false;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(std::strerror(ENOSPC)), std::string::npos) << run.err;
    return ++unsent, false;
  };
  for (std::size_t freeKiB : {0, 4, 8, 16, 32, 64}) {
    SCOPED_TRACE(std::to_string(freeKiB) + " KiB free");
    disk.leaveFree(freeKiB * 1024);
    for (int i = 0; i < 3; ++i) {
      const std::string title = "满-" + std::to_string(freeKiB) + "-" + std::to_string(i);
      addsAcknowledged[title] = judge(sandbox_.quivctl({"add", title}));
    }
    const std::string renamed = "改名-" + std::to_string(freeKiB);
    if (judge(sandbox_.quivctl({"update", task.uuidString(), "--title", renamed}))) expectedTitle = renamed;
    judge(sandbox_.quivctl({"list"}));
    disk.freeAll();
    // With room again, changes are made again.
    const std::string afterwards = "空出-" + std::to_string(freeKiB);
    auto added = sandbox_.quivctl({"add", afterwards});
    EXPECT_EQ(added.exitCode, 0) << added.out << added.err;
    addsAcknowledged[afterwards] = added.exitCode == 0;
  }
  RecordProperty("succeeded", succeeded);
  RecordProperty("refused", refused);
  RecordProperty("unsent", unsent);

  EXPECT_GT(refused + unsent, 0);  // the disk was full indeed
  auto counts = titleCounts();
  for (const auto& [title, acknowledged] : addsAcknowledged) EXPECT_EQ(counts[title], acknowledged ? 1 : 0) << title;
  EXPECT_EQ(counts[expectedTitle], 1);
}

// ---- Left-over files

TEST_F(AgentFaultsTest, TemporaryFilesLeftByAKilledWriterAreSweptAndFreshOnesKept) {
  sandbox_.makeDirectories();
  const auto stale = sandbox_.requests() / (".quiv-command-" + UUID::random().uuidString() + ".tmp");
  const auto fresh = sandbox_.requests() / (".quiv-command-" + UUID::random().uuidString() + ".tmp");
  testing::writeFile(stale, "{\"half\":");
  testing::writeFile(fresh, "{\"half\":");
  const timespec twoMinutesAgo{time(nullptr) - 120, 0};
  const timespec times[2] = {twoMinutesAgo, twoMinutesAgo};
  ASSERT_EQ(utimensat(AT_FDCWD, stale.c_str(), times, 0), 0);

  ASSERT_EQ(sandbox_.quivctl({"list"}).exitCode, 0);

  EXPECT_TRUE(testing::eventually([&] { return !fs::exists(stale); }));
  EXPECT_TRUE(fs::exists(fresh));
}

}  // namespace
}  // namespace quiv
