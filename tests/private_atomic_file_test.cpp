/*
 * Checks that a private file is written under a temporary name beside its destination and then
 * renamed over it, so that the destination holds either its old contents or all of the new. The
 * fixture replaces entries of the systemCalls() table with fakes that record what they see in one
 * shared Injection and pass the call on; single tests swap in fakes that fail, cut writes short or
 * interfere. After a failure the tests look at the reported error, the old contents and the
 * directory's entries.
 */
#include "quiv/PrivateAtomicFile.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <regex>
#include <vector>

#include "PlatformTestSupport.hpp"
#include "platform/SystemCalls.hpp"
#include "quiv/FileSystemError.hpp"

namespace quiv {
namespace {

namespace fs = std::filesystem;
using platform::systemCalls;
using testing::readFile;
using testing::writeFile;

// Sorted because a directory is listed in no particular order. Comparing the full list also
// reveals a temporary file left behind.
std::vector<std::string> entries(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  std::ranges::sort(names);
  return names;
}

// What the seam saw and how it should misbehave; the fake calls below read it.
struct Injection {
  std::string openedPath;
  int openFlags = 0;
  mode_t openMode = 0;
  int closeCalls = 0;
  int failingErrno = 0;      // the errno the failing call reports
  ssize_t writeLimit = 0;    // a positive value cuts every write to that many bytes
  bool interruptFirstWrite = false;
};
// Global because the fakes capture nothing and so have no other place for their state. SetUp()
// clears it before each test.
Injection injection;

class PrivateAtomicFileTest : public ::testing::Test {
 protected:
  // These fakes only record and forward. A test that assigns its own fake afterwards replaces the
  // recording as well, so it must note the path or count the calls itself if it needs them.
  void SetUp() override {
    injection = {};
    systemCalls().open = [](const char* path, int flags, mode_t mode) {
      injection.openedPath = path;
      injection.openFlags = flags;
      injection.openMode = mode;
      return platform::realSystemCalls().open(path, flags, mode);
    };
    systemCalls().close = [](int descriptor) {
      ++injection.closeCalls;
      return platform::realSystemCalls().close(descriptor);
    };
  }

  fs::path destination() const { return directory_.path() / "3F2504E0-4F89-41D3-9A0C-0305E82C3301.json"; }

  template <typename Operation>
  static FileSystemError failure(Operation operation) {
    return testing::thrownError<FileSystemError>(operation);
  }

