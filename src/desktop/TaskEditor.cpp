/*
 * Loads a copy of one task into form fields, checks the fields against the text rules and writes
 * the result to the store. edit() and editNew() set the state that save() relies on: task_ is the
 * task at hand, creating_ chooses between adding and updating, and dueEdited_ tells whether the
 * shown time replaces the stored one. Category changes take a separate path: changeCategories()
 * writes them at once, without waiting for save(), and refills the choice. Refusals by the rules
 * or the store are caught here and shown in the labels under the fields.
 */
#include "desktop/TaskEditor.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "agent/AgentTexts.hpp"
#include "desktop/DesktopTexts.hpp"
#include "desktop/QtText.hpp"
#include "desktop/StoreAccess.hpp"
#include "quiv/CustomCategoryRules.hpp"
#include "quiv/Error.hpp"
#include "quiv/QuivCommandError.hpp"
#include "quiv/TaskCategory.hpp"
#include "quiv/TextCatalog.hpp"
#include "quiv/TodoTextRules.hpp"

namespace quiv::desktop {
namespace {

// Made hidden, so that the label takes no room in the form until there is an error to show.
QLabel* errorLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setStyleSheet(QStringLiteral("color: #c0392b;"));
  label->hide();
  return label;
}

void showError(QLabel* label, const QuivError& error) {
  label->setText(QString::fromStdString(error.errorDescription()));
  label->show();
}

// Due times are picked to the minute in local time; a stored time keeps its exact value
// until the field is changed (TaskEditor::save).
QDateTime localDateTime(PointInTime time) {
  // Fractions of a second survive down to the millisecond: 1700000000.25 s becomes 1700000000250
  // ms.
  return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(time.secondsSince1970() * 1000.0));
}

}  // namespace

TaskEditor::TaskEditor(agent::StoreKeeper& keeper, QWidget* parent)
    : QWidget(parent),
      keeper_(keeper),
      title_(new QLineEdit(this)),
      titleError_(errorLabel(this, "titleError")),
      note_(new QPlainTextEdit(this)),
      noteError_(errorLabel(this, "noteError")),
      hasDue_(new QCheckBox(qtText(texts::hasDue), this)),
      due_(new QDateTimeEdit(this)),
      category_(new QComboBox(this)),
      categoryName_(new QLineEdit(this)),
      newCategory_(new QPushButton(qtText(texts::newCategory), this)),
      renameCategory_(new QPushButton(qtText(texts::renameCategory), this)),
      categoryError_(errorLabel(this, "categoryError")) {
  setObjectName("taskEditor");
  title_->setObjectName("titleField");
  note_->setObjectName("noteField");
  hasDue_->setObjectName("dueToggle");
  due_->setObjectName("dueField");
  due_->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm"));
  due_->setCalendarPopup(true);
  due_->setTimeSpec(Qt::LocalTime);
  category_->setObjectName("categoryField");
  categoryName_->setObjectName("categoryNameField");
  categoryName_->setPlaceholderText(qtText(texts::categoryName));
  newCategory_->setObjectName("newCategoryButton");
  renameCategory_->setObjectName("renameCategoryButton");

  connect(hasDue_, &QCheckBox::toggled, due_, &QWidget::setEnabled);
  // Also fires when code sets the time, so edit() has to clear the flag after filling the field.
  connect(due_, &QDateTimeEdit::dateTimeChanged, this, [this] { dueEdited_ = true; });
  // Only a user-defined category can be renamed. This also runs while fillCategories() empties and
  // refills the choice, so the button follows the selection by itself.
  connect(category_, &QComboBox::currentIndexChanged, this, [this] {
    renameCategory_->setEnabled(CustomCategoryRules::id(category_->currentData().toString().toStdString()).has_value());
  });
  connect(newCategory_, &QPushButton::clicked, this, [this] { createCategory(categoryName_->text()); });
  connect(renameCategory_, &QPushButton::clicked, this, [this] { renameCategory(categoryName_->text()); });
  // textEdited comes from typing only, not from setText, so the message goes as soon as the user
  // starts to correct the field.
  connect(title_, &QLineEdit::textEdited, titleError_, &QWidget::hide);
  connect(categoryName_, &QLineEdit::textEdited, categoryError_, &QWidget::hide);

  auto* heading = new QLabel(qtText(texts::editTask), this);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);

  auto* categoryRow = new QHBoxLayout;
  categoryRow->addWidget(categoryName_, 1);
  categoryRow->addWidget(newCategory_);
  categoryRow->addWidget(renameCategory_);

  auto* form = new QFormLayout;
  form->setRowWrapPolicy(QFormLayout::WrapLongRows);
  form->addRow(qtText(texts::title), title_);
  form->addRow(QString(), titleError_);
  form->addRow(qtText(texts::note), note_);
  form->addRow(QString(), noteError_);
  form->addRow(qtText(texts::due), hasDue_);
  form->addRow(QString(), due_);
  form->addRow(qtText(texts::category), category_);
  form->addRow(QString(), categoryRow);
  form->addRow(QString(), categoryError_);

  auto* saveButton = new QPushButton(qtText(texts::save), this);
  saveButton->setObjectName("saveButton");
  saveButton->setDefault(true);
  auto* cancelButton = new QPushButton(qtText(texts::cancel), this);
  cancelButton->setObjectName("cancelButton");
  // finished goes out only after a successful save; a refusal keeps the page open with its
  // messages.
  connect(saveButton, &QPushButton::clicked, this, [this] {
    if (save()) emit finished(true);
  });
  // Cancelling drops the field contents, but categories created or renamed meanwhile stay in the
  // store.
  connect(cancelButton, &QPushButton::clicked, this, [this] { emit finished(false); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancelButton);
  buttons->addWidget(saveButton);

  auto* column = new QVBoxLayout(this);
  column->addWidget(heading);
  column->addLayout(form, 1);
  column->addLayout(buttons);
}

