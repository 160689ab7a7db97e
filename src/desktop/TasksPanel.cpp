/*
 * Shows the store's tasks as a list with an entry line above it, and swaps to the editor page to
 * change one. reload() is the centre: it reads the tasks, keeps those of the current view in
 * shown_ and builds one row for each in the same order. View switches, new tasks, ticks, the
 * editor's end and the midnight timer all lead back to it. A row number is therefore an index into
 * shown_, and the two must be rebuilt together. Store failures go through showFailure(), which
 * tells the keeper and shows the reason under the entry line.
 */
#include "desktop/TasksPanel.hpp"

#include <chrono>
#include <cstdint>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QTimeZone>
#include <QVBoxLayout>

#include "agent/AgentTexts.hpp"
#include "desktop/DesktopTexts.hpp"
#include "desktop/QtText.hpp"
#include "desktop/StoreAccess.hpp"
#include "desktop/TaskEditor.hpp"
#include "quiv/Error.hpp"
#include "quiv/TaskCategory.hpp"
#include "quiv/TextCatalog.hpp"
#include "quiv/TodoTextRules.hpp"
#include "quiv/TodoToday.hpp"
#include "quiv/UUID.hpp"

namespace quiv::desktop {
namespace {

// Falls back to UTC when no calendar can be made for the system's time zone.
Calendar systemCalendar() {
  return Calendar::gregorian(QTimeZone::systemTimeZoneId().toStdString()).value_or(Calendar::utc());
}

QString localTime(PointInTime time) {
  auto local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(time.secondsSince1970() * 1000.0));
  return local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

// A user-defined name wins; a raw value that matches no built-in category shows as the inbox.
QString categoryName(const agent::StoredTask& task) {
  if (task.customCategoryName) return QString::fromStdString(*task.customCategoryName);
  auto builtIn = fromRawValue<TaskCategory>(task.categoryRaw).value_or(TaskCategory::inbox);
  return QString::fromStdString(title(builtIn));
}

QString secondLine(const agent::StoredTask& task) {
  QString line = categoryName(task);
  const QString separator = QStringLiteral(" · ");
  // Returns early, so a completed task shows when it was done and no longer when it was due.
  if (task.completedAt) return line + separator + qtFormat(texts::completedAt, {localTime(*task.completedAt).toStdString()});
  if (task.dueAt) line += separator + qtFormat(texts::dueAt, {localTime(*task.dueAt).toStdString()});
  return line;
}

}  // namespace

TasksPanel::TasksPanel(agent::StoreKeeper& keeper, std::optional<Calendar> calendar, QWidget* parent)
    : QWidget(parent),
      keeper_(keeper),
      calendar_(calendar.value_or(systemCalendar())),
      views_(new QTabBar(this)),
      addLine_(new QLineEdit(this)),
      addError_(new QLabel(this)),
      list_(new QListWidget(this)),
      empty_(new QLabel(this)),
      editButton_(new QPushButton(qtText(texts::edit), this)),
      pages_(new QStackedWidget(this)),
      editor_(new TaskEditor(keeper, this)),
      nextDay_(new QTimer(this)) {
  // Today's list changes at midnight without any task changing: read again then.
  nextDay_->setSingleShot(true);
  connect(nextDay_, &QTimer::timeout, this, &TasksPanel::reload);
  setObjectName("tasksPanel");
  views_->setObjectName("taskViews");
  views_->addTab(qtText(texts::today));
  views_->addTab(qtText(texts::all));
  // Connected after the tabs exist, because adding the first one selects it and would already
  // trigger a reload. Index 0 is today here and in showView().
  connect(views_, &QTabBar::currentChanged, this, [this](int index) { showView(index == 0 ? View::today : View::all); });

  addLine_->setObjectName("addLine");
  addLine_->setPlaceholderText(qtText(texts::addPlaceholder));
  addLine_->setClearButtonEnabled(true);
  connect(addLine_, &QLineEdit::returnPressed, this, &TasksPanel::addFromLine);
  connect(addLine_, &QLineEdit::textEdited, addError_, [this] { addError_->hide(); });

  addError_->setObjectName("addError");
  addError_->setWordWrap(true);
  addError_->setStyleSheet(QStringLiteral("color: #c0392b;"));
  addError_->hide();

  list_->setObjectName("taskList");
  list_->setWordWrap(true);
  list_->setAlternatingRowColors(true);
  connect(list_, &QListWidget::itemChanged, this, &TasksPanel::completeItem);

  empty_->setObjectName("emptyLabel");
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setStyleSheet(QStringLiteral("color: gray;"));

  editButton_->setObjectName("editButton");
  editButton_->setEnabled(false);
  connect(list_, &QListWidget::itemSelectionChanged, this,
          [this] { editButton_->setEnabled(!list_->selectedItems().isEmpty()); });
  connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { editRow(list_->row(item)); });
  connect(editButton_, &QPushButton::clicked, this, [this] { editRow(list_->currentRow()); });
  // Reloads after a cancel as well, since categories may have been renamed in the editor.
  connect(editor_, &TaskEditor::finished, this, [this] {
    pages_->setCurrentIndex(0);
    reload();
  });

  auto* listPage = new QWidget(pages_);
  auto* column = new QVBoxLayout(listPage);
  column->setContentsMargins(8, 8, 8, 8);
  column->addWidget(views_);
  column->addWidget(addLine_);
  column->addWidget(addError_);
  column->addWidget(list_, 1);
  column->addWidget(empty_, 1);
  column->addWidget(editButton_, 0, Qt::AlignRight);
  // The list must be added first: going back from the editor selects page 0.
  pages_->addWidget(listPage);
  pages_->addWidget(editor_);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(pages_);
  reload();
}

