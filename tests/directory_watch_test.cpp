/*
 * Runs DirectoryWatch against real temporary directories and the real signal mask of the calling
 * thread. The timed tests bracket wait() with a steady clock and check one side only: an upper
 * bound where a rename should wake it, a lower bound where nothing happens or the directory is
 * absent. The remaining test reads the mask before, during and after the watch's lifetime.
 */
#include "platform/DirectoryWatch.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "PlatformTestSupport.hpp"

namespace quiv::platform {
namespace {

using namespace std::chrono_literals;

bool isBlocked(int signal) {
  sigset_t mask;
  // With a null new set the first argument is ignored, so this reads the mask without changing it.
  pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

TEST(DirectoryWatchTest, AFileMovedIntoTheDirectoryEndsTheWaitEarly) {
  testing::TemporaryDirectory directory;
  DirectoryWatch watch(directory.path());
  // Declared last, so it is destroyed first: the jthread joins, and the rename is over, before the
  // watch and the directory go away.
  std::jthread writer([&] {
    std::this_thread::sleep_for(50ms);
    testing::writeFile(directory.path() / ".partial", "{}");
    std::filesystem::rename(directory.path() / ".partial", directory.path() / "answer.json");
  });
  auto started = std::chrono::steady_clock::now();
  watch.wait(30s);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);  // woken, not timed out
}

TEST(DirectoryWatchTest, WithNothingHappeningTheWaitLastsItsTimeout) {
  testing::TemporaryDirectory directory;
  DirectoryWatch watch(directory.path());
  auto started = std::chrono::steady_clock::now();
  watch.wait(50ms);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 50ms);
}

TEST(DirectoryWatchTest, TheSignalMaskIsRestoredAndNoEventIsLeftPending) {
  testing::TemporaryDirectory directory;
  ASSERT_FALSE(isBlocked(SIGRTMIN));
  {
    DirectoryWatch watch(directory.path());
    EXPECT_TRUE(isBlocked(SIGRTMIN));
    testing::writeFile(directory.path() / "unread.json", "{}");  // an event nobody waits for
  }
  EXPECT_FALSE(isBlocked(SIGRTMIN));
  EXPECT_FALSE(isBlocked(SIGIO));
  sigset_t pending;
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGRTMIN), 0);
}

TEST(DirectoryWatchTest, AMissingDirectoryFallsBackToSleeping) {
  testing::TemporaryDirectory directory;
  DirectoryWatch watch(directory.path() / "absent");
  auto started = std::chrono::steady_clock::now();
  watch.wait(20ms);
  EXPECT_GE(std::chrono::steady_clock::now() - started, 20ms);
}

}  // namespace
}  // namespace quiv::platform
