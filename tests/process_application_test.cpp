#include "platform/ProcessApplication.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace quiv::platform {
namespace {

TEST(ProcessApplicationTest, DesktopFileIDFromTheApplicationsScope) {
  struct Case {
    const char* line;
    std::optional<std::string> id;
  };
  const Case cases[] = {
      {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.gnome.Calculator-4242.scope\n",
       "org.gnome.Calculator"},
      {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-org.keepassxc.KeePassXC-77.scope",
       "org.keepassxc.KeePassXC"},
      {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.kde.kwalletmanager5-a1b2c3.scope",
       "org.kde.kwalletmanager5"},
      {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.kde.konsole@b7c9.service",
       "org.kde.konsole"},
      {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.example.My\\x2dApp-12.scope",
       "org.example.My-App"},
      // Not an application's own unit, or no ID with a dot in it.
      {"0::/user.slice/user-1000.slice/session-2.scope", std::nullopt},
      {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-firefox-1234.scope", std::nullopt},
      {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/dbus.service", std::nullopt},
      {"0::/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [line, id] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(desktopFileIDFromCgroup(line), id);
  }
}

// A shell that sets what GLib sets for a program it starts from a desktop file, for
// itself ($$) or for another PID, then becomes `sleep` (same PID).
pid_t startWithLaunchedDesktopFile(const std::string& pidValue) {
  const std::string script = "GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.example.Notes.desktop "
                             "GIO_LAUNCHED_DESKTOP_FILE_PID=" + pidValue + " exec sleep 30";
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  char* envp[] = {nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), envp) != 0) return -1;
  // Until the shell has become sleep: its command line is sleep's (the executable's link
  // changes a moment before the new command line and environment are in place).
  for (int i = 0; i < 1000; ++i) {
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
    std::string first;
    std::getline(cmdline, first, '\0');
    if (first == "sleep") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return pid;
}

void stop(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

TEST(ProcessApplicationTest, TheExecutableAndTheDesktopFileItWasLaunchedFrom) {
  auto own = processApplication(getpid());
  ASSERT_TRUE(own);
  EXPECT_EQ(own->name, "process_application_test");

  pid_t launched = startWithLaunchedDesktopFile("$$");
  ASSERT_GT(launched, 0);
  auto application = processApplication(launched);
  stop(launched);
  ASSERT_TRUE(application);
  EXPECT_EQ(application->name, "sleep");
  EXPECT_EQ(application->desktopFileID, "org.example.Notes");
  EXPECT_EQ(application->identifier(), "org.example.Notes");

  // Inherited from a launched parent: the desktop file is not this program's (a scope the
  // test itself runs in may still name one).
  pid_t child = startWithLaunchedDesktopFile("1");
  ASSERT_GT(child, 0);
  auto inherited = processApplication(child);
  stop(child);
  ASSERT_TRUE(inherited);
  EXPECT_EQ(inherited->name, "sleep");
  EXPECT_NE(inherited->desktopFileID, "org.example.Notes");
}

TEST(ProcessApplicationTest, NothingForAProcessThatIsGone) {
  pid_t gone = startWithLaunchedDesktopFile("$$");
  ASSERT_GT(gone, 0);
  stop(gone);
  EXPECT_EQ(processApplication(gone), std::nullopt);
  EXPECT_EQ(processApplication(0), std::nullopt);
  EXPECT_EQ(processApplication(-1), std::nullopt);
}

}  // namespace
}  // namespace quiv::platform
