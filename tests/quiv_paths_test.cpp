/*
 * Checks where QuivPaths places its directories, and how prepareDirectories creates them, sets
 * them to mode 0700 and refuses what is not a real directory. The fixture points HOME and
 * XDG_DATA_HOME into a temporary root and replaces mkdir and chmod in the shared systemCalls()
 * table with recorders that pass each call on to the real one. The recorders write to two
 * namespace-level vectors, which SetUp empties before each fixture test. A typical test arranges a
 * tree, runs prepareDirectories, then compares the recorded calls, the error and the modes on
 * disk. The race and failure tests replace table entries once more.
 */
#include "quiv/QuivPaths.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "PlatformTestSupport.hpp"
#include "platform/SystemCalls.hpp"
#include "platform/UserDirectories.hpp"
#include "quiv/FileSystemError.hpp"
#include "quiv/QuivCommandError.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {
namespace {

namespace fs = std::filesystem;
using platform::systemCalls;

// The mkdir and chmod calls that the seam saw, in order.
std::vector<std::string> created;
std::vector<std::string> narrowed;

// Every test runs in a fresh home with XDG_DATA_HOME inside it, never the real one.
class QuivPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    created.clear();
    narrowed.clear();
    // Only home/ is made here. data/ stays absent, so tests can observe whether and when it is
    // created.
    fs::create_directory(home());
    environment_.set("LANGUAGE", "fr");  // built-in Chinese texts
    environment_.set("HOME", home().string());
    environment_.set("XDG_DATA_HOME", data().string());
    systemCalls().mkdir = [](const char* path, mode_t mode) {
      // Goes through realSystemCalls(), since calling systemCalls().mkdir here would enter this
      // lambda again without end.
      int result = platform::realSystemCalls().mkdir(path, mode);
      // Only an mkdir that succeeded is recorded, whereas the chmod recorder below notes each
      // attempt before its result is known.
      if (result == 0) created.push_back(path);
      return result;
    };
    systemCalls().chmod = [](const char* path, mode_t mode) {
      narrowed.push_back(path);
      return platform::realSystemCalls().chmod(path, mode);
    };
  }

  fs::path home() const { return root_.path() / "home"; }
  fs::path data() const { return root_.path() / "home/data"; }
  fs::path support() const { return data() / "Quiv"; }
  fs::path commands() const { return support() / "Commands"; }
  fs::path requests() const { return support() / "Commands/Requests"; }
  fs::path responses() const { return support() / "Commands/Responses"; }

  // Runs prepareDirectories itself, so a test calls this as its action and checks the side effects
  // afterwards.
  static void expectInvalidDirectory() {
    auto error = testing::thrownError<QuivCommandError>(QuivPaths::prepareDirectories);
    EXPECT_EQ(error.kind(), QuivCommandError::Kind::invalidDirectory);
    EXPECT_EQ(error.errorDescription(), texts::invalidDirectory);
  }

  // Also runs prepareDirectories, and hands back the error it threw so the caller can check code,
  // operation and path.
  static FileSystemError fileSystemError() {
    return testing::thrownError<FileSystemError>(QuivPaths::prepareDirectories);
  }

  // Destroyed in reverse order, so the temporary root outlives the environment settings and the
  // seam that refer to paths inside it.
  testing::TemporaryDirectory root_;
  testing::ScopedEnvironment environment_;
  platform::ScopedSystemCalls restore_;
};