void TasksPanel::showView(View view) {
  view_ = view;
  {
    // Keeps the tab bar from calling showView() again, which would read the store twice.
    const QSignalBlocker quiet(views_);
    views_->setCurrentIndex(view == View::today ? 0 : 1);
  }
  reload();
}

void TasksPanel::reload() {
  std::vector<agent::StoredTask> tasks;
  try {
    tasks = readableStore(keeper_).listTasks(/*includeCompleted=*/true);
  } catch (const QuivError& error) {
    // The rows already shown stay as they are, and reloaded is not emitted.
    showFailure(error);
    return;
  }
  const auto now = PointInTime::now();
  nextDay_->stop();
  // Runs until the start of tomorrow plus one second, so that it fires when the new day has surely
  // begun: at 23:59:30 that is 30000 + 1000 = 31000 ms. Without a result from the calendar the
  // timer stays stopped.
  if (auto today = calendar_.startOfDay(now))
    if (auto tomorrow = calendar_.addingDays(1, *today))
      nextDay_->start(std::chrono::milliseconds(static_cast<std::int64_t>((*tomorrow - now) * 1000.0) + 1000));
  shown_.clear();
  todayCount_ = 0;
  for (auto& task : tasks) {
    // Today's tasks are counted whichever view is shown: of five tasks with two for today, the
    // full view lists five and todayCount_ is 2.
    const bool today = TodoToday::includes(task.dueAt, task.completedAt.has_value(), now, calendar_);
    if (today) ++todayCount_;
    // The move empties task, so everything needed from it is read before.
    if (view_ == View::all || today) shown_.push_back(std::move(task));
  }

  // Setting data and check states emits itemChanged. Unblocked, the ticked rows of completed tasks
  // would reach completeItem() and be completed again while the list is being built.
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (const auto& task : shown_) {
    auto* item = new QListWidgetItem(QString::fromStdString(task.title) + QLatin1Char('\n') + secondLine(task), list_);
    item->setData(Qt::UserRole, QString::fromStdString(task.id.uuidString()));
    // A completed row can be neither selected nor unticked; an open one can be ticked.
    item->setFlags(task.completedAt ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(task.completedAt ? Qt::Checked : Qt::Unchecked);
    if (task.completedAt) item->setForeground(Qt::gray);
  }
  empty_->setText(qtText(view_ == View::today ? texts::noTasksToday : texts::noTasks));
  // The label and the list share one place in the layout, so exactly one of them is visible.
  empty_->setVisible(shown_.empty());
  list_->setVisible(!shown_.empty());
  emit reloaded();
}

void TasksPanel::addFromLine() {
  std::string title;
  try {
    title = TodoTextRules::title(addLine_->text().toStdString());
  } catch (const QuivError& error) {
    // A refused title is no store failure, so its message is shown as it is and the keeper is not
    // told.
    addError_->setText(QString::fromStdString(error.errorDescription()));
    addError_->show();
    return;
  }
  try {
    writableStore(keeper_).addTask(UUID::random(), title, "", std::string(rawValue(TaskCategory::inbox)),
                                   PointInTime::now(), std::nullopt);
  } catch (const QuivError& error) {
    showFailure(error);
    return;
  }
  // Reached only on success; after a failure the typed text stays for another try.
  addLine_->clear();
  addError_->hide();
  reload();
}

void TasksPanel::completeItem(QListWidgetItem* item) {
  // itemChanged reports any change of a row; only a tick completes the task.
  if (item->checkState() != Qt::Checked) return;
  auto id = UUID::parse(item->data(Qt::UserRole).toString().toStdString());
  if (!id) return;
  try {
    writableStore(keeper_).completeTask(*id, PointInTime::now());
  } catch (const QuivError& error) {
    showFailure(error);
  }
  // Runs after a failure too, so that a tick the store did not take comes off again. Rebuilding
  // the list deletes item, so it must not be used after this.
  reload();
}

bool TasksPanel::isEditing() const { return pages_->currentWidget() == editor_; }

void TasksPanel::editRow(int row) {
  // The current row is -1 when there is none, so the sign is checked before the cast to an
  // unsigned index.
  if (row < 0 || static_cast<std::size_t>(row) >= shown_.size()) return;
  // The editor keeps its own copy, so shown_ may be rebuilt while it is open.
  editor_->edit(shown_[static_cast<std::size_t>(row)]);
  pages_->setCurrentWidget(editor_);
}

// The draft replaces whatever the editor held unsaved, and is itself stored only by the editor's
// save.
void TasksPanel::editDraft(const ClipboardTaskDraft& draft) {
  editor_->editNew(draft.title(), draft.note());
  pages_->setCurrentWidget(editor_);
}

void TasksPanel::showFailure(const QuivError& error) {
  // StoreUnavailable is no task store error, so the keeper's own refusal is not reported back to
  // it.
  noteStoreFailure(keeper_, error);
  // A store that cannot serve says why itself; a failed operation is a failed save.
  const bool unavailable = dynamic_cast<const StoreUnavailable*>(&error) != nullptr;
  addError_->setText(unavailable ? QString::fromStdString(error.errorDescription())
                                 : qtFormat(quiv::texts::agentSaveFailed, {error.errorDescription()}));
  addError_->show();
}

}  // namespace quiv::desktop
