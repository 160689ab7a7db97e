/*
 * Tests reading, writing and closing files through File and readWholeFile, both on real files and
 * with system calls made to fail. Calls go through the replaceable table systemCalls(), where a
 * test puts its own function to force short reads, errors or a count of closes. Most tests leave
 * their replacements in the table when they end, so putting the real calls back is left to the
 * fixture's restore_ member.
 */
#include "platform/File.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformTestSupport.hpp"
#include "platform/SystemCalls.hpp"

namespace quiv::platform {
namespace {

using Status = FileContents::Status;

class FileTest : public ::testing::Test {
 protected:
  // The name is the same on each call, so a test has one such file at a time and a later call
  // replaces its contents.
  std::filesystem::path place(const std::string& contents) {
    auto path = directory_.path() / "file";
    testing::writeFile(path, contents);
    return path;
  }

  ScopedSystemCalls restore_;
  testing::TemporaryDirectory directory_;
};

TEST_F(FileTest, ReadsWholeFilesUpToTheLimit) {
  // The limit is inclusive: 10 bytes with a limit of 10 are read, 11 are too large.
  struct Case {
    std::size_t size;
    std::size_t limit;
    Status status;
  } cases[] = {
      {0, 10, Status::read},        {10, 10, Status::read},           {11, 10, Status::tooLarge},
      {65536, 65536, Status::read}, {65537, 65536, Status::tooLarge}, {300000, File::unlimited, Status::read},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(std::to_string(testCase.size) + " bytes, limit " + std::to_string(testCase.limit));
    std::string contents(testCase.size, 'x');
    // The pattern repeats every 26 bytes, which divides no power of two, so a block of such a size
    // that is lost or read twice shows up as a difference.
    for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>('a' + i % 26);
    auto read = readWholeFile(place(contents), testCase.limit);
    EXPECT_EQ(read.status, testCase.status);
    EXPECT_EQ(read.bytes, testCase.status == Status::read ? contents : "");
  }
}

TEST_F(FileTest, TheBytesComeWithTheSpareCapacityAskedFor) {
  for (std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{5000}, std::size_t{200000}}) {
    SCOPED_TRACE(size);
    const std::string contents(size, 'z');
    auto file = File::open(place(contents), O_RDONLY | O_CLOEXEC);
    auto read = file.readAll(File::unlimited, 64);
    ASSERT_EQ(read.status, Status::read);
    EXPECT_EQ(read.bytes, contents);
    // The spare room counts in the capacity alone; the comparison above would fail if it showed in
    // the size.
    EXPECT_GE(read.bytes.capacity(), size + 64);
  }
}

TEST_F(FileTest, AFileThatGrowsPastTheLimitWhileReadIsTooLarge) {
  // The size says 4 bytes; the reads go on giving more, as a file being appended to does.
  systemCalls().read = [](int, void* bytes, size_t count) -> ssize_t {
    std::memset(bytes, 'y', count);
    return static_cast<ssize_t>(count);
  };
  // Four bytes are within the limit of 100, so checking the size beforehand is not enough. The
  // replaced read never reports the end of the file, which leaves the limit as the thing that
  // stops the loop.
  auto read = readWholeFile(place("four"), 100);
  EXPECT_EQ(read.status, Status::tooLarge);
  EXPECT_TRUE(read.bytes.empty());
}

TEST_F(FileTest, InterruptedAndShortReadsStillReadEverything) {
  // Static, so that a lambda without captures can use it, and set to zero below in case the test
  // runs more than once in a process.
  static int calls;
  calls = 0;
  systemCalls().read = [](int descriptor, void* bytes, size_t count) -> ssize_t {
    // Odd calls are interrupted and even ones give at most 3 bytes, so the 11 bytes take at least
    // four successful reads. Neither EINTR nor a short count may pass for the end of the file.
    if (++calls % 2 == 1) {
      errno = EINTR;
      return -1;
    }
    return ::read(descriptor, bytes, count < 3 ? count : 3);
  };
  auto read = readWholeFile(place("short reads"));
  EXPECT_EQ(read.status, Status::read);
  EXPECT_EQ(read.bytes, "short reads");
}

TEST_F(FileTest, FailuresCarryTheErrnoOfTheFailedCall) {
  struct Case {
    const char* what;
    void (*inject)();
    int error;
  } cases[] = {
      {"open", [] { systemCalls().open = [](const char*, int, mode_t) { return errno = EACCES, -1; }; }, EACCES},
      {"fstat", [] { systemCalls().fstat = [](int, struct stat*) { return errno = EOVERFLOW, -1; }; }, EOVERFLOW},
      {"read", [] { systemCalls().read = [](int, void*, size_t) -> ssize_t { return errno = EIO, -1; }; }, EIO},
  };
  const auto path = place("contents");
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    // Takes out the previous case's failure, so that one call fails at a time.
    systemCalls() = realSystemCalls();
    testCase.inject();
    auto read = readWholeFile(path);
    EXPECT_EQ(read.status, Status::failed);
    EXPECT_EQ(read.error, testCase.error);
    EXPECT_TRUE(read.bytes.empty());
  }
  systemCalls() = realSystemCalls();
  EXPECT_EQ(readWholeFile(directory_.path() / "missing").error, ENOENT);
  // Opening a directory read-only succeeds on Linux, so this error has to come from a step after
  // the open.
  EXPECT_EQ(readWholeFile(directory_.path()).error, EISDIR);
}

