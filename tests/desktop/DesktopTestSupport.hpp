// Set-up shared by the Qt Test programs of the desktop face: each runs on the offscreen
// platform in a home of its own (HOME and XDG_DATA_HOME in a fresh temporary directory,
// no session bus, LANG=fr_FR.UTF-8 so that the built-in Chinese texts show, and the time
// zone Asia/Shanghai, eight hours east of UTC without daylight saving).
//
//   QUIV_DESKTOP_TEST_MAIN(MainWindowTest)   // instead of QTEST_MAIN
#pragma once

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "PlatformTestSupport.hpp"

namespace quiv::testing {

inline const std::filesystem::path desktopBinaryDirectory = QUIV_BINARY_DIR "/bin";

// Points the environment at a fresh home; the directory lives as long as the program.
inline const TemporaryDirectory& prepareDesktopTestEnvironment() {
  static TemporaryDirectory directory;
  std::filesystem::create_directories(directory.path() / "home");
  std::filesystem::create_directories(directory.path() / "runtime");
  std::filesystem::permissions(directory.path() / "runtime", std::filesystem::perms::owner_all);
  setenv("HOME", (directory.path() / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (directory.path() / "home/.local/share").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (directory.path() / "runtime").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("LANG", "fr_FR.UTF-8", 1);
  setenv("TZ", "Asia/Shanghai", 1);
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"})
    unsetenv(name);
  return directory;
}

}  // namespace quiv::testing

#define QUIV_DESKTOP_TEST_MAIN(TestObject)                 \
  int main(int argc, char** argv) {                        \
    quiv::testing::prepareDesktopTestEnvironment();        \
    QApplication application(argc, argv);                  \
    TestObject test;                                       \
    return QTest::qExec(&test, argc, argv);                \
  }
