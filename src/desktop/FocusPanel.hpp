// FocusPanel: the focus timer's tab of the expanded window: the phase and the time left,
// start / pause / resume and reset, a choice of phase, the task the session counts for
// (chosen in the tasks panel) with its focus time, today's focus minutes and cycles with
// the day's sessions, and the four durations (kept in the preferences file).
//
//   auto* focusPanel = new desktop::FocusPanel(agentFocus.service(), agent->keeper());
//   shell.window().addPanel(focusPanel, qtText(quiv::texts::phaseFocus));
//   focusPanel->followTasks(shell.tasks());   // the row selected there is the next session's task
//
// It works on the application's one FocusService, so what it shows is what `Quiv focus
// status` answers; it follows every change of the service, whoever made it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "agent/StoreKeeper.hpp"
#include "focus/FocusService.hpp"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;

namespace quiv::desktop {

class TasksPanel;

class FocusPanel : public QWidget {
  Q_OBJECT

 public:
  // Task titles come from the keeper's store (none while it cannot be read).
  FocusPanel(focus::FocusService& service, agent::StoreKeeper& keeper, QWidget* parent = nullptr);

  // The task for the next session (none: no task).
  void chooseTask(std::optional<UUID> taskID);
  // The task selected in the tasks panel becomes the next session's; the panel's changes
  // (a renamed task) show here too.
  void followTasks(TasksPanel& tasks);
  // Shows the service's state again (also after the tasks changed).
  void refresh();

  [[nodiscard]] QLabel* phaseLabel() const { return phase_; }
  [[nodiscard]] QLabel* timeLabel() const { return time_; }
  [[nodiscard]] QLabel* statusLabel() const { return status_; }
  [[nodiscard]] QPushButton* primaryButton() const { return primary_; }
  [[nodiscard]] QPushButton* resetButton() const { return reset_; }
  [[nodiscard]] QComboBox* phaseChoice() const { return phaseChoice_; }
  [[nodiscard]] QLabel* taskLabel() const { return task_; }
  [[nodiscard]] QLabel* taskTimeLabel() const { return taskTime_; }
  [[nodiscard]] QLabel* todayMinutesLabel() const { return todayMinutes_; }
  [[nodiscard]] QLabel* todayCyclesLabel() const { return todayCycles_; }
  [[nodiscard]] QListWidget* records() const { return records_; }
  // Focus, short break, long break, interval.
  [[nodiscard]] QSpinBox* durationBox(int index) const { return durations_[index]; }

 private:
  void pressPrimary();
  void showTime();
  void applyDurations();
  // The task shown: the running or paused session's, else the one chosen for the next.
  [[nodiscard]] std::optional<UUID> shownTask() const;

  focus::FocusService& service_;
  agent::StoreKeeper& keeper_;
  QLabel* phase_;
  QLabel* time_;
  QLabel* status_;
  QPushButton* primary_;
  QPushButton* reset_;
  QComboBox* phaseChoice_;
  QLabel* task_;
  QLabel* taskTime_;
  QLabel* todayMinutes_;
  QLabel* todayCycles_;
  QListWidget* records_;
  QLabel* noRecords_;
  QSpinBox* durations_[4];
  QTimer* countdown_;
};

}  // namespace quiv::desktop
