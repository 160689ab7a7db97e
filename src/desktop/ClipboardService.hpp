// ClipboardService: the clipboard history of the desktop face put together: the history
// (in the task store's file, through the agent's StoreKeeper) with its settings, the watcher on the system
// clipboard, the hourly retention, and the clipboard panel added to the window, whose
// "make a task" opens the tasks panel's editor.
//
//   desktop::ClipboardService clipboard(agent->keeper(), loop, log, shell.window(), shell.tasks(),
//                                       app::ClipboardSettings::file());
//
// Created after the agent has started and before the loop runs; it goes before the loop.
#pragma once

#include <QObject>
#include <QPointer>
#include <filesystem>
#include <memory>

#include "agent/AgentLog.hpp"
#include "agent/StoreKeeper.hpp"
#include "app/EventLoop.hpp"
#include "desktop/ClipboardHistory.hpp"
#include "desktop/ClipboardPanel.hpp"
#include "desktop/ClipboardWatcher.hpp"

namespace quiv::desktop {

class MainWindow;
class TasksPanel;

class ClipboardService {
 public:
  static constexpr std::chrono::hours retentionInterval{1};

  ClipboardService(agent::StoreKeeper& keeper, app::EventLoop& loop, const agent::AgentLog& log, MainWindow& window,
                   TasksPanel& tasks, const std::filesystem::path& settingsFile);
  ~ClipboardService();
  ClipboardService(const ClipboardService&) = delete;
  ClipboardService& operator=(const ClipboardService&) = delete;

  [[nodiscard]] ClipboardHistory& history() { return history_; }
  [[nodiscard]] ClipboardWatcher& watcher() { return watcher_; }
  [[nodiscard]] ClipboardPanel* panel() const { return panel_; }

  // This program's identifier as the source lookup names a process (its desktop-file ID
  // or executable name).
  static std::string ownApplicationID();

 private:
  ClipboardHistory history_;
  ClipboardWatcher watcher_;
  QPointer<ClipboardPanel> panel_;
  app::EventLoop::SourceHandle retention_;
};

}  // namespace quiv::desktop