// The function takes both values as arguments, with nullptr for an unset variable, so no
// environment has to change. For example, "relative/data" is not absolute and is passed over,
// which leaves "/home/u" plus ".local/share". An empty HOME counts as unset.
TEST(ApplicationSupportDirectoryTest, XDGDataHomeWhenAbsoluteElseHomeElseNone) {
  struct Case {
    const char* xdgDataHome;
    const char* home;
    std::optional<fs::path> expected;
  };
  const Case cases[] = {
      {"/x/data", "/home/u", fs::path("/x/data")},
      {"/x/data", nullptr, fs::path("/x/data")},
      {"relative/data", "/home/u", fs::path("/home/u/.local/share")},
      {"", "/home/u", fs::path("/home/u/.local/share")},
      {nullptr, "/home/u", fs::path("/home/u/.local/share")},
      {nullptr, "", std::nullopt},
      {"relative", nullptr, std::nullopt},
      {nullptr, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    // The null checks are needed because building a std::string from a null pointer is undefined.
    SCOPED_TRACE(std::string(c.xdgDataHome ? c.xdgDataHome : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(platform::applicationSupportDirectory(c.xdgDataHome, c.home), c.expected);
  }
}

TEST_F(QuivPathsTest, LayoutBelowTheApplicationSupportDirectory) {
  EXPECT_EQ(QuivPaths::supportDirectory(), support());
  EXPECT_EQ(QuivPaths::requestsDirectory(), requests());
  EXPECT_EQ(QuivPaths::responsesDirectory(), responses());
  EXPECT_FALSE(fs::exists(data()));  // the path functions touch nothing

  // The paths follow the environment at each call: a changed variable takes effect at once, with
  // no earlier result kept.
  environment_.set("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(QuivPaths::supportDirectory(), home() / ".local/share/Quiv");
  environment_.set("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(QuivPaths::requestsDirectory(), home() / ".local/share/Quiv/Commands/Requests");
}

TEST_F(QuivPathsTest, WithoutAnyHomeTheAccountsHomeDirectoryIsUsed) {
  environment_.set("XDG_DATA_HOME", std::nullopt);
  // The cast gives both list elements the type const char*. A bare nullptr beside "" would leave
  // the element type impossible to deduce.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(value ? "HOME empty" : "HOME unset");
    environment_.set("HOME", value ? std::optional<std::string>(value) : std::nullopt);
    EXPECT_EQ(QuivPaths::supportDirectory(),
              platform::homeDirectoryForCurrentUser() / "Library/Application Support/Quiv");
  }
  EXPECT_TRUE(platform::homeDirectoryForCurrentUser().is_absolute());
}

TEST_F(QuivPathsTest, CreatesTheFourDirectoriesInOrderOwnerOnly) {
  QuivPaths::prepareDirectories();

  // The missing parent data/ is created on the way to the support directory.
  EXPECT_EQ(created, (std::vector<std::string>{data(), support(), commands(), requests(), responses()}));
  // data() is created but never passed to chmod, so its 0700 checked below has to come from the
  // mode given to mkdir. The other four get the mode set explicitly as well.
  EXPECT_EQ(narrowed, (std::vector<std::string>{support(), commands(), requests(), responses()}));
  for (const auto& directory : {data(), support(), commands(), requests(), responses()}) {
    SCOPED_TRACE(directory);
    EXPECT_EQ(testing::permissionBits(directory), 0700);
  }
}

TEST_F(QuivPathsTest, ASecondCallCreatesNothingAndSetsThePermissionsAgain) {
  QuivPaths::prepareDirectories();
  // Forgets the first call's records, so the checks below see the second call alone.
  created.clear();
  narrowed.clear();
  QuivPaths::prepareDirectories();
  EXPECT_TRUE(created.empty());
  EXPECT_EQ(narrowed, (std::vector<std::string>{support(), commands(), requests(), responses()}));
}

TEST_F(QuivPathsTest, ExistingPermissionsBecomeExactly0700) {
  fs::create_directories(requests());
  // These are direct chmod calls that bypass the seam, so they leave nothing in narrowed.
  chmod(support().c_str(), 0755);
  // Mode 0500 lacks the owner's write bit. For an ordinary user, Responses can be created inside
  // Commands only after Commands has been set to 0700, so the order of the steps matters here.
  chmod(commands().c_str(), 0500);
  chmod(requests().c_str(), 0777);
  QuivPaths::prepareDirectories();
  EXPECT_EQ(created, std::vector<std::string>{responses()});
  for (const auto& directory : {support(), commands(), requests(), responses()}) {
    SCOPED_TRACE(directory);
    EXPECT_EQ(testing::permissionBits(directory), 0700);
  }
}

TEST_F(QuivPathsTest, ARegularFileNamedCommandsIsRefused) {
  fs::create_directories(support());
  chmod(support().c_str(), 0755);
  testing::writeFile(commands(), "not a directory");

  expectInvalidDirectory();

  // Support comes first and is already narrowed when Commands is found to be a file. The change is
  // not rolled back, and nothing after Commands is touched.
  EXPECT_EQ(testing::permissionBits(support()), 0700);
  EXPECT_EQ(narrowed, std::vector<std::string>{support()});
  EXPECT_TRUE(created.empty());
}

TEST_F(QuivPathsTest, ASymbolicLinkToADirectoryIsRefused) {
  const auto real = root_.path() / "real";
  fs::create_directories(real);
  // 0755 differs from the 0700 that prepareDirectories sets, so a chmod that followed the link
  // would show in the check of real below.
  chmod(real.c_str(), 0755);
  fs::create_directories(data());
  fs::create_directory_symlink(real, support());

  expectInvalidDirectory();

  EXPECT_TRUE(narrowed.empty());
  EXPECT_EQ(testing::permissionBits(real), 0755);
  EXPECT_TRUE(fs::is_empty(real));
}

TEST_F(QuivPathsTest, ADanglingLinkCountsAsAbsentAndItsCreationFails) {
  fs::create_directories(commands());
  fs::create_symlink(root_.path() / "nowhere", requests());

  auto error = fileSystemError();

  // The link occupies the name, so mkdir fails with EEXIST although the target does not exist.
  // Unlike in the race test below, no directory stands there afterwards, so the error is reported.
  EXPECT_EQ(error.code(), EEXIST);
  EXPECT_EQ(error.operation(), "create directory");
  EXPECT_EQ(error.path(), requests().string());
  EXPECT_FALSE(fs::exists(responses()));
}

TEST_F(QuivPathsTest, ADirectoryMadeMeanwhileByAnotherProcessIsNoFailure) {
  // Replaces the fixture's recorder, so created stays empty in this test. The real mkdir makes the
  // directory, but the caller is told EEXIST and has to accept the directory it then finds.
  systemCalls().mkdir = [](const char* path, mode_t mode) {
    // Another process wins every race: the directory appears, this mkdir fails.
    if (platform::realSystemCalls().mkdir(path, mode) != 0) return -1;
    errno = EEXIST;
    return -1;
  };
  QuivPaths::prepareDirectories();
  EXPECT_EQ(testing::permissionBits(responses()), 0700);
}

// Each injected failure: which call fails at which directory, and what it reports.
TEST_F(QuivPathsTest, AFailingSystemCallEndsTheCallWithItsError) {
  struct Case {
    const char* call;
    int code;
    const char* operation;
  };
  // Static, because the lambdas below capture nothing and could not otherwise reach the current
  // case. The pointer refers to an element of cases and is set anew in each iteration.
  static const Case* current = nullptr;
  static std::string failingPath;
  // Two different codes for mkdir show that errno is carried into the error rather than replaced
  // by a fixed value.
  const Case cases[] = {
      {"mkdir", EACCES, "create directory"},
      {"mkdir", ENOSPC, "create directory"},
      {"chmod", EPERM, "set permissions of"},
      {"lstat", EIO, "read attributes of"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + strerrorname_np(c.code));
    fs::remove_all(data());
    fs::create_directories(commands());  // so that lstat has something to look at
    // Scoped to one iteration, so that a call made to fail for one case works again in the next.
    platform::ScopedSystemCalls restoreCase;
    current = &c;
    failingPath = commands();
    if (std::string(c.call) == "mkdir") {
      // mkdir is attempted only for a missing directory, so Commands has to go again for this
      // case. Support stays and is processed normally before the failure.
      fs::remove(commands());
      systemCalls().mkdir = [](const char* path, mode_t mode) {
        if (path == failingPath) {
          errno = current->code;
          return -1;
        }
        return platform::realSystemCalls().mkdir(path, mode);
      };
    }
    if (std::string(c.call) == "chmod")
      systemCalls().chmod = [](const char* path, mode_t mode) {
        if (path == failingPath) {
          errno = current->code;
          return -1;
        }
        return platform::realSystemCalls().chmod(path, mode);
      };
    if (std::string(c.call) == "lstat")
      systemCalls().lstat = [](const char* path, struct stat* status) {
        // Only this one path fails. Other paths reach the real call, so Support is still examined
        // and narrowed first.
        if (path == failingPath) {
          errno = current->code;
          return -1;
        }
        return platform::realSystemCalls().lstat(path, status);
      };

    auto error = fileSystemError();

    EXPECT_EQ(error.code(), c.code);
    EXPECT_EQ(error.operation(), c.operation);
    EXPECT_EQ(error.path(), commands().string());
    EXPECT_EQ(testing::permissionBits(support()), 0700);  // handled before the failure
    EXPECT_FALSE(fs::exists(requests()));     // never reached
  }
}

}  // namespace
}  // namespace quiv