  testing::TemporaryDirectory directory_;
  // Constructed before SetUp() installs the fakes, and destroyed before directory_, as members go
  // in reverse order.
  platform::ScopedSystemCalls restore_;
};

TEST_F(PrivateAtomicFileTest, EmptyDataMakesAnEmptyOwnerOnlyFile) {
  PrivateAtomicFile::write("", destination());
  EXPECT_EQ(readFile(destination()), "");
  EXPECT_EQ(testing::permissionBits(destination()), 0600);
  EXPECT_EQ(entries(directory_.path()), std::vector<std::string>{destination().filename()});
}

TEST_F(PrivateAtomicFileTest, OpensANew54CharacterTemporaryNameBesideTheDestination) {
  PrivateAtomicFile::write("{}", destination());
  const fs::path temporary = injection.openedPath;
  EXPECT_EQ(temporary.parent_path(), directory_.path());
  const std::string name = temporary.filename();
  // 14 characters of ".quiv-command-", 36 of the UUID and 4 of ".tmp".
  EXPECT_EQ(name.size(), 54u);
  EXPECT_TRUE(std::regex_match(
      name, std::regex(R"(\.quiv-command-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\.tmp)")))
      << name;
  // O_EXCL refuses a name that already exists, O_NOFOLLOW refuses a symbolic link, and O_CLOEXEC
  // keeps the descriptor out of programs started meanwhile.
  EXPECT_EQ(injection.openFlags, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC);
  EXPECT_EQ(injection.openMode, 0600u);
  EXPECT_EQ(injection.closeCalls, 1);
  EXPECT_FALSE(fs::exists(temporary));
}

TEST_F(PrivateAtomicFileTest, ReplacesAnExistingFileWithAnOwnerOnlyOne) {
  writeFile(destination(), "old contents that are longer");
  // The wider mode must not carry over to the new file. The old text is also longer than the new,
  // so overwriting without truncation would leave a tail.
  chmod(destination().c_str(), 0644);
  struct stat before {};
  stat(destination().c_str(), &before);

  PrivateAtomicFile::write("new", destination());

  struct stat after {};
  stat(destination().c_str(), &after);
  EXPECT_EQ(readFile(destination()), "new");
  EXPECT_EQ(testing::permissionBits(destination()), 0600);
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file moved into place, not the old one rewritten
  EXPECT_EQ(entries(directory_.path()).size(), 1u);
}

TEST_F(PrivateAtomicFileTest, ReplacesASymbolicLinkAndLeavesItsTargetAlone) {
  writeFile(directory_.path() / "target", "target contents");
  fs::create_symlink("target", destination());

  // A rename replaces the link itself, whereas opening the destination for writing would follow it
  // and change the target.
  PrivateAtomicFile::write("new", destination());

  EXPECT_FALSE(fs::is_symlink(destination()));
  EXPECT_EQ(readFile(destination()), "new");
  EXPECT_EQ(readFile(directory_.path() / "target"), "target contents");
}

TEST_F(PrivateAtomicFileTest, MissingDirectoryFailsAtTheOpenWithENOENT) {
  const auto missing = directory_.path() / "Missing" / "x.json";
  auto error = failure([&] { PrivateAtomicFile::write("{}", missing); });
  EXPECT_EQ(error.code(), ENOENT);
  EXPECT_EQ(error.operation(), "open");
  // Only the directory is compared, because the temporary name differs with each write.
  EXPECT_EQ(fs::path(error.path()).parent_path(), missing.parent_path());
  EXPECT_TRUE(entries(directory_.path()).empty());
}

TEST_F(PrivateAtomicFileTest, DestinationThatIsADirectoryFailsAtTheRename) {
  fs::create_directory(destination());
  writeFile(destination() / "inside", "kept");

  auto error = failure([&] { PrivateAtomicFile::write("{}", destination()); });

  EXPECT_EQ(error.operation(), "rename");
  EXPECT_EQ(error.code(), EISDIR);
  EXPECT_EQ(error.destination(), destination().string());
  EXPECT_EQ(readFile(destination() / "inside"), "kept");
  // The temporary file was complete when the rename failed, so it has to be removed again.
  EXPECT_EQ(entries(directory_.path()), std::vector<std::string>{destination().filename()});
}

TEST_F(PrivateAtomicFileTest, SomethingAtTheTemporaryNameIsLeftUntouched) {
  // Plant a symbolic link at the very name the write is about to open.
  systemCalls().open = [](const char* path, int flags, mode_t mode) {
    injection.openedPath = path;
    symlink("elsewhere", path);
    return platform::realSystemCalls().open(path, flags, mode);
  };
  auto error = failure([&] { PrivateAtomicFile::write("{}", destination()); });
  EXPECT_EQ(error.code(), EEXIST);
  // The entry was not created by this write, so the cleanup after the failure must not remove it.
  EXPECT_TRUE(fs::is_symlink(injection.openedPath));
  // symlink_status does not follow links, so even a dangling link at the destination would be
  // noticed.
  EXPECT_FALSE(fs::exists(fs::symlink_status(destination())));
}

TEST_F(PrivateAtomicFileTest, ShortAndInterruptedWritesStillWriteEverything) {
  // The data is 33 bytes long: after one interrupted call it takes eleven writes of 3 bytes, and
  // one of the cuts falls inside a multi-byte character.
  injection.writeLimit = 3;
  injection.interruptFirstWrite = true;
  systemCalls().write = [](int descriptor, const void* bytes, size_t count) -> ssize_t {
    // Reads the flag and clears it in one step, so only the first call is interrupted.
    if (std::exchange(injection.interruptFirstWrite, false)) {
      errno = EINTR;
      return -1;
    }
    return platform::realSystemCalls().write(descriptor, bytes, std::min(count, size_t(injection.writeLimit)));
  };
  const std::string data = "{\"action\":\"list\",\"note\":\"\xE5\xA4\x87\xE6\xB3\xA8\"}";
  PrivateAtomicFile::write(data, destination());
  EXPECT_EQ(readFile(destination()), data);
}

// Each injected failure: the call that fails, the errno it reports, the errno expected.
struct InjectedFailure {
  const char* name;
  const char* operation;
  int reported;
  int expected;
};

TEST_F(PrivateAtomicFileTest, AnInjectedFailureIsReportedAndLeavesNoTemporaryFile) {
  // 4242 and -7 are no error numbers the system knows, so they must be reported as EIO.
  const InjectedFailure cases[] = {
      {"open", "open", EACCES, EACCES},     {"write", "write", ENOSPC, ENOSPC},
      {"close", "close", EDQUOT, EDQUOT},   {"rename", "rename", EXDEV, EXDEV},
      {"write", "write", 4242, EIO},        {"rename", "rename", -7, EIO},
  };
  for (const auto& failing : cases) {
    SCOPED_TRACE(std::string(failing.name) + " " + std::to_string(failing.reported));
    // One for each case, so that a failing fake does not stay installed for the next.
    platform::ScopedSystemCalls restoreCase;
    // SetUp() runs once for the whole loop, so the count has to be cleared here.
    injection.closeCalls = 0;
    injection.failingErrno = failing.reported;
    const std::string name = failing.name;
    if (name == "open")
      systemCalls().open = [](const char*, int, mode_t) {
        errno = injection.failingErrno;
        return -1;
      };
    if (name == "write")
      systemCalls().write = [](int, const void*, size_t) -> ssize_t {
        errno = injection.failingErrno;
        return -1;
      };
    if (name == "close")
      systemCalls().close = [](int descriptor) {
        ++injection.closeCalls;
        platform::realSystemCalls().close(descriptor);  // Linux releases the descriptor all the same
        errno = injection.failingErrno;
        return -1;
      };
    if (name == "rename")
      systemCalls().rename = [](const char*, const char*) {
        errno = injection.failingErrno;
        return -1;
      };
    // Existing contents show that a failure at any of these steps leaves the destination as it
    // was.
    writeFile(destination(), "previous");

    auto error = failure([&] { PrivateAtomicFile::write("new contents", destination()); });

    EXPECT_EQ(error.code(), failing.expected);
    EXPECT_EQ(error.operation(), failing.operation);
    EXPECT_EQ(readFile(destination()), "previous");
    EXPECT_EQ(entries(directory_.path()), std::vector<std::string>{destination().filename()});
    // A failed write must still close the descriptor. A failed close must not be tried again,
    // since Linux has already released the number and it may belong to another file by then.
    if (name == "write" || name == "close") {
      EXPECT_EQ(injection.closeCalls, 1);
    }
  }
}

TEST_F(PrivateAtomicFileTest, AFailedRemovalOfTheTemporaryNameIsIgnored) {
  // Any removal fails here, and write() must still return normally with the data in place.
  systemCalls().unlink = [](const char*) {
    errno = EPERM;
    return -1;
  };
  PrivateAtomicFile::write("{}", destination());
  EXPECT_EQ(readFile(destination()), "{}");
}

TEST(FileSystemErrorTest, DescribesWhatFailedWhereAndWhy) {
  EXPECT_EQ(FileSystemError(EACCES, "create directory", "/x/y").errorDescription(),
            "cannot create directory \"/x/y\": Permission denied");
  // With a second path the text names both ends of the rename.
  EXPECT_EQ(FileSystemError(EISDIR, "rename", "/d/.t.tmp", "/d/a.json").errorDescription(),
            "cannot rename \"/d/.t.tmp\" to \"/d/a.json\": Is a directory");
  // Values without a known meaning are replaced before they are stored, so code() and the
  // description agree on EIO.
  for (int unknown : {0, -1, 4242}) {
    SCOPED_TRACE(unknown);
    FileSystemError error(unknown, "write", "/x");
    EXPECT_EQ(error.code(), EIO);
    EXPECT_EQ(error.errorDescription(), "cannot write \"/x\": Input/output error");
  }
}

}  // namespace
}  // namespace quiv
