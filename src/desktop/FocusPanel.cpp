/*
 * Builds the focus timer's tab and keeps it in step with the service. User input travels one way:
 * the button, phase, task and duration handlers only call the service and change no label
 * themselves. The display travels the other way: the service's change callback runs refresh(),
 * which rereads the engine, the day's records and the task titles and rewrites the widgets.
 * Between changes a timer redraws the remaining time alone. While refresh() writes into the input
 * widgets their signals are blocked, so showing a state is not taken for user input.
 */
#include "desktop/FocusPanel.hpp"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "desktop/FocusPanelTexts.hpp"
#include "desktop/QtText.hpp"
#include "desktop/StoreAccess.hpp"
#include "desktop/TasksPanel.hpp"
#include "quiv/Error.hpp"

namespace quiv::desktop {
namespace {

// Converts seconds since 1970 to milliseconds, drops any fraction of a millisecond, and formats
// the result in the local time zone.
QString clockTime(PointInTime time) {
  auto local = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(time.secondsSince1970() * 1000.0));
  return local.toString(QStringLiteral("HH:mm"));
}

// "25:00"; an hour or more as "1:30:00".
QString countdown(std::int64_t seconds) {
  // For 5400 seconds this gives 1 hour, 5400 / 60 % 60 = 30 minutes and 0 seconds, which reads
  // 1:30:00.
  const auto hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
  auto twoDigits = [](std::int64_t value) { return QStringLiteral("%1").arg(value, 2, 10, QChar('0')); };
  // The first arg() fills %1 with the unpadded hours; the second fills %2 and %3 in one call.
  if (hours > 0) return QStringLiteral("%1:%2:%3").arg(hours).arg(twoDigits(minutes), twoDigits(rest));
  return QStringLiteral("%1:%2").arg(twoDigits(minutes), twoDigits(rest));
}

// Returns the label it was given so that the constructor can style a new label inside its
// initializer list.
QLabel* sized(QLabel* label, int points, bool bold) {
  QFont font = label->font();
  font.setPointSize(points);
  font.setBold(bold);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

FocusPanel::FocusPanel(focus::FocusService& service, agent::StoreKeeper& keeper, QWidget* parent)
    : QWidget(parent),
      service_(service),
      keeper_(keeper),
      phase_(sized(new QLabel(this), 14, true)),
      time_(sized(new QLabel(this), 34, true)),
      status_(sized(new QLabel(this), 10, false)),
      primary_(new QPushButton(this)),
      reset_(new QPushButton(qtText(texts::focusReset), this)),
      phaseChoice_(new QComboBox(this)),
      task_(new QLabel(this)),
      taskTime_(new QLabel(this)),
      todayMinutes_(new QLabel(this)),
      todayCycles_(new QLabel(this)),
      records_(new QListWidget(this)),
      noRecords_(new QLabel(qtText(texts::focusNoRecords), this)),
      countdown_(new QTimer(this)) {
  setObjectName("focusPanel");
  status_->setStyleSheet(QStringLiteral("color: gray;"));
  connect(primary_, &QPushButton::clicked, this, &FocusPanel::pressPrimary);
  connect(reset_, &QPushButton::clicked, this, [this] { service_.reset(); });
  // The combo box's rows follow allFocusPhases, so the index passed to the handler below picks the
  // phase directly from that array.
  for (auto phase : allFocusPhases) phaseChoice_->addItem(QString::fromStdString(title(phase)));
  // The activated signal comes from the user's choice only, not from setCurrentIndex().
  connect(phaseChoice_, &QComboBox::activated, this,
          [this](int index) { service_.selectPhase(allFocusPhases[static_cast<std::size_t>(index)]); });

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(primary_, 2);
  buttons->addWidget(reset_, 1);
  auto* phaseRow = new QHBoxLayout;
  phaseRow->addWidget(new QLabel(qtText(texts::focusPhaseChoice), this));
  phaseRow->addWidget(phaseChoice_, 1);

  task_->setWordWrap(true);
  taskTime_->setStyleSheet(QStringLiteral("color: gray;"));
  auto* today = new QHBoxLayout;
  QFont bold = todayMinutes_->font();
  bold.setBold(true);
  todayMinutes_->setFont(bold);
  todayCycles_->setFont(bold);
  today->addWidget(todayMinutes_);
  today->addStretch(1);
  today->addWidget(todayCycles_);
  noRecords_->setStyleSheet(QStringLiteral("color: gray;"));
  records_->setSelectionMode(QAbstractItemView::NoSelection);
  records_->setMinimumHeight(40);  // the panel fits the window's tab; the list scrolls

  auto* durations = new QGridLayout;
  const std::string_view labels[] = {texts::focusMinutesLabel, texts::shortBreakMinutesLabel,
                                     texts::longBreakMinutesLabel, texts::longBreakIntervalLabel};
  const std::int64_t maxima[] = {FocusPreferences::maximumFocusMinutes, FocusPreferences::maximumShortBreakMinutes,
                                 FocusPreferences::maximumLongBreakMinutes, FocusPreferences::maximumLongBreakInterval};
  // The order focus, short break, long break, interval is shared by labels, maxima, durations_,
  // applyDurations() and the values in refresh(); change it in all of them together.
  for (int i = 0; i < 4; ++i) {
    durations_[i] = new QSpinBox(this);
    // The range is set before the signal is connected: raising the minimum to 1 changes the box's
    // initial 0, and applyDurations() would then read boxes that do not exist yet.
    durations_[i]->setRange(1, static_cast<int>(maxima[i]));
    connect(durations_[i], &QSpinBox::valueChanged, this, &FocusPanel::applyDurations);
    // Two settings stand side by side, each label above its box. For i = 3 the label goes to row 2
    // and the box to row 3, both in column 1.
    durations->addWidget(new QLabel(qtText(labels[i]), this), i / 2 * 2, i % 2);
    durations->addWidget(durations_[i], i / 2 * 2 + 1, i % 2);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(4);
  layout->addWidget(phase_);
  layout->addWidget(time_);
  layout->addWidget(status_);
  layout->addLayout(buttons);
  layout->addLayout(phaseRow);
  layout->addWidget(task_);
  layout->addWidget(taskTime_);
  layout->addLayout(today);
  layout->addWidget(new QLabel(qtText(texts::focusTodayRecords), this));
  layout->addWidget(records_, 1);
  layout->addWidget(noRecords_);
  auto* durationsTitle = new QLabel(qtText(texts::focusDurations), this);
  durationsTitle->setFont(bold);
  layout->addWidget(durationsTitle);
  layout->addLayout(durations);

  // Four ticks a second keep the shown second close to the real one even when a tick comes late.
  countdown_->setInterval(250);
  connect(countdown_, &QTimer::timeout, this, &FocusPanel::showTime);
  // The callback holds a guarded pointer, which becomes null when the panel is destroyed, so a
  // later change of the service does nothing here.
  QPointer<FocusPanel> self(this);
  service_.onChange([self] {
    if (self) self->refresh();
  });
  // The first fill comes last because refresh() touches the widgets and the timer set up above.
  refresh();
}

void FocusPanel::chooseTask(std::optional<UUID> taskID) { service_.setTask(taskID); }

void FocusPanel::followTasks(TasksPanel& tasks) {
  connect(tasks.list(), &QListWidget::currentRowChanged, this, [this, &tasks](int row) {
    // Row -1 means that no row is current; the task chosen earlier then stays. The upper bound
    // keeps the index inside shownTasks().
    if (row >= 0 && static_cast<std::size_t>(row) < tasks.shownTasks().size()) chooseTask(tasks.shownTasks()[row].id);
  });
  connect(&tasks, &TasksPanel::reloaded, this, &FocusPanel::refresh);
}

// While a session runs or is paused its own task wins, so selecting another row in the meantime
// does not change the task shown for it.
std::optional<UUID> FocusPanel::shownTask() const {
  if (service_.engine().status() != FocusStatus::idle) return service_.sessionTaskID();
  return service_.engine().taskID();
}

// One button serves all three states; refresh() gives it the matching text from the same engine
// status.
void FocusPanel::pressPrimary() {
  switch (service_.engine().status()) {
    case FocusStatus::idle:
      return service_.start();
    case FocusStatus::running:
      return service_.pause();
    case FocusStatus::paused:
      return service_.resume();
  }
}

// The time is computed from the service's clock on each call, not counted down here, so missed
// ticks add no error.
void FocusPanel::showTime() { time_->setText(countdown(service_.engine().remainingSeconds(service_.now()))); }

// Connected to all four boxes: a change in one sends the values of all four as a complete set of
// preferences.
void FocusPanel::applyDurations() {
  service_.updatePreferences(FocusPreferences({.focus = durations_[0]->value(),
                                               .shortBreak = durations_[1]->value(),
                                               .longBreak = durations_[2]->value(),
                                               .interval = durations_[3]->value()}));
}

void FocusPanel::refresh() {
  const auto& engine = service_.engine();
  phase_->setText(QString::fromStdString(title(engine.phase())));
  showTime();
  const std::string_view statuses[] = {texts::focusIdle, texts::focusRunning, texts::focusPaused};
  const std::string_view actions[] = {texts::focusStart, texts::focusPause, texts::focusResume};
  // The status serves as an index into both arrays, so their order has to match the values of
  // FocusStatus.
  const auto status = static_cast<std::size_t>(engine.status());
  status_->setText(qtText(statuses[status]));
  primary_->setText(qtText(actions[status]));
  reset_->setEnabled(engine.status() != FocusStatus::idle);
  // Ticks are needed only while time is running out; showTime() above has already drawn the value
  // that stays when idle or paused.
  if (engine.status() == FocusStatus::running) countdown_->start();
  else countdown_->stop();
  {
    QSignalBlocker blocker(phaseChoice_);
    // Uses the phase's numeric value as the row, which relies on allFocusPhases listing the phases
    // in enum order.
    phaseChoice_->setCurrentIndex(static_cast<int>(engine.phase()));
  }

  // Gives no title both when the store has no such task and when reading it fails. A QuivError is
  // noted with the keeper instead of leaving refresh(), so the timer's display works without the
  // store.
  auto taskTitle = [this](const UUID& id) -> std::optional<std::string> {
    try {
      if (auto task = readableStore(keeper_).task(id)) return task->title;
    } catch (const QuivError& error) {
      noteStoreFailure(keeper_, error);
    }
    return std::nullopt;
  };
  auto task = shownTask();
  auto name = task ? taskTitle(*task) : std::nullopt;
  task_->setText(name ? qtFormat(texts::focusSessionTask, {*name}) : qtText(texts::focusNoTask));
  // Depends on the title and not on the id: a task whose title cannot be found shows the no-task
  // text and no focus time.
  taskTime_->setVisible(name.has_value());
  if (name) taskTime_->setText(qtFormat(texts::focusTaskTime, {service_.focusSeconds(*task) / 60}));

  auto summary = service_.today();
  todayMinutes_->setText(qtFormat(texts::focusTodayMinutes, {summary.minutes()}));
  todayCycles_->setText(qtFormat(texts::focusTodayCycles, {summary.completedSessions()}));
  records_->clear();
  for (const auto& record : service_.todaysCompletions()) {
    QString line = qtFormat(texts::focusRecordLine, {clockTime(record.startedAt()).toStdString(),
                                                     clockTime(record.endedAt()).toStdString(), record.seconds() / 60});
    // A session without a task, or with one whose title is not available, still gets its line,
    // only without the title at the end.
    if (auto recordTask = record.taskID() ? taskTitle(*record.taskID()) : std::nullopt)
      line += QStringLiteral("  ") + QString::fromStdString(*recordTask);
    records_->addItem(line);
  }
  // The list and the placeholder text replace each other, so exactly one of them is set visible.
  records_->setVisible(records_->count() > 0);
  noRecords_->setVisible(records_->count() == 0);

  const auto& preferences = engine.preferences();
  const std::int64_t values[] = {preferences.focusMinutes, preferences.shortBreakMinutes, preferences.longBreakMinutes,
                                 preferences.longBreakInterval};
  for (int i = 0; i < 4; ++i) {
    // Without the blocker, setting the first box would run applyDurations() while the other three
    // still hold old values, and those would be sent to the service as if the user had typed them.
    QSignalBlocker blocker(durations_[i]);
    durations_[i]->setValue(static_cast<int>(values[i]));
  }
}

}  // namespace quiv::desktop
