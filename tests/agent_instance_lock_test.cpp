/*
 * Checks that only one holder can have the agent's lock file at a time, using real files in
 * temporary directories. An acquire gives an optional that is empty when the lock is taken, and
 * throws when the path cannot be used. The holder's process ID is written into the file, but the
 * kernel's lock decides who holds it, so the last test compares the two. Both contenders live in
 * one process, so the lock has to belong to an open of the file, not to the process.
 */
#include "agent/InstanceLock.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "PlatformTestSupport.hpp"
#include "platform/FileLock.hpp"
#include "quiv/FileSystemError.hpp"

namespace quiv::agent {
namespace {

namespace fs = std::filesystem;

TEST(InstanceLockTest, OneHolderAtATimeWhoseIDTheFileHolds) {
  testing::TemporaryDirectory directory;
  const auto file = directory.path() / "Agent.lock";

  auto first = InstanceLock::acquire(file);
  ASSERT_TRUE(first);
  EXPECT_EQ(testing::readFile(file), std::to_string(getpid()) + "\n");
  EXPECT_EQ(testing::permissionBits(file), 0600u);
  EXPECT_EQ(InstanceLock::recordedOwner(file), getpid());

  EXPECT_FALSE(InstanceLock::acquire(file));  // another open of the file: refused, the ID left in place
  EXPECT_EQ(testing::readFile(file), std::to_string(getpid()) + "\n");

  first->release();
  // Release empties the file but leaves it in place, and an empty file names no owner.
  EXPECT_EQ(testing::readFile(file), "");
  EXPECT_EQ(InstanceLock::recordedOwner(file), std::nullopt);
  EXPECT_TRUE(InstanceLock::acquire(file));
}

TEST(InstanceLockTest, ALinkInPlaceOfTheFileIsNotFollowed) {
  testing::TemporaryDirectory directory;
  const auto target = directory.path() / "target";
  testing::writeFile(target, "untouched");
  fs::create_symlink(target, directory.path() / "Agent.lock");

  auto error = testing::thrownError<FileSystemError>([&] { InstanceLock::acquire(directory.path() / "Agent.lock"); });

  // ELOOP is what open reports for a symbolic link under O_NOFOLLOW.
  EXPECT_EQ(error.code(), ELOOP);
  EXPECT_EQ(testing::readFile(target), "untouched");
}

TEST(InstanceLockTest, APatientAcquireGetsTheLockOnceTheHolderLetsGo) {
  testing::TemporaryDirectory directory;
  const auto file = directory.path() / "Agent.lock";
  auto holder = InstanceLock::acquire(file);
  ASSERT_TRUE(holder);

  EXPECT_FALSE(InstanceLock::acquire(file, std::chrono::milliseconds(50)));  // still held after the wait
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    holder->release();
  });
  auto patient = InstanceLock::acquire(file, std::chrono::seconds(5));
  // Joined before the assertion: ASSERT_TRUE returns on failure, and destroying a thread still
  // joinable ends the program.
  letGo.join();

  ASSERT_TRUE(patient);
  EXPECT_EQ(testing::readFile(file), std::to_string(getpid()) + "\n");
}

TEST(InstanceLockTest, TheLockKnowsWhenItsFileIsNoLongerAtThePath) {
  testing::TemporaryDirectory directory;
  const auto file = directory.path() / "Agent.lock";
  struct Case {
    const char* name;
    std::function<void()> change;
    bool atPath;
  };
  const Case cases[] = {
      {"untouched", [] {}, true},
      {"written to", [&] { testing::writeFile(file, "42\n"); }, true},
      {"removed", [&] { fs::remove(file); }, false},
      {"renamed", [&] { fs::rename(file, directory.path() / "elsewhere"); }, false},
      {"replaced", [&] {
         // The rename puts another file under the same name, while the lock stays on the old one.
         // A check that the path merely exists would miss this.
         testing::writeFile(directory.path() / "new", "");
         fs::rename(directory.path() / "new", file);
       }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case without a file; after "replaced" or "untouched" one would still be there.
    fs::remove(file);
    auto lock = InstanceLock::acquire(file);
    ASSERT_TRUE(lock);
    c.change();
    EXPECT_EQ(lock->isAtPath(file), c.atPath);
    lock->release();
    // Once released, the answer is no, even where the file never moved.
    EXPECT_FALSE(lock->isAtPath(file));
  }
}

TEST(FileLockTest, TheProbeAndTheHolderAreWhatTheKernelSays) {
  testing::TemporaryDirectory directory;
  const auto file = directory.path() / "Agent.lock";
  EXPECT_FALSE(platform::isFileLocked(file));  // no file: not locked, and none made
  EXPECT_FALSE(fs::exists(file));

  {
    auto lock = InstanceLock::acquire(file);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(platform::isFileLocked(file));
    EXPECT_EQ(platform::exclusiveLockHolder(file), getpid());
    EXPECT_FALSE(InstanceLock::acquire(file));  // still held: the probe took nothing away
  }
  // Released, the file still names this process: the kernel knows better.
  testing::writeFile(file, std::to_string(getpid()) + "\n");
  EXPECT_FALSE(platform::isFileLocked(file));
  EXPECT_EQ(platform::exclusiveLockHolder(file), std::nullopt);
  EXPECT_TRUE(InstanceLock::acquire(file));

  fs::create_symlink(file, directory.path() / "link");
  // The link's target is locked here, so a probe that followed the link would answer true.
  auto lock = InstanceLock::acquire(file);
  ASSERT_TRUE(lock);
  EXPECT_FALSE(platform::isFileLocked(directory.path() / "link"));  // a link is not followed
}

}  // namespace
}  // namespace quiv::agent
