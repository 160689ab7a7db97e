// The focus panel on a real focus service (on a loop whose time the test moves, with a
// wall clock it sets) and a real task store, reached through a keeper as in the window: the buttons through a whole focus phase,
// today's statistics and sessions, the task chosen in the tasks panel and its focus time,
// the phase choice and the durations. The time zone is Asia/Shanghai (UTC+8).
#include "desktop/FocusPanel.hpp"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "DesktopTestSupport.hpp"
#include "FocusServiceTesting.hpp"
#include "desktop/TasksPanel.hpp"
#include "focus/FocusFiles.hpp"

namespace quiv::desktop {
namespace {

using testing::FocusBench;

QString text(const QLabel* label) { return label->text(); }

}  // namespace

class FocusPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    bench_.emplace();
    service_ = bench_->service(*Calendar::gregorian("Asia/Shanghai"));
    // The window's way to the same database: through a keeper, as in the application.
    log_.emplace(bench_->directory() / "Agent.log");
    keeper_.emplace(bench_->directory() / "Tasks.sqlite",
                    agent::DiskReserve(bench_->directory() / "Agent.reserve", agent::DiskReserve::defaultBytes), *log_);
    keeper_->refresh();
    QVERIFY(keeper_->store());
  }
  void cleanup() {
    service_.reset();
    keeper_.reset();
    log_.reset();
    bench_.reset();
  }

  void thePrimaryButtonStartsPausesAndResumes() {
    FocusPanel panel(*service_, *keeper_);
    panel.show();
    QCOMPARE(text(panel.phaseLabel()), QStringLiteral("专注"));
    QCOMPARE(text(panel.timeLabel()), QStringLiteral("25:00"));
    QCOMPARE(text(panel.statusLabel()), QStringLiteral("未开始"));
    QVERIFY(!panel.resetButton()->isEnabled());
    const std::vector<std::tuple<FocusStatus, QString, QString>> presses = {
        {FocusStatus::running, QStringLiteral("进行中"), QStringLiteral("暂停")},
        {FocusStatus::paused, QStringLiteral("已暂停"), QStringLiteral("继续")},
        {FocusStatus::running, QStringLiteral("进行中"), QStringLiteral("暂停")},
    };
    for (const auto& [status, shown, button] : presses) {
      QTest::mouseClick(panel.primaryButton(), Qt::LeftButton);
      QCOMPARE(service_->engine().status(), status);
      QCOMPARE(text(panel.statusLabel()), shown);
      QCOMPARE(panel.primaryButton()->text(), button);
      bench_->run(60);
    }
    panel.refresh();
    QCOMPARE(text(panel.timeLabel()), QStringLiteral("23:00"));  // a minute each while running
    QTest::mouseClick(panel.resetButton(), Qt::LeftButton);
    QCOMPARE(service_->engine().status(), FocusStatus::idle);
    QCOMPARE(panel.primaryButton()->text(), QStringLiteral("开始"));
    QCOMPARE(text(panel.timeLabel()), QStringLiteral("25:00"));
    QVERIFY(bench_->records().all().empty());
  }

  void aSessionForTheChosenTaskCountsTodayAndForTheTask() {
    auto& store = *keeper_->store();
    store.addTask(testing::testUUID(1), "写报告", "", "work", testing::T - 3600, std::nullopt);
    store.addTask(testing::testUUID(2), "读书", "", "life", testing::T - 1800, std::nullopt);
    TasksPanel tasks(*keeper_, *Calendar::gregorian("Asia/Shanghai"));
    tasks.showView(TasksPanel::View::all);
    FocusPanel panel(*service_, *keeper_);
    panel.followTasks(tasks);
    panel.resize(380, 460);  // about the room a tab has in the expanded window
    panel.show();
    QCOMPARE(panel.height(), 460);  // its layout needs no more
    QCOMPARE(text(panel.taskLabel()), QStringLiteral("未选择任务（在任务页选中一条）"));
    QCOMPARE(text(panel.todayMinutesLabel()), QStringLiteral("今日专注 0 分钟"));
    QVERIFY(!panel.records()->isVisible());

    const int row = tasks.shownTasks()[0].title == "写报告" ? 0 : 1;
    tasks.list()->setCurrentRow(row);
    QCOMPARE(service_->engine().taskID(), testing::testUUID(1));
    QCOMPARE(text(panel.taskLabel()), QStringLiteral("专注任务：写报告"));
    QCOMPARE(text(panel.taskTimeLabel()), QStringLiteral("这条任务已专注 0 分钟"));

    QTest::mouseClick(panel.primaryButton(), Qt::LeftButton);
    tasks.list()->setCurrentRow(1 - row);  // the running session keeps counting for its task
    QCOMPARE(text(panel.taskLabel()), QStringLiteral("专注任务：写报告"));
    bench_->run(1500);

    QCOMPARE(text(panel.phaseLabel()), QStringLiteral("短休息"));
    QCOMPARE(text(panel.timeLabel()), QStringLiteral("05:00"));
    QCOMPARE(text(panel.todayMinutesLabel()), QStringLiteral("今日专注 25 分钟"));
    QCOMPARE(text(panel.todayCyclesLabel()), QStringLiteral("今日完成 1 轮"));
    QCOMPARE(panel.records()->count(), 1);
    QCOMPARE(panel.records()->item(0)->text(), QStringLiteral("18:00–18:25  25 分钟  写报告"));
    // Idle again: the task shown is the one chosen for the next session.
    QCOMPARE(text(panel.taskLabel()), QStringLiteral("专注任务：读书"));
    QCOMPARE(service_->focusSeconds(testing::testUUID(1)), 1500);
    tasks.list()->setCurrentRow(row);
    QCOMPARE(text(panel.taskTimeLabel()), QStringLiteral("这条任务已专注 25 分钟"));
    const auto screenshot = testing::desktopBinaryDirectory.parent_path() / "focus_panel.png";
    QVERIFY(panel.grab().save(QString::fromStdString(screenshot.string())));
  }

  void thePhaseChoiceAndTheDurationsApplyAtOnceWhenIdle() {
    FocusPanel panel(*service_, *keeper_);
    panel.show();
    panel.phaseChoice()->setCurrentIndex(2);
    emit panel.phaseChoice()->activated(2);
    QCOMPARE(service_->engine().phase(), FocusPhase::longBreak);
    QCOMPARE(text(panel.timeLabel()), QStringLiteral("15:00"));

    panel.durationBox(2)->setValue(30);
    QCOMPARE(service_->engine().preferences().longBreakMinutes, 30);
    QCOMPARE(text(panel.timeLabel()), QStringLiteral("30:00"));
    panel.durationBox(0)->setValue(180);
    panel.durationBox(3)->setValue(12);
    QCOMPARE(focus::FocusFiles::loadPreferences(bench_->preferencesFile()),
             FocusPreferences({.focus = 180, .shortBreak = 5, .longBreak = 30, .interval = 12}));
    QCOMPARE(panel.durationBox(1)->maximum(), 60);

    // What another client changes shows here too.
    service_->selectPhase(FocusPhase::focus);
    QCOMPARE(panel.phaseChoice()->currentIndex(), 0);
    QCOMPARE(text(panel.timeLabel()), QStringLiteral("3:00:00"));
  }

 private:
  std::optional<FocusBench> bench_;
  std::optional<agent::AgentLog> log_;
  std::optional<agent::StoreKeeper> keeper_;
  std::unique_ptr<focus::FocusService> service_;
};

}  // namespace quiv::desktop

QUIV_DESKTOP_TEST_MAIN(quiv::desktop::FocusPanelTest)
#include "focus_panel_test.moc"
