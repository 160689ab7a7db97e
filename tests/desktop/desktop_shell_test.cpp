// The desktop face's parts together on the offscreen platform, with the agent running in
// this process on Qt's loop as in QuivDesktop: a task that the real quivctl adds shows in
// the open window, a task added in the window is what quivctl lists, and the window's mode
// and position come back at the next start from an owner-only settings file.
#include "desktop/DesktopShell.hpp"

#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QToolButton>

#include "DesktopTestSupport.hpp"
#include "agent/AgentFiles.hpp"
#include "agent/AgentRuntime.hpp"
#include "desktop/OrbView.hpp"
#include "desktop/PanelHeader.hpp"
#include "desktop/QtEventLoop.hpp"
#include "desktop/TasksPanel.hpp"
#include "quiv/QuivPaths.hpp"

namespace quiv::desktop {
namespace {

struct Run {
  int exitCode = -1;
  QByteArray out;
};

// quivctl run to its end while this process's loop keeps going (the agent answers on it).
Run quivctl(const QStringList& arguments) {
  QProcess process;
  process.setProgram(QString::fromStdString((testing::desktopBinaryDirectory / "quivctl").string()));
  process.setArguments(arguments);
  process.start();
  if (!process.waitForStarted()) return {};
  QDeadlineTimer deadline(std::chrono::seconds(20));
  while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) QTest::qWait(5);
  if (process.state() != QProcess::NotRunning) return {};
  return {process.exitCode(), process.readAllStandardOutput()};
}

bool shows(const TasksPanel& panel, const std::string& title) {
  for (const auto& task : panel.shownTasks())
    if (task.title == title) return true;
  return false;
}

}  // namespace

class DesktopShellTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QuivPaths::prepareDirectories();
    log_.emplace(agent::AgentFiles::logFile());
    agent_ = agent::AgentRuntime::start(loop_, *log_, {});
    QVERIFY(agent_);
    shell_ = std::make_unique<DesktopShell>(agent_->keeper(), *log_, app::WindowSettings::file());
    agent_->commands().onAnswered([this] { shell_->tasksChanged(); });
    shell_->show();
  }
  void cleanup() {
    shell_.reset();
    if (agent_) agent_->leave("test done");
    agent_.reset();
    std::filesystem::remove(app::WindowSettings::file());
  }

  void aTaskQuivctlAddsShowsInTheOpenWindow() {
    shell_->tasks().showView(TasksPanel::View::all);
    const auto added = quivctl({"add", "从命令行添加", "--category", "work"});
    QCOMPARE(added.exitCode, 0);
    QTRY_VERIFY(shows(shell_->tasks(), "从命令行添加"));
    // Today's count on the orb follows too: a task due now belongs to today.
    const int before = shell_->window().orb()->badge();
    const auto due = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    QCOMPARE(quivctl({"add", "今天到期", "--due", due}).exitCode, 0);
    QTRY_COMPARE(shell_->window().orb()->badge(), before + 1);
  }

  void aTaskAddedInTheWindowIsWhatQuivctlLists() {
    auto& tasks = shell_->tasks();
    tasks.addLine()->setText(QStringLiteral("在窗口里添加"));
    QTest::keyClick(tasks.addLine(), Qt::Key_Return);
    const auto listed = quivctl({"list"});
    QCOMPARE(listed.exitCode, 0);
    QVERIFY2(listed.out.contains("\"title\" : \"在窗口里添加\""), listed.out.constData());
  }

  void theModeAndPositionComeBackAtTheNextStart() {
    auto& window = shell_->window();
    QCOMPARE(window.presentation(), WindowPresentation(WindowPresentationMode::orb, false));
    QTest::mouseClick(window.orb(), Qt::LeftButton, {}, QPoint(20, 20));
    window.header()->pinButton()->click();
    QVERIFY(window.presentation().isPinned());
    window.setAnchor(QPoint(200, 150));
    QTest::mousePress(window.header()->findChild<QWidget*>("panelTitle"), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(window.header()->findChild<QWidget*>("panelTitle"), QPoint(35, 25));
    QTest::mouseRelease(window.header()->findChild<QWidget*>("panelTitle"), Qt::LeftButton, {}, QPoint(35, 25));
    QCOMPARE(window.anchor(), QPoint(230, 170));

    const auto file = app::WindowSettings::file();
    struct stat status {};
    QCOMPARE(stat(file.c_str(), &status), 0);
    QCOMPARE(status.st_mode & 0777, 0600U);
    QFile saved(QString::fromStdString(file.string()));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("\"mode\": \"fixed\""));

    shell_ = std::make_unique<DesktopShell>(agent_->keeper(), *log_, file);
    shell_->show();
    QCOMPARE(shell_->window().presentation(), WindowPresentation(WindowPresentationMode::fixed, false));
    QCOMPARE(shell_->window().pos(), QPoint(230, 170));

    // Unpinned again, it starts as an orb at the same place.
    shell_->window().header()->pinButton()->click();
    shell_ = std::make_unique<DesktopShell>(agent_->keeper(), *log_, file);
    shell_->show();
    QCOMPARE(shell_->window().presentation(), WindowPresentation(WindowPresentationMode::orb, false));
    QCOMPARE(shell_->window().pos(), QPoint(230, 170));
  }

 private:
  QtEventLoop loop_;
  std::optional<agent::AgentLog> log_;
  std::unique_ptr<agent::AgentRuntime> agent_;
  std::unique_ptr<DesktopShell> shell_;
};

}  // namespace quiv::desktop

QUIV_DESKTOP_TEST_MAIN(quiv::desktop::DesktopShellTest)
#include "desktop_shell_test.moc"