void TaskEditor::edit(const agent::StoredTask& task) {
  task_ = task;
  creating_ = false;
  title_->setText(QString::fromStdString(task.title));
  note_->setPlainText(QString::fromStdString(task.note));
  hasDue_->setChecked(task.dueAt.has_value());
  // Set directly, because toggled is not emitted when the box already had this state.
  due_->setEnabled(task.dueAt.has_value());
  // Without a due time the field offers one an hour ahead, such as 15:20 when opened at 14:20. It
  // counts only if the box is ticked.
  due_->setDateTime(task.dueAt ? localDateTime(*task.dueAt) : QDateTime::currentDateTime().addSecs(3600));
  // Must follow setDateTime, which raises the flag through dateTimeChanged.
  dueEdited_ = false;
  categoryName_->clear();
  for (auto* label : {titleError_, noteError_, categoryError_}) label->hide();
  // Comes after the labels are hidden, since it may itself show categoryError_ when the store
  // cannot be read.
  fillCategories(task.categoryRaw);
  title_->setFocus();
}

void TaskEditor::editNew(const std::string& title, const std::string& note) {
  // The random id made here is the one under which save() adds the task.
  edit(agent::StoredTask{UUID::random(), title, note, std::string(rawValue(TaskCategory::inbox)), std::nullopt,
                         PointInTime::now(), std::nullopt, std::nullopt, false});
  // Set after edit(), which resets it to false.
  creating_ = true;
}

// Each entry shows the name and carries the raw value as its data; the other methods read the
// selection through that data.
void TaskEditor::fillCategories(const std::string& raw) {
  category_->clear();
  for (auto builtIn : allTaskCategories)
    category_->addItem(QString::fromStdString(title(builtIn)), QString::fromStdString(std::string(rawValue(builtIn))));
  // When the store cannot be read, the built-in categories stay available and the reason shows
  // under the field.
  try {
    for (const auto& custom : readableStore(keeper_).customCategories())
      category_->addItem(QString::fromStdString(custom.name),
                         QString::fromStdString(CustomCategoryRules::rawValue(custom.id)));
  } catch (const QuivError& error) {
    showError(categoryError_, error);
  }
  int index = category_->findData(QString::fromStdString(raw));
  // A task in a category that no longer exists shows as the inbox (as quivctl reports it).
  category_->setCurrentIndex(index >= 0 ? index : 0);
}

