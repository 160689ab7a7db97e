/*
 * Checks when the program picks its desktop face and when it stays headless. A fixture clears the
 * display variables and writes a small executable script as the desktop program into a temporary
 * directory. A table of environments then goes through chooseFace and displayAvailable, with real
 * Unix sockets in the place of a Wayland server. The remaining tests take away the script's
 * execute permission and check where desktopProgram points.
 */
#include "app/FaceChoice.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "PlatformTestSupport.hpp"

namespace quiv::app {
namespace {

// A Unix socket at `path`, listening (a display server) or only bound (a stale socket).
class Socket {
 public:
  Socket(const std::filesystem::path& path, bool listening) : descriptor_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address is zeroed and the copy stops one byte early, so sun_path ends in a NUL. A path
    // that does not fit would be cut short without an error.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "bind";
    // Nothing here calls accept: a listening Unix socket lets a client connect while its queue has
    // room, whereas a socket that is only bound refuses the connection.
    if (listening && ::listen(descriptor_, 4) != 0) ADD_FAILURE() << "listen";
  }
  ~Socket() { ::close(descriptor_); }

 private:
  int descriptor_;
};

class FaceChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without this, the session the tests are run from would decide the results.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR"}) environment_.set(name, std::nullopt);
    testing::writeFile(desktop_, "#!/bin/sh\n");
    std::filesystem::permissions(desktop_, std::filesystem::perms::owner_all);
  }

  testing::ScopedEnvironment environment_;
  testing::TemporaryDirectory directory_;
  // Must stay declared after directory_, because members are initialized in the order of their
  // declaration.
  std::filesystem::path desktop_ = directory_.path() / "QuivDesktop";
};

TEST_F(FaceChoiceTest, TheDesktopFaceNeedsADisplayThatAnswersAndTheProgram) {
  const Socket wayland(directory_.path() / "wayland-7", true);
  const Socket stale(directory_.path() / "wayland-stale", false);
  struct Case {
    const char* what;
    // No value means the variable is unset, which the table keeps apart from one set to an empty
    // string.
    std::optional<std::string> waylandDisplay;
    std::optional<std::string> runtime;
    std::optional<std::string> display;
    Face face;
  };
  const std::string runtime = directory_.path().string();
  // The last case shows the fallback: wayland-stale exists but refuses connections, so DISPLAY is
  // considered next, and otherhost:0.0 gives the desktop face.
  const Case cases[] = {
      {"nothing set", std::nullopt, std::nullopt, std::nullopt, Face::headless},
      {"Wayland by absolute path", directory_.path().string() + "/wayland-7", std::nullopt, std::nullopt, Face::desktop},
      {"Wayland in the runtime directory", "wayland-7", runtime, std::nullopt, Face::desktop},
      {"Wayland name without a runtime directory", "wayland-7", std::nullopt, std::nullopt, Face::headless},
      {"a socket nobody listens on", "wayland-stale", runtime, std::nullopt, Face::headless},
      {"no such socket", "wayland-0", runtime, std::nullopt, Face::headless},
      {"an X server on another host is trusted", std::nullopt, std::nullopt, "otherhost:0", Face::desktop},
      {"a local X display without its socket", std::nullopt, std::nullopt, ":32123", Face::headless},
      {"a DISPLAY without a number", std::nullopt, std::nullopt, "otherhost", Face::headless},
      {"an empty DISPLAY", std::nullopt, std::nullopt, "", Face::headless},
      {"stale Wayland, remote X", "wayland-stale", runtime, "otherhost:0.0", Face::desktop},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    environment_.set("WAYLAND_DISPLAY", c.waylandDisplay);
    environment_.set("XDG_RUNTIME_DIR", c.runtime);
    environment_.set("DISPLAY", c.display);
    EXPECT_EQ(chooseFace(false, desktop_), c.face);
    // The program is present and headless was not asked for, so the display alone decides the face
    // and both functions must agree.
    EXPECT_EQ(displayAvailable(), c.face == Face::desktop);
    // Asked for, or without the desktop program, it is always headless.
    EXPECT_EQ(chooseFace(true, desktop_), Face::headless);
    EXPECT_EQ(chooseFace(false, directory_.path() / "missing"), Face::headless);
    EXPECT_EQ(chooseFace(false, {}), Face::headless);
  }
}

TEST_F(FaceChoiceTest, ADesktopProgramThatCannotRunIsNotChosen) {
  environment_.set("DISPLAY", "otherhost:0");
  // DISPLAY is one that the table above accepts, so the missing execute bit is the one reason left
  // for headless.
  std::filesystem::permissions(desktop_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  if (::access(desktop_.c_str(), X_OK) == 0) GTEST_SKIP() << "this user may run any file (root bypasses the mode)";
  EXPECT_EQ(chooseFace(false, desktop_), Face::headless);
}

TEST(DesktopProgramTest, LiesBesideTheRunningProgram) {
  EXPECT_EQ(desktopProgram().parent_path(), std::filesystem::canonical("/proc/self/exe").parent_path());
  EXPECT_EQ(desktopProgram().filename(), "QuivDesktop");
}

}  // namespace
}  // namespace quiv::app