TEST_F(FileTest, WritesEverythingAndSyncs) {
  auto path = directory_.path() / "written";
  auto file = File::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ASSERT_TRUE(file);
  EXPECT_EQ(file.writeAll("first "), 0);
  EXPECT_EQ(file.writeAll("second"), 0);
  EXPECT_EQ(file.sync(), 0);
  EXPECT_EQ(file.close(), 0);
  EXPECT_EQ(testing::readFile(path), "first second");

  // A write that returns 0 sets no errno, so writeAll has to supply the EIO expected below itself.
  systemCalls().write = [](int, const void*, size_t) -> ssize_t { return 0; };
  systemCalls().fsync = [](int) { return errno = ENOSPC, -1; };
  auto again = File::open(path, O_WRONLY | O_CLOEXEC);
  EXPECT_EQ(again.writeAll("x"), EIO);  // no progress: given up, not spun on
  EXPECT_EQ(again.sync(), ENOSPC);
}

TEST_F(FileTest, TheDescriptorIsClosedOnceWhateverTheCloseAnswers) {
  static std::vector<int> closed;
  closed.clear();
  // The descriptor is really closed before the error is reported. Closing it again could hit an
  // unrelated file that has been given the same number since.
  systemCalls().close = [](int descriptor) {
    closed.push_back(descriptor);
    ::close(descriptor);
    return errno = EIO, -1;
  };
  const auto path = place("x");
  int number = -1;
  {
    auto file = File::open(path, O_RDONLY | O_CLOEXEC);
    number = file.descriptor();
    EXPECT_EQ(file.close(), EIO);
    EXPECT_FALSE(file);
    EXPECT_EQ(file.close(), 0);  // nothing held any more
  }
  EXPECT_EQ(closed, std::vector<int>{number});

  closed.clear();
  {
    auto first = File::open(path, O_RDONLY | O_CLOEXEC);
    number = first.descriptor();
    // Three File objects share one descriptor in turn. Only the last holder may close it, so the
    // list has a single entry after the scope ends.
    File second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(second.descriptor(), number);
    File third;
    third = std::move(second);
    EXPECT_EQ(third.descriptor(), number);
  }
  EXPECT_EQ(closed, std::vector<int>{number});
}

TEST_F(FileTest, AFailedOpenKeepsItsErrno) {
  auto file = File::open(directory_.path() / "missing" / "file", O_RDONLY | O_CLOEXEC);
  EXPECT_FALSE(file);
  EXPECT_EQ(file.error(), ENOENT);
  EXPECT_EQ(file.descriptor(), -1);
}

}  // namespace
}  // namespace quiv::platform
