// The tasks panel on a real task store: the Today and All views, adding under the text
// rules with their messages inline, completing, and the editor with its due time in local
// time and its categories. The time zone is Asia/Shanghai (UTC+8, no daylight saving).
#include "desktop/TasksPanel.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <optional>

#include "DesktopTestSupport.hpp"
#include "desktop/TaskEditor.hpp"
#include "agent/DiskReserve.hpp"
#include "quiv/CustomCategoryRules.hpp"
#include "quiv/TodoTextRules.hpp"

namespace quiv::desktop {
namespace {

// Pads n to the twelve digits of the last group, so id(1) ends in 000000000001. The buffer holds
// the 36 characters and the terminator. n must not be negative, since a sign would make the text
// unparsable and the result is dereferenced unchecked.
UUID id(int n) {
  char text[37];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", n);
  return *UUID::parse(text);
}

// Keeps the order of the tasks, so comparing the result checks sorting as well as content.
std::vector<std::string> titles(const std::vector<agent::StoredTask>& tasks) {
  std::vector<std::string> result;
  for (const auto& task : tasks) result.push_back(task.title);
  return result;
}

// The text in the add line (as an input method commits it), then Enter.
void type(TasksPanel& panel, const QString& text) {
  panel.addLine()->setText(text);
  QTest::keyClick(panel.addLine(), Qt::Key_Return);
}

}  // namespace

class TasksPanelTest : public QObject {
  Q_OBJECT

 private slots:
  // Each test gets its own directory and database. The keeper is built on the directory and the
  // log, so it is created last and cleanup() releases it first.
  void init() {
    directory_.emplace();
    log_.emplace(directory_->path() / "Agent.log");
    keeper_.emplace(directory_->path() / "Tasks.sqlite",
                    agent::DiskReserve(directory_->path() / "Agent.reserve", agent::DiskReserve::defaultBytes), *log_);
    keeper_->refresh();
    QVERIFY(keeper_->store());
    // Borrowed from the keeper, the same one the panels are given, so the tests read exactly the
    // store that the panels write to.
    store_ = keeper_->store();
  }
  void cleanup() {
    // Cleared before the keeper goes, so that it never points to a destroyed store.
    store_ = nullptr;
    keeper_.reset();
    log_.reset();
    directory_.reset();
  }

