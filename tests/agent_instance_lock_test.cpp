#include "agent/InstanceLock.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "PlatformTestSupport.hpp"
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

  EXPECT_EQ(error.code(), ELOOP);
  EXPECT_EQ(testing::readFile(target), "untouched");
}

}  // namespace
}  // namespace quiv::agent
