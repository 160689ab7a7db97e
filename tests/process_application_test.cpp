#include "platform/ProcessApplication.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "PlatformTestSupport.hpp"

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
// itself ($$) or for another PID, then becomes `sleep` (same PID). Killed when dropped.
std::unique_ptr<testing::ChildProcess> startWithLaunchedDesktopFile(const std::string& pidValue) {
  const std::string script = "GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/org.example.Notes.desktop "
                             "GIO_LAUNCHED_DESKTOP_FILE_PID=" + pidValue + " exec sleep 30";
  auto shell = std::make_unique<testing::ChildProcess>("/bin/sh", std::vector<std::string>{"-c", script},
                                                       std::vector<std::string>{}, /*capture=*/false);
  // Until the shell has become sleep: its command line is sleep's (the executable's link
  // changes a moment before the new command line and environment are in place).
  for (int i = 0; i < 1000; ++i) {
    std::ifstream cmdline("/proc/" + std::to_string(shell->pid()) + "/cmdline");
    std::string first;
    std::getline(cmdline, first, '\0');
    if (first == "sleep") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return shell;
}

TEST(ProcessApplicationTest, TheExecutableAndTheDesktopFileItWasLaunchedFrom) {
  auto own = processApplication(getpid());
  ASSERT_TRUE(own);
  EXPECT_EQ(own->name, "process_application_test");

  auto launched = startWithLaunchedDesktopFile("$$");
  auto application = processApplication(launched->pid());
  launched.reset();
  ASSERT_TRUE(application);
  EXPECT_EQ(application->name, "sleep");
  EXPECT_EQ(application->desktopFileID, "org.example.Notes");
  EXPECT_EQ(application->identifier(), "org.example.Notes");

  // Inherited from a launched parent: the desktop file is not this program's (a scope the
  // test itself runs in may still name one).
  auto child = startWithLaunchedDesktopFile("1");
  auto inherited = processApplication(child->pid());
  child.reset();
  ASSERT_TRUE(inherited);
  EXPECT_EQ(inherited->name, "sleep");
  EXPECT_NE(inherited->desktopFileID, "org.example.Notes");
}

TEST(ProcessApplicationTest, NothingForAProcessThatIsGone) {
  auto shell = startWithLaunchedDesktopFile("$$");
  const pid_t gone = shell->pid();
  ASSERT_GT(gone, 0);
  shell.reset();  // killed and reaped
  EXPECT_EQ(processApplication(gone), std::nullopt);
  EXPECT_EQ(processApplication(0), std::nullopt);
  EXPECT_EQ(processApplication(-1), std::nullopt);
}

}  // namespace
}  // namespace quiv::platform
