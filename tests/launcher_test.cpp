/*
 * Checks which target is chosen for opening the desktop application, and how that target is then
 * started. launchTarget() is tried first with a made-up existence check, then on real files and
 * links by way of resolvedPath(). The opener tests start real shell scripts in the application's
 * place; these report through marker files, which the tests poll for because the opener does not
 * wait. A launch that cannot succeed must print nothing.
 */
#include "core/Launcher.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "PlatformTestSupport.hpp"
#include "platform/ApplicationOpener.hpp"
#include "quiv/DesktopApplication.hpp"

namespace quiv::Launcher {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay outside the unnamed
// namespace below. It makes a failed comparison show the kind and the path.
void PrintTo(const LaunchTarget& target, std::ostream* stream) {
  *stream << (target.kind == LaunchTarget::Kind::bundle ? "bundle " : "identifier ") << target.value;
}

namespace {

namespace fs = std::filesystem;
using testing::eventually;
using testing::readFile;
using testing::writeFile;

const LaunchTarget byIdentifier{LaunchTarget::Kind::bundleIdentifier, DesktopBundleIdentifier};

LaunchTarget bundle(const fs::path& path) { return {LaunchTarget::Kind::bundle, path.string()}; }

void makeExecutable(const fs::path& path, const std::string& script) {
  fs::create_directories(path.parent_path());
  writeFile(path, script);
  // This replaces the whole mode with 0700; without the execute bit the script could not be
  // started.
  fs::permissions(path, fs::perms::owner_all);
}

TEST(LaunchTargetTest, FirstRuleThatApplies) {
  struct Case {
    const char* executable;
    bool siblingExists;
    LaunchTarget expected;
  };
  // The rules in order: the enclosing .app bundle, whatever its name and even if Quiv.app lies
  // beside the program; then Quiv.app in the program's directory; then the identifier. The suffix
  // is matched with its case, so Quiv.App is no bundle, and under Quiv.APP the second rule yields
  // a path inside Contents/MacOS.
  const Case cases[] = {
      {"/Applications/Quiv.app/Contents/MacOS/quivctl", false, bundle("/Applications/Quiv.app")},
      {"/Applications/Quiv.app/Contents/MacOS/quivctl", true, bundle("/Applications/Quiv.app")},
      {"/Applications/Other.app/Contents/MacOS/quivctl", false, bundle("/Applications/Other.app")},
      {"/opt/tools/quivctl", true, bundle("/opt/tools/Quiv.app")},
      {"/opt/tools/quivctl", false, byIdentifier},
      {"/Applications/Quiv.App/Contents/MacOS/quivctl", false, byIdentifier},
      {"/Applications/Quiv.APP/Contents/MacOS/quivctl", true, bundle("/Applications/Quiv.APP/Contents/MacOS/Quiv.app")},
      {"/quivctl", false, byIdentifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.executable) + (c.siblingExists ? " with Quiv.app beside it" : ""));
    // The check gives the same answer for any path, so these cases never depend on the disk.
    EXPECT_EQ(launchTarget(c.executable, [&](const fs::path&) { return c.siblingExists; }), c.expected);
  }
}

TEST(LaunchTargetTest, FollowsTheRealFileSystem) {
  testing::TemporaryDirectory root;
  const auto applications = root.path() / "Applications";
  const auto inBundle = applications / "Quiv.app/Contents/MacOS/quivctl";
  makeExecutable(inBundle, "#!/bin/sh\n");
  fs::create_directories(root.path() / "bin");
  fs::create_symlink(inBundle, root.path() / "bin/quivctl");
  const auto tools = root.path() / "tools";
  makeExecutable(tools / "quivctl", "#!/bin/sh\n");
  const auto lone = root.path() / "lone";
  makeExecutable(lone / "quivctl", "#!/bin/sh\n");

  // Reached through a symbolic link and a ".." detour: resolves into the bundle.
  EXPECT_EQ(resolvedPath(root.path() / "tools/../bin/./quivctl"), fs::canonical(inBundle));
  // Both sides are canonical, because the temporary directory may itself be reached through a
  // symbolic link.
  EXPECT_EQ(launchTarget(resolvedPath(root.path() / "bin/quivctl")), bundle(fs::canonical(applications / "Quiv.app")));

  // Asked before Quiv.app is created beside it; the same path is asked again below, once the file
  // exists.
  EXPECT_EQ(launchTarget(resolvedPath(lone / "quivctl")), byIdentifier);
  fs::create_directory(tools / "Quiv.app");
  EXPECT_EQ(launchTarget(resolvedPath(tools / "quivctl")), bundle(fs::canonical(tools) / "Quiv.app"));
  writeFile(lone / "Quiv.app", "");  // a plain file counts as well
  EXPECT_EQ(launchTarget(resolvedPath(lone / "quivctl")), bundle(fs::canonical(lone) / "Quiv.app"));
}

TEST(LaunchTargetTest, ExecutableLocationIsThisProgram) {
  EXPECT_EQ(executableLocation(), fs::canonical("/proc/self/exe"));
}

// No child of ours has exited without being reaped.
bool noZombieChild() {
  // With WNOHANG the result is 0 when children exist but none has exited, and -1 when there are
  // none; both are fine. A positive result means that a child was waiting, and this call has then
  // reaped it.
  int status = 0;
  return waitpid(-1, &status, WNOHANG) <= 0;
}

TEST(ApplicationOpenerTest, StartsTheBundleExecutableDetachedWithItsOutputDiscarded) {
  testing::TemporaryDirectory root;
  const auto go = root.path() / "go";
  // The script writes to a ".part" file and renames it, so a marker that exists is complete. Its
  // wait for "go" ends after 1000 sleeps of 0.01 s, so a failed test leaves no script running for
  // good.
  const auto marker = root.path() / "marker";
  // The application waits until the test lets it go, so the opener cannot have waited
  // for it; then it reports its parent, session and standard streams.
  makeExecutable(root.path() / "Quiv.app/Contents/MacOS/Quiv",
                 "#!/bin/sh\n"
                 "echo to-stdout; echo to-stderr >&2\n"
                 "i=0; while [ ! -e '" + go.string() + "' ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
                 "streams=$(readlink /proc/$$/fd/0 /proc/$$/fd/1 /proc/$$/fd/2)\n"
                 "set -- $(cat /proc/$$/stat)\n"
                 "echo \"$4 $6 $streams\" > '" + marker.string() + ".part'\n"
                 "mv '" + marker.string() + ".part' '" + marker.string() + "'\n");

  platform::openApplicationBundle(root.path() / "Quiv.app");

  // "go" does not exist yet, so the application is still in its loop although the opener has
  // returned.
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_TRUE(noZombieChild());
  writeFile(go, "");
  ASSERT_TRUE(eventually([&] { return fs::exists(marker); }));
  std::istringstream report(readFile(marker));
  pid_t parent = 0, session = 0;
  std::string input, output, error;
  // Fields 4 and 6 of /proc/<pid>/stat are the parent and the session. The split on spaces works
  // because the program name in field 2, "(Quiv)", contains none.
  report >> parent >> session >> input >> output >> error;
  EXPECT_NE(parent, getpid());
  EXPECT_NE(session, getsid(0));
  // Standard input is inherited unchanged; only the two output streams go to /dev/null.
  EXPECT_EQ(input, fs::read_symlink("/proc/self/fd/0").string());
  EXPECT_EQ(output, "/dev/null");
  EXPECT_EQ(error, "/dev/null");
}

TEST(ApplicationOpenerTest, AMissingExecutableIsSilent) {
  testing::TemporaryDirectory root;
  // The first bundle has its directories but no executable, the second does not exist at all.
  fs::create_directories(root.path() / "Quiv.app/Contents/MacOS");
  ::testing::internal::CaptureStderr();
  platform::openApplicationBundle(root.path() / "Quiv.app");
  platform::openApplicationBundle(root.path() / "Nothing.app");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(noZombieChild());
}

TEST(ApplicationOpenerTest, AnIdentifierIsActivatedThroughTheSessionBus) {
  testing::TemporaryDirectory root;
  const auto marker = root.path() / "activated";
  // Exits without taking the name, with a failure status so that the bus answers at once.
  makeExecutable(root.path() / "desktop",
                 "#!/bin/sh\necho \"$DBUS_STARTER_BUS_TYPE\" > '" + marker.string() + "'\nexit 1\n");
  testing::PrivateSessionBus bus;
  // Session bus activation looks the name up in a service file, here placed in the private bus's
  // own directory, and runs its Exec line.
  writeFile(bus.serviceDirectory() / (DesktopBundleIdentifier + ".service"),
            "[D-BUS Service]\nName=" + DesktopBundleIdentifier + "\nExec=" + (root.path() / "desktop").string() + "\n");
  testing::ScopedEnvironment environment;
  environment.set("DBUS_SESSION_BUS_ADDRESS", bus.address());

  openInBackground(byIdentifier);

  // The shell creates the marker before echo fills it, so waiting for mere existence could read an
  // empty file.
  ASSERT_TRUE(eventually([&] { return fs::exists(marker) && !readFile(marker).empty(); }));
  // The bus sets DBUS_STARTER_BUS_TYPE for the services it starts, so this text shows that the bus
  // ran the script.
  EXPECT_EQ(readFile(marker), "session\n");
}

TEST(ApplicationOpenerTest, WithoutASessionBusLaunchingIsSilent) {
  testing::TemporaryDirectory runtime;
  testing::ScopedEnvironment environment;
  // The address names a socket that does not exist. The runtime directory is replaced too, so that
  // a fallback to the bus socket there finds nothing either.
  environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (runtime.path() / "none").string());
  environment.set("XDG_RUNTIME_DIR", runtime.path().string());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Not launchIfNeeded(): the desktop agent's Quiv.app lies beside the test programs, and
  // would be started in this test's home.
  openInBackground(byIdentifier);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
}  // namespace quiv::Launcher
