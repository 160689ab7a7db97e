// TaskEditor: the page of the tasks panel that changes one task: its title and note (under
// the text rules), its due time (picked in local time, stored as UTC) or none, and its
// category: one of the four built-in ones or a user-defined one, which can be created and
// renamed here (CustomCategoryRules: a duplicate or empty name is refused with its
// message). Every refusal shows inline under its field; nothing is saved until all pass.
//
//   auto* editor = new TaskEditor(agent->keeper());
//   editor->edit(task);                         // fills the fields
//   connect(editor, &TaskEditor::finished, ...); // saved or cancelled
#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "agent/StoreKeeper.hpp"
#include "agent/TaskStore.hpp"

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace quiv::desktop {

class TaskEditor : public QWidget {
  Q_OBJECT

 public:
  explicit TaskEditor(agent::StoreKeeper& keeper, QWidget* parent = nullptr);

  // Shows `task` in the fields; the next save changes it.
  void edit(const agent::StoredTask& task);
  // Shows a new task's title and note (in the inbox, without a due time); the next save
  // adds it. Nothing is stored before.
  void editNew(const std::string& title, const std::string& note);
  // Checks every field and saves the task; false (with the messages shown) when a rule
  // refuses a field or the store fails.
  bool save();

  // Creates a user-defined category from the name field and selects it; renames the
  // selected user-defined one. False, with the message shown, when the name is refused.
  bool createCategory(const QString& proposed);
  bool renameCategory(const QString& proposed);

  [[nodiscard]] QLineEdit* titleField() const { return title_; }
  [[nodiscard]] QPlainTextEdit* noteField() const { return note_; }
  [[nodiscard]] QCheckBox* dueToggle() const { return hasDue_; }
  [[nodiscard]] QDateTimeEdit* dueField() const { return due_; }
  [[nodiscard]] QComboBox* categoryField() const { return category_; }
  [[nodiscard]] QLineEdit* categoryNameField() const { return categoryName_; }
  [[nodiscard]] QLabel* titleError() const { return titleError_; }
  [[nodiscard]] QLabel* noteError() const { return noteError_; }
  [[nodiscard]] QLabel* categoryError() const { return categoryError_; }

 signals:
  // Saved (true) or cancelled (false): the panel goes back to its list.
  void finished(bool saved);

 private:
  // Fills the category choice: the built-in ones, then the user's, selecting `raw`.
  void fillCategories(const std::string& raw);
  std::vector<std::string> customNames(const std::optional<std::string>& except = std::nullopt);
  // Runs a change of the categories that answers the raw value to select, and shows its
  // refusal; answers whether it went through.
  bool changeCategories(const std::function<std::string()>& change);

  agent::StoreKeeper& keeper_;
  std::optional<agent::StoredTask> task_;
  bool creating_ = false;
  QLineEdit* title_;
  QLabel* titleError_;
  QPlainTextEdit* note_;
  QLabel* noteError_;
  QCheckBox* hasDue_;
  QDateTimeEdit* due_;
  QComboBox* category_;
  QLineEdit* categoryName_;
  QPushButton* newCategory_;
  QPushButton* renameCategory_;
  QLabel* categoryError_;
  bool dueEdited_ = false;
};

}  // namespace quiv::desktop