  void addingShowsTheRulesRefusalsInline_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    // One character over the limit of 280. The character takes three bytes in UTF-8, so together
    // with the 280 accepted in addingNormalizesTheTitleIntoTheInbox() it shows that characters are
    // counted, not bytes.
    QTest::newRow("281 characters") << QString(281, QChar(u'字'))
                                    << QString::fromStdString(TodoTextError::titleTooLong(280).errorDescription());
    QTest::newRow("only white space") << QStringLiteral("   ")
                                      << QString::fromStdString(TodoTextError::emptyTitle().errorDescription());
  }
  void addingShowsTheRulesRefusalsInline() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TasksPanel panel(*keeper_);
    // isVisible() is false for a child of a window that isn't shown, so the checks on the message
    // need the panel on screen.
    panel.show();
    type(panel, typed);
    QVERIFY(panel.addError()->isVisible());
    QCOMPARE(panel.addError()->text(), message);
    QVERIFY(store_->allTasks().empty());
    QCOMPARE(panel.addLine()->text(), typed);  // kept for mending
    // A single further keystroke takes the message away, without waiting for another Enter.
    QTest::keyClicks(panel.addLine(), QStringLiteral("x"));
    QVERIFY(!panel.addError()->isVisible());
  }

  void addingNormalizesTheTitleIntoTheInbox() {
    TasksPanel panel(*keeper_);
    // Tasks from the add line have no due time and would be missing from Today, so the row count
    // below needs the All view.
    panel.showView(TasksPanel::View::all);
    panel.show();
    type(panel, QString(280, QChar(u'字')));
    // The ends are trimmed and each inner run of white space, tab included, becomes one space.
    type(panel, QStringLiteral("  Buy \t milk  "));
    QVERIFY(!panel.addError()->isVisible());
    QVERIFY(panel.addLine()->text().isEmpty());
    const auto tasks = store_->allTasks();
    QCOMPARE(tasks.size(), std::size_t{2});
    QCOMPARE(tasks[1].title, std::string("Buy milk"));
    QCOMPARE(tasks[1].categoryRaw, std::string("inbox"));
    QCOMPARE(tasks[1].note, std::string());
    QCOMPARE(panel.list()->count(), 2);
  }

  // Today is the open tasks due before tomorrow's start here, overdue ones included; All is
  // every task, open ones before completed ones.
  void todayAndAll() {
    const auto now = PointInTime::now();
    const auto calendar = *Calendar::gregorian("Asia/Shanghai");
    // The next local midnight. For a now of 2027-01-05 09:30 in Shanghai this is 2027-01-06 00:00
    // there, which is 16:00 UTC on the 5th.
    const auto tomorrow = *calendar.addingDays(1, *calendar.startOfDay(now));
    store_->addTask(id(1), "overdue", "", "work", now - 100, now - 2 * 86400.0);
    // This task and the next are due one second before and one second after midnight, which pins
    // the boundary of Today from both sides.
    store_->addTask(id(2), "later today", "", "life", now - 90, tomorrow - 1);
    store_->addTask(id(3), "tomorrow", "", "inbox", now - 80, tomorrow + 1);
    // Without a due time a task belongs to All only.
    store_->addTask(id(4), "undated", "", "inbox", now - 70, std::nullopt);
    // Its due time has passed, so it would count as overdue if it were open. Completing it is what
    // keeps it out of Today and puts it last in All.
    store_->addTask(id(5), "done today", "", "inbox", now - 60, now - 10);
    store_->completeTask(id(5), now - 5);

    TasksPanel panel(*keeper_, calendar);
    QCOMPARE(panel.view(), TasksPanel::View::today);
    QCOMPARE(titles(panel.shownTasks()), (std::vector<std::string>{"overdue", "later today"}));
    QCOMPARE(panel.todayCount(), 2);
    panel.showView(TasksPanel::View::all);
    QCOMPARE(titles(panel.shownTasks()),
             (std::vector<std::string>{"overdue", "later today", "tomorrow", "undated", "done today"}));
    QCOMPARE(panel.list()->item(4)->checkState(), Qt::Checked);
    // A completed row shows its tick but can't be clicked back to open.
    QVERIFY(!(panel.list()->item(4)->flags() & Qt::ItemIsUserCheckable));
    // The count is still 2 with All on view: it belongs to Today, not to the rows being shown.
    QCOMPARE(panel.todayCount(), 2);
  }

  void checkingATaskCompletesIt() {
    store_->addTask(id(1), "first", "", "inbox", PointInTime::now(), std::nullopt);
    store_->addTask(id(2), "second", "", "inbox", PointInTime::now() + 1, std::nullopt);
    TasksPanel panel(*keeper_);
    panel.showView(TasksPanel::View::all);
    // Changing the item's state emits the list's change signal just as a click on the box does,
    // and the panel completes the task in response.
    panel.list()->item(0)->setCheckState(Qt::Checked);
    QVERIFY(store_->task(id(1))->completedAt.has_value());
    QVERIFY(!store_->task(id(2))->completedAt.has_value());
    // The completed task moves behind the open one, so after the tick row 0 stands for a different
    // task.
    QCOMPARE(titles(panel.shownTasks()), (std::vector<std::string>{"second", "first"}));
  }

  void editingSavesEveryFieldWithTheDueTimeInUTC() {
    store_->addTask(id(1), "draft", "", "inbox", PointInTime::now(), std::nullopt);
    TasksPanel panel(*keeper_);
    panel.showView(TasksPanel::View::all);
    panel.show();
    panel.editRow(0);
    QVERIFY(panel.isEditing());
    // The pointer is used again after the second editRow() below, so the test relies on the panel
    // keeping one editor for all edits.
    auto* editor = panel.editor();
    QVERIFY(!editor->dueToggle()->isChecked());
    // The title is normalized like one from the add line, while the note set next must come back
    // with its spaces untouched.
    editor->titleField()->setText(QStringLiteral("  final \n version "));
    editor->noteField()->setPlainText(QStringLiteral("  keep my spaces "));
    editor->dueToggle()->setChecked(true);
    // 2027-01-05 09:30 in Shanghai is 01:30 UTC.
    editor->dueField()->setDateTime(QDateTime(QDate(2027, 1, 5), QTime(9, 30), Qt::LocalTime));
    // Looked up by the raw category kept as item data, not by the name shown, which depends on the
    // language.
    editor->categoryField()->setCurrentIndex(editor->categoryField()->findData(QStringLiteral("learning")));
    // The button is found by its object name. If that name changes, findChild() returns null and
    // this line crashes instead of failing a check.
    editor->findChild<QPushButton*>("saveButton")->click();

    QVERIFY(!panel.isEditing());
    const auto saved = *store_->task(id(1));
    QCOMPARE(saved.title, std::string("final version"));
    QCOMPARE(saved.note, std::string("  keep my spaces "));
    QCOMPARE(saved.categoryRaw, std::string("learning"));
    QVERIFY(saved.dueAt.has_value());
    QCOMPARE(saved.dueAt->secondsSince1970(), 1799112600.0);  // 2027-01-05T01:30:00Z

    // The due time shown again is the local one; taking it away stores none.
    panel.editRow(0);
    QCOMPARE(editor->dueField()->dateTime().toString(Qt::ISODate), QStringLiteral("2027-01-05T09:30:00"));
    editor->dueToggle()->setChecked(false);
    QVERIFY(editor->save());
    QVERIFY(!store_->task(id(1))->dueAt.has_value());
  }

  // A due time quivctl gave to the second keeps it when the editor does not touch it.
  void anUntouchedDueTimeKeepsItsSeconds() {
    // 45 seconds past 01:30 UTC. A save that rebuilt the time from the hour and minute would store
    // 1799112600 instead.
    store_->addTask(id(1), "exact", "", "inbox", PointInTime::now(), PointInTime(1799112645.0));
    TasksPanel panel(*keeper_);
    panel.showView(TasksPanel::View::all);
    panel.editRow(0);
    // Only the title changes, so the save does write the task, and the due time has to pass
    // through it unaltered.
    panel.editor()->titleField()->setText(QStringLiteral("renamed"));
    QVERIFY(panel.editor()->save());
    QCOMPARE(store_->task(id(1))->dueAt, std::optional(PointInTime(1799112645.0)));
  }

  // An empty expected message means that field must show no error. The "both" row shows that
  // checking doesn't stop at the title: each field reports its own problem in the same attempt.
  void editingRefusesWhatTheRulesRefuseAndSavesNothing_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("titleMessage");
    QTest::addColumn<QString>("noteMessage");
    const auto tooLongTitle = QString::fromStdString(TodoTextError::titleTooLong(280).errorDescription());
    const auto tooLongNote = QString::fromStdString(TodoTextError::noteTooLong(10000).errorDescription());
    const auto empty = QString::fromStdString(TodoTextError::emptyTitle().errorDescription());
    QTest::newRow("title too long") << QString(281, QChar(u'a')) << QString() << tooLongTitle << QString();
    QTest::newRow("empty title") << QStringLiteral(" \n ") << QString() << empty << QString();
    QTest::newRow("note too long") << QStringLiteral("ok") << QString(10001, QChar(u'n')) << QString() << tooLongNote;
    QTest::newRow("both") << QString(281, QChar(u'a')) << QString(10001, QChar(u'n')) << tooLongTitle << tooLongNote;
  }
  void editingRefusesWhatTheRulesRefuseAndSavesNothing() {
    QFETCH(QString, title);
    QFETCH(QString, note);
    QFETCH(QString, titleMessage);
    QFETCH(QString, noteMessage);
    store_->addTask(id(1), "before", "old note", "inbox", PointInTime::now(), std::nullopt);
    // The whole record is kept for comparison, so a partial save would be noticed. In the "note
    // too long" row the title "ok" is acceptable by itself and still must not be stored.
    const auto before = *store_->task(id(1));
    TasksPanel panel(*keeper_);
    panel.showView(TasksPanel::View::all);
    panel.show();
    panel.editRow(0);
    auto* editor = panel.editor();
    editor->titleField()->setText(title);
    editor->noteField()->setPlainText(note);
    editor->findChild<QPushButton*>("saveButton")->click();
    QVERIFY(panel.isEditing());
    QCOMPARE(editor->titleError()->isVisible(), !titleMessage.isEmpty());
    // A hidden label counts as empty, whatever text it may still hold, because only what the user
    // sees matters.
    QCOMPARE(editor->titleError()->isVisible() ? editor->titleError()->text() : QString(), titleMessage);
    QCOMPARE(editor->noteError()->isVisible(), !noteMessage.isEmpty());
    QCOMPARE(editor->noteError()->isVisible() ? editor->noteError()->text() : QString(), noteMessage);
    QCOMPARE(*store_->task(id(1)), before);
  }

  void userDefinedCategoriesAreCreatedAndRenamedUnderTheRules() {
    // The editor works on an existing task, so one is needed even for a test about categories.
    store_->addTask(id(1), "read", "", "inbox", PointInTime::now(), std::nullopt);
    TasksPanel panel(*keeper_);
    panel.showView(TasksPanel::View::all);
    panel.show();
    panel.editRow(0);
    auto* editor = panel.editor();
    const auto duplicate = QString::fromStdString(CustomCategoryError::duplicate().errorDescription());

    // The surrounding spaces are trimmed, and the new category is selected at once, as the next
    // line checks.
    QVERIFY(editor->createCategory(QStringLiteral("  Reading  ")));
    QCOMPARE(editor->categoryField()->currentText(), QStringLiteral("Reading"));
    QCOMPARE(store_->customCategories().size(), std::size_t{1});
    // Built-in names in either language, and the same name again (ignoring case and accents).
    for (const auto& taken : {QStringLiteral("工作"), QStringLiteral("work"), QStringLiteral("READING"),
                              QStringLiteral("Réading")}) {
      // The name is passed as the failure message, because a failure inside the loop wouldn't
      // otherwise say which one was accepted.
      QVERIFY2(!editor->createCategory(taken), qPrintable(taken));
      QCOMPARE(editor->categoryError()->text(), duplicate);
      QVERIFY(editor->categoryError()->isVisible());
    }
    QVERIFY(!editor->createCategory(QStringLiteral("   ")));
    QCOMPARE(editor->categoryError()->text(), QString::fromStdString(CustomCategoryError::empty().errorDescription()));
    // Five refused names later, the store still holds only "Reading".
    QCOMPARE(store_->customCategories().size(), std::size_t{1});

    // Through the widgets: the name field and the buttons.
    editor->categoryNameField()->setText(QStringLiteral("Garden"));
    editor->findChild<QPushButton*>("newCategoryButton")->click();
    QCOMPARE(editor->categoryField()->currentText(), QStringLiteral("Garden"));
    QVERIFY(editor->findChild<QPushButton*>("renameCategoryButton")->isEnabled());
    editor->categoryNameField()->setText(QStringLiteral("reading"));
    // Garden is the selected category, so the button tries to rename it; "reading" clashes with
    // "Reading" because case is ignored here too.
    editor->findChild<QPushButton*>("renameCategoryButton")->click();
    QCOMPARE(editor->categoryError()->text(), duplicate);
    QVERIFY(editor->renameCategory(QStringLiteral("Garden and yard")));
    QVERIFY(editor->save());
    const auto saved = *store_->task(id(1));
    // The category was selected while it was still called Garden, yet the saved task reports the
    // new name.
    QCOMPARE(saved.customCategoryName, std::optional<std::string>("Garden and yard"));
    // The raw value yields a custom category id, so it identifies the category rather than
    // repeating its name.
    QVERIFY(CustomCategoryRules::id(saved.categoryRaw).has_value());

    // A built-in category selected: nothing to rename.
    editor->categoryField()->setCurrentIndex(0);
    QVERIFY(!editor->findChild<QPushButton*>("renameCategoryButton")->isEnabled());
  }

 private:
  // Members are destroyed in reverse order, so even without cleanup() the keeper would go before
  // the log and the directory.
  std::optional<testing::TemporaryDirectory> directory_;
  std::optional<agent::AgentLog> log_;
  std::optional<agent::StoreKeeper> keeper_;
  agent::TaskStore* store_ = nullptr;
};

}  // namespace quiv::desktop

QUIV_DESKTOP_TEST_MAIN(quiv::desktop::TasksPanelTest)
#include "tasks_panel_test.moc"
