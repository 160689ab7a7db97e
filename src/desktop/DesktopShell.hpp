// DesktopShell: the desktop face's visible parts put together around the agent's task
// store: the window (orb and panel) with the tasks panel, the tray icon where the desktop
// has a tray, the global shortcut where it offers one (a key grab on X11, the
// GlobalShortcuts portal on Wayland), and the window settings (mode and
// position) restored at start and saved when they change.
//
//   desktop::DesktopShell shell(agent->keeper(), log, app::WindowSettings::file());
//   shell.window().addPanel(focusPanel, qtText(texts::focusTab));   // more panels
//   agent->commands().onAnswered([&] { shell.tasksChanged(); });
//   QObject::connect(&shell, &DesktopShell::quitRequested, ...);
//   shell.show();
#pragma once

#include <QObject>
#include <filesystem>
#include <memory>

#include "agent/AgentLog.hpp"
#include "agent/StoreKeeper.hpp"
#include "app/WindowSettings.hpp"
#include "desktop/MainWindow.hpp"

namespace quiv::desktop {

class GlobalShortcut;
class PortalShortcut;
class TasksPanel;
class TrayIcon;

class DesktopShell : public QObject {
  Q_OBJECT

 public:
  DesktopShell(agent::StoreKeeper& keeper, const agent::AgentLog& log, std::filesystem::path settingsFile);
  ~DesktopShell() override;

  [[nodiscard]] MainWindow& window() { return window_; }
  [[nodiscard]] TasksPanel& tasks() { return *tasks_; }
  [[nodiscard]] TrayIcon* tray() const { return tray_.get(); }
  [[nodiscard]] GlobalShortcut* shortcut() const { return shortcut_.get(); }

  // Presents the window in its saved mode at its saved place (the top-right corner of the
  // screen the first time).
  void show();
  // The store changed elsewhere (a command quivctl sent): the list and the badges follow.
  void tasksChanged();

 signals:
  void quitRequested();

 private:
  void save();
  void showBadge();

  const agent::AgentLog& log_;
  std::filesystem::path settingsFile_;
  app::WindowSettings settings_;
  MainWindow window_;
  TasksPanel* tasks_;
  std::unique_ptr<TrayIcon> tray_;
  std::unique_ptr<GlobalShortcut> shortcut_;
  std::unique_ptr<PortalShortcut> portalShortcut_;  // on Wayland, where no key grab is allowed
};

}  // namespace quiv::desktop
