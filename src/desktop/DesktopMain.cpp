#include "desktop/DesktopMain.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <memory>
#include <QApplication>
#include <QEvent>

#include "agent/AgentFiles.hpp"
#include "agent/AgentFocus.hpp"
#include "agent/AgentLog.hpp"
#include "agent/AgentRuntime.hpp"
#include "agent/InstanceLock.hpp"
#include "app/ClipboardSettings.hpp"
#include "app/WindowSettings.hpp"
#include "desktop/ClipboardService.hpp"
#include "desktop/DesktopShell.hpp"
#include "desktop/DesktopTexts.hpp"
#include "desktop/FocusPanel.hpp"
#include "desktop/QtEventLoop.hpp"
#include "desktop/QtText.hpp"
#include "platform/ExecutablePath.hpp"
#include "quiv/Error.hpp"
#include "quiv/QuivPaths.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv::desktop {
namespace {

std::filesystem::path desktopLockFile() { return QuivPaths::supportDirectory() / "Desktop.lock"; }

// Running, the desktop face writes only to its log, like the headless one: Qt's warnings
// go there too (and to standard error when that is a terminal); its debug chatter nowhere.
const agent::AgentLog* qtMessageLog = nullptr;

void logQtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  const std::string line = "Qt: " + message.toStdString();
  if (qtMessageLog) qtMessageLog->write(line);
  if (isatty(STDERR_FILENO)) std::fprintf(stderr, "%s\n", line.c_str());
}

// Qt ends the process when it cannot open the display it tries; with offscreen as the last
// platform to try it opens that instead, and the face then hands over to the headless one.
void offerOffscreenFallback() {
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? "xcb;offscreen" : "wayland;xcb;offscreen");
}

// The headless face, Quiv beside this program, in this process.
void becomeHeadless(const agent::AgentLog& log) {
  auto headless = platform::executablePath().value_or(std::filesystem::path()).parent_path() / "Quiv";
  std::string program = headless.string();
  char option[] = "--headless";
  char* arguments[] = {program.data(), option, nullptr};
  execv(program.c_str(), arguments);
  log.write("cannot start " + program + ": " + std::strerror(errno));
}

int run(int argc, char** argv, const agent::AgentLog& log) {
  QuivPaths::prepareDirectories();
  // One desktop face per user; the agent's own lock then decides against a headless one.
  auto desktopLock = agent::InstanceLock::acquire(desktopLockFile());
  if (!desktopLock) return 0;

  const bool offscreenAsked = qgetenv("QT_QPA_PLATFORM") == "offscreen";
  offerOffscreenFallback();
  QApplication application(argc, argv);
  if (QGuiApplication::platformName() == QLatin1String("offscreen") && !offscreenAsked) {
    log.write("no display could be opened; running headless");
    desktopLock.reset();
    becomeHeadless(log);
    return 1;
  }
  QApplication::setApplicationName(QStringLiteral("Quiv"));
  QApplication::setApplicationDisplayName(qtText(texts::productName));
  QApplication::setQuitOnLastWindowClosed(false);

  QtEventLoop loop;
  auto agent = agent::AgentRuntime::start(loop, log, {.takeOver = true});
  if (!agent) return 0;

  agent::AgentFocus focus(loop, *agent, log);
  DesktopShell shell(agent->keeper(), log, app::WindowSettings::file());
  auto* focusPanel = new FocusPanel(focus.service(), agent->keeper());
  shell.window().addPanel(focusPanel, qtText(quiv::texts::phaseFocus));
  focusPanel->followTasks(shell.tasks());
  agent->commands().onAnswered([&shell] { shell.tasksChanged(); });
  QObject::connect(&shell, &DesktopShell::quitRequested, [&loop] { loop.quit("quit from the window"); });
  ClipboardService clipboard(agent->keeper(), loop, log, shell.window(), shell.tasks(), app::ClipboardSettings::file());
  shell.show();

  agent->leave(loop.run());
  // Sources dropped after the loop were only scheduled for deletion.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}

}  // namespace

int desktopMain(int argc, char** argv) {
  // Blocked before any thread starts (Qt's start a few), so that every thread leaves the
  // stop signals to the loop's signalfd.
  sigprocmask(SIG_BLOCK, &agent::AgentRuntime::handledSignals(), nullptr);
  const agent::AgentLog log(agent::AgentFiles::logFile());
  qtMessageLog = &log;
  qInstallMessageHandler(logQtMessage);
  int status = 1;
  try {
    status = run(argc, argv, log);
  } catch (const QuivError& error) {
    log.write("stopped: " + error.errorDescription());
  } catch (const std::exception& error) {
    log.write(std::string("stopped: ") + error.what());
  }
  qInstallMessageHandler(nullptr);
  qtMessageLog = nullptr;
  return status;
}

}  // namespace quiv::desktop
