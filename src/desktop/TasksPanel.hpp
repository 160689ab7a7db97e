// TasksPanel: the to-do list of the expanded window. Today (open tasks due before
// tomorrow in the user's time zone, overdue ones included) or All (open before
// completed); a line to add a task under the text rules, whose refusals show inline
// under it (as does a store that cannot serve: StoreAccess); a check box to complete a task; a double click (or Enter, or the edit button)
// opens the task's editor page (TaskEditor) in place of the list. It works on the agent's own task store, so a
// change here is what the next `quivctl list` answers, and reload() (called after the
// agent answered a command) shows what quivctl changed. At the day's end it reads the
// store again, so Today follows the calendar.
//
//   auto* tasks = new desktop::TasksPanel(agent->keeper());
//   window.addPanel(tasks, qtText(texts::tasksTab));
//   agent->commands().onAnswered([tasks] { tasks->reload(); });
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "agent/StoreKeeper.hpp"
#include "agent/TaskStore.hpp"
#include "quiv/Calendar.hpp"
#include "quiv/ClipboardTaskDraft.hpp"

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;

namespace quiv::desktop {

class TaskEditor;

class TasksPanel : public QWidget {
  Q_OBJECT

 public:
  enum class View { today, all };

  // `calendar` decides what today is; by default the system's time zone.
  explicit TasksPanel(agent::StoreKeeper& keeper, std::optional<Calendar> calendar = std::nullopt,
                      QWidget* parent = nullptr);

  // Reads the store again and shows the chosen view.
  void reload();
  void showView(View view);
  [[nodiscard]] View view() const { return view_; }

  // The tasks shown, in their order.
  [[nodiscard]] const std::vector<agent::StoredTask>& shownTasks() const { return shown_; }
  // The number of open tasks that belong to today (the orb's badge).
  [[nodiscard]] int todayCount() const { return todayCount_; }

  [[nodiscard]] QLineEdit* addLine() const { return addLine_; }
  [[nodiscard]] QLabel* addError() const { return addError_; }
  [[nodiscard]] QListWidget* list() const { return list_; }
  [[nodiscard]] QPushButton* editButton() const { return editButton_; }
  [[nodiscard]] TaskEditor* editor() const { return editor_; }
  [[nodiscard]] bool isEditing() const;

  // Opens the editor for the task in row `row` of the list.
  void editRow(int row);
  // Opens the editor on a new task with the draft's title and note (made from clipboard
  // text); saving adds it.
  void editDraft(const ClipboardTaskDraft& draft);

 signals:
  // The list was read again (after a change here or elsewhere).
  void reloaded();

 private:
  void addFromLine();
  void completeItem(QListWidgetItem* item);
  // Shows a store failure inline, where the add line's refusals go.
  void showFailure(const QuivError& error);

  agent::StoreKeeper& keeper_;
  Calendar calendar_;
  View view_ = View::today;
  std::vector<agent::StoredTask> shown_;
  int todayCount_ = 0;
  QTabBar* views_;
  QLineEdit* addLine_;
  QLabel* addError_;
  QListWidget* list_;
  QLabel* empty_;
  QPushButton* editButton_;
  QStackedWidget* pages_;
  TaskEditor* editor_;
  QTimer* nextDay_;
};

}  // namespace quiv::desktop