// Lists the names that a new one may not duplicate. A rename leaves out the category itself: with
// Work and Home, renaming Work checks against Home only. Throws when the store is closed, so it is
// called inside changeCategories().
std::vector<std::string> TaskEditor::customNames(const std::optional<std::string>& except) {
  std::vector<std::string> names;
  for (const auto& custom : readableStore(keeper_).customCategories())
    if (!except || CustomCategoryRules::rawValue(custom.id) != *except) names.push_back(custom.name);
  return names;
}

bool TaskEditor::createCategory(const QString& proposed) {
  return changeCategories([&] {
    // The name is checked before the store is touched, so a refused name writes nothing.
    auto name = CustomCategoryRules::name(proposed.toStdString(), customNames());
    auto id = UUID::random();
    writableStore(keeper_).addCustomCategory(id, name, PointInTime::now());
    return CustomCategoryRules::rawValue(id);
  });
}

bool TaskEditor::renameCategory(const QString& proposed) {
  const std::string raw = category_->currentData().toString().toStdString();
  auto id = CustomCategoryRules::id(raw);
  // With a built-in category selected this answers false without a message; the rename button is
  // disabled then.
  if (!id) return false;
  return changeCategories([&] {
    auto name = CustomCategoryRules::name(proposed.toStdString(), customNames(raw));
    if (!writableStore(keeper_).renameCustomCategory(*id, name)) throw CustomCategoryError::missing();
    // The id stays the same, so the raw value does too, and the renamed entry is selected again.
    return raw;
  });
}

bool TaskEditor::changeCategories(const std::function<std::string()>& change) {
  try {
    // change() runs before the choice is cleared, so when it throws, the entries and the selection
    // stay as they were.
    fillCategories(change());
  } catch (const QuivError& error) {
    // Only task store errors are passed on to the keeper; a refused name is merely shown.
    noteStoreFailure(keeper_, error);
    showError(categoryError_, error);
    return false;
  }
  // Cleared only on success, so a refused name stays in the field to be corrected.
  categoryName_->clear();
  categoryError_->hide();
  return true;
}

bool TaskEditor::save() {
  // Nothing to save before edit() or editNew() has set a task.
  if (!task_) return false;
  agent::TaskChanges changes;
  // Title and note are both checked before giving up, so one attempt shows both messages.
  bool valid = true;
  try {
    changes.title = TodoTextRules::title(title_->text().toStdString());
    titleError_->hide();
  } catch (const QuivError& error) {
    showError(titleError_, error);
    valid = false;
  }
  try {
    changes.note = TodoTextRules::note(note_->toPlainText().toStdString());
    noteError_->hide();
  } catch (const QuivError& error) {
    showError(noteError_, error);
    valid = false;
  }
  if (!valid) return false;
  // An unticked box removes the due time. An edited field, or a box ticked on a task that had
  // none, takes the field's time. Otherwise both members stay unset and the stored time is kept:
  // 18:00:30, shown as 18:00, is still 18:00:30 after only the title was changed.
  if (!hasDue_->isChecked()) changes.removeDue = true;
  else if (dueEdited_ || !task_->dueAt)
    changes.dueAt = PointInTime(static_cast<double>(due_->dateTime().toSecsSinceEpoch()));
  changes.categoryRaw = category_->currentData().toString().toStdString();
  try {
    if (creating_) {
      std::optional<PointInTime> due;
      if (hasDue_->isChecked()) due = PointInTime(static_cast<double>(due_->dateTime().toSecsSinceEpoch()));
      task_ = writableStore(keeper_).addTask(task_->id, *changes.title, *changes.note, *changes.categoryRaw,
                                             PointInTime::now(), due);
      // From here on the task exists, so another save updates it instead of adding it twice.
      creating_ = false;
      return true;
    }
    auto saved = writableStore(keeper_).updateTask(task_->id, changes);
    if (!saved) throw QuivCommandError::taskNotFound();  // removed meanwhile
    task_ = *saved;
  } catch (const QuivError& error) {
    noteStoreFailure(keeper_, error);
    // A store failure belongs to no single field, so it is shown in the title's label.
    titleError_->setText(qtFormat(quiv::texts::agentSaveFailed, {error.errorDescription()}));
    titleError_->show();
    return false;
  }
  return true;
}

}  // namespace quiv::desktop
