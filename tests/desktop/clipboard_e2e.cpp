// End to end: the clipboard history on a real X server (a private Xvfb, given by
// tests/desktop/with_xvfb.sh) with other X
// clients as the source: xclip, and quiv_clipboard_offer where an item needs several
// targets at once. The desktop face's clipboard parts (ClipboardService with the window
// and the tasks panel) run in this process on the xcb platform with a real SQLite store
// in a temporary home; the last case runs the real Quiv program on the same server.
// Screenshots of the panel land in the build tree (tests/desktop/screenshots/).
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <vector>

#include "DesktopTestSupport.hpp"
#include "agent/AgentLog.hpp"
#include "agent/DiskReserve.hpp"
#include "agent/StoreKeeper.hpp"
#include "agent/ClipboardStore.hpp"
#include "agent/TaskStore.hpp"
#include "desktop/ClipboardService.hpp"
#include "desktop/ClipboardTexts.hpp"
#include "desktop/MainWindow.hpp"
#include "desktop/QtEventLoop.hpp"
#include "desktop/DesktopTexts.hpp"
#include "desktop/QtText.hpp"
#include "desktop/TaskEditor.hpp"
#include "desktop/TasksPanel.hpp"
#include "quiv/ClipboardPayload.hpp"
#include "quiv/ClipboardPolicy.hpp"
#include "quiv/QuivStrings.hpp"

namespace quiv::desktop {
namespace {

const QString binaryDirectory = QStringLiteral(QUIV_BINARY_DIR "/bin");
// In milliseconds. It is an upper bound for waits that end as soon as their condition holds, so a
// large value slows down failing runs alone.
constexpr int captureTimeout = 10000;

// The PNG bytes of an image.
QByteArray pngOf(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Returns the path so that the call can stand inside another one. The file is closed when the
// function returns, so a program started afterwards reads all of it. Failure aborts the whole run.
QString writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
  return path;
}

// What the watcher made of the clipboard changes, one at a time: next() waits for a
// change handled after the one it answered before (or after the spy was made).
class HandledChanges {
 public:
  // Counting starts here, so make the spy before the copy it is meant to hear.
  explicit HandledChanges(ClipboardWatcher& watcher) : spy_(&watcher, &ClipboardWatcher::handled) {}

  ClipboardHistory::Outcome next() { return nextResult().outcome; }
  ClipboardHistory::Result nextResult() {
    // qWait runs the event loop, which is what lets the watcher in this same process do its work.
    // A change that was already handled is answered without waiting.
    for (int waited = 0; spy_.count() <= seen_ && waited < captureTimeout; waited += 50) QTest::qWait(50);
    // A timeout comes back as an ordinary failed result, so the caller's comparison fails with a
    // readable value and nothing hangs.
    if (spy_.count() <= seen_) return {ClipboardHistory::Outcome::failed, QStringLiteral("nothing was handled"), {}};
    // Jumps to the current count rather than adding one: if seen_ is 1 and three changes have been
    // handled, the answer is the third and the second is never reported. Tests that need each
    // result must ask after each copy.
    seen_ = static_cast<int>(spy_.count());
    return qvariant_cast<ClipboardHistory::Result>(spy_.last().at(0));
  }

 private:
  QSignalSpy spy_;
  int seen_ = 0;
};

}  // namespace

// Qt Test runs the private slots as test cases, with init() before and cleanup() after each one
// and once more for each data row. Every case thus gets its own store, window and clipboard
// service, while the X connection is shared by the whole run.
class ClipboardEndToEndTest : public QObject {
  Q_OBJECT

 public:
  ClipboardEndToEndTest(QString home, QString display) : home_(std::move(home)), display_(std::move(display)) {}

 private slots:
  void init();
  void cleanup();

  void copiedTextAppearsWithItsSource();
  void sameTextAgainMovesToTheTop();
  void refusedByThePolicy_data();
  void refusedByThePolicy();
  void imageAppearsWithItsPixelSize();
  void imageOverALimitIsRefused_data();
  void imageOverALimitIsRefused();
  void copyBackCreatesNoNewEntry();
  void primarySelectionOnlyWithTheSetting();
  void retentionRemovesTheOldestUnpinnedBeyondTheMaximum();
  void makeTaskGivesTheDraftsTitleAndNote();
  void realProgramCapturesWhatIsCopied();

 private:
  // Another client takes the clipboard: xclip serving `bytes` as `target`.
  void xclipCopy(const QByteArray& bytes, const QString& target = QStringLiteral("UTF8_STRING"),
                 const QString& program = QStringLiteral("xclip"),
                 const QString& selection = QStringLiteral("clipboard"));
  // xclip serving a file's bytes as `target`.
  void xclipCopyFile(const QString& file, const QString& target);
  // quiv_clipboard_offer owning the clipboard with every MIME-TYPE=VALUE given.
  void offer(const QStringList& targets);
  // Runs a clipboard reader to its end while this process keeps answering the X server.
  QByteArray readClipboard(const QStringList& arguments);
  // Reads the store itself, so a test can tell what was kept apart from what the panel shows.
  std::vector<agent::ClipboardEntry> entries() { return clipboard_->history().store().entries(); }
  void screenshot(const QString& name);

  QString home_;
  QString display_;
  std::unique_ptr<QTemporaryDir> data_;
  std::unique_ptr<agent::AgentLog> log_;
  std::unique_ptr<agent::StoreKeeper> keeper_;
  // Belongs to keeper_ and is valid just as long as it; cleanup() clears it first.
  agent::TaskStore* store_ = nullptr;
  std::unique_ptr<QtEventLoop> loop_;
  std::unique_ptr<MainWindow> window_;
  TasksPanel* tasks_ = nullptr;
  std::unique_ptr<ClipboardService> clipboard_;
  // The programs that own the selections. An X selection is served by its owner on request, so
  // these must stay alive for as long as a test wants the content to be readable.
  std::vector<std::unique_ptr<QProcess>> sources_;
};

// Builds from the bottom up, since later objects are given references to earlier ones: directory,
// log, keeper, loop, window, tasks panel, and last the clipboard service that uses nearly all of
// them.
void ClipboardEndToEndTest::init() {
  data_ = std::make_unique<QTemporaryDir>(home_ + QStringLiteral("/case-XXXXXX"));
  QVERIFY(data_->isValid());
  log_ = std::make_unique<agent::AgentLog>(data_->filePath(QStringLiteral("Agent.log")).toStdString());
  keeper_ = std::make_unique<agent::StoreKeeper>(
      data_->filePath(QStringLiteral("Tasks.sqlite")).toStdString(),
      agent::DiskReserve(data_->filePath(QStringLiteral("Agent.reserve")).toStdString(), agent::DiskReserve::defaultBytes),
      *log_);
  // The store is fetched after the refresh and checked at once, because the tests use the pointer
  // without looking again.
  keeper_->refresh();
  store_ = keeper_->store();
  QVERIFY(store_);
  loop_ = std::make_unique<QtEventLoop>();
  window_ = std::make_unique<MainWindow>(WindowPresentation(WindowPresentationMode::fixed, false));
  tasks_ = new TasksPanel(*keeper_);
  window_->addPanel(tasks_, desktop::qtText(desktop::texts::tasksTab));
  clipboard_ = std::make_unique<ClipboardService>(*keeper_, *loop_, *log_, *window_, *tasks_,
                                                  data_->filePath(QStringLiteral("Clipboard.json")).toStdString());
  window_->expand();
  // Brings the clipboard panel to the front of the expanded window, so that the simulated clicks
  // and the screenshots meet visible widgets.
  window_->panels()->setCurrentWidget(clipboard_->panel());
}

void ClipboardEndToEndTest::cleanup() {
  // Stops the owners while the watcher still exists, waiting for each to end so that none can
  // touch the clipboard during the next case.
  for (auto& source : sources_) {
    source->kill();
    source->waitForFinished(2000);
  }
  sources_.clear();
  // The server tells of the owners' going; heard here, not by the next case's watcher.
  QTest::qWait(200);
  // From here the order is the reverse of init(): the service goes before the window, loop, keeper
  // and log it refers to, and the directory goes last, once nothing uses the files in it.
  clipboard_.reset();
  window_.reset();
  loop_.reset();
  store_ = nullptr;
  keeper_.reset();
  log_.reset();
  data_.reset();
}

// Starts a client and returns at once; the copy has taken effect when the watcher reports it or
// another client can read it. A failed check in here leaves this helper but not the test that
// called it.
void ClipboardEndToEndTest::xclipCopy(const QByteArray& bytes, const QString& target, const QString& program,
                                      const QString& selection) {
  auto process = std::make_unique<QProcess>();
  // -quiet keeps xclip in the foreground, so the X server's record of its client is this
  // process (a forking xclip's parent has gone by the time anyone asks).
  process->start(program, {QStringLiteral("-quiet"), QStringLiteral("-selection"), selection, QStringLiteral("-t"),
                           target});
  QVERIFY2(process->waitForStarted(), qPrintable(program));
  process->write(bytes);
  // xclip reads its input to the end before it offers the text, so without closing the channel the
  // copy would never happen.
  process->closeWriteChannel();
  sources_.push_back(std::move(process));
}

void ClipboardEndToEndTest::xclipCopyFile(const QString& file, const QString& target) {
  auto process = std::make_unique<QProcess>();
  process->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                           QStringLiteral("clipboard"), QStringLiteral("-t"), target,
                                           QStringLiteral("-i"), file});
  QVERIFY(process->waitForStarted());
  sources_.push_back(std::move(process));
}

void ClipboardEndToEndTest::offer(const QStringList& targets) {
  auto process = std::make_unique<QProcess>();
  process->start(binaryDirectory + QStringLiteral("/quiv_clipboard_offer"), targets);
  QVERIFY(process->waitForStarted());
  // Ends on a full line or on the program's exit, so a program that fails at the start is noticed
  // at once and not after the whole timeout.
  QTRY_VERIFY_WITH_TIMEOUT(process->canReadLine() || process->state() != QProcess::Running, captureTimeout);
  // The word tells that the program is ready, so the caller need not guess when the targets are on
  // offer. After an early exit the line is empty and the comparison fails.
  QCOMPARE(process->readLine().trimmed(), QByteArray("ready"));
  sources_.push_back(std::move(process));
}

QByteArray ClipboardEndToEndTest::readClipboard(const QStringList& arguments) {
  QProcess reader;
  reader.start(QStringLiteral("xclip"), arguments);
  if (!reader.waitForStarted()) return {};
  // Not waitForFinished: this process owns the clipboard and must answer xclip's request.
  for (int waited = 0; reader.state() != QProcess::NotRunning && waited < captureTimeout; waited += 20)
    QTest::qWait(20);
  // After a timeout this is whatever had arrived by then, and the reader is ended with the
  // QProcess object. An empty result can thus mean an empty clipboard or a reader that failed.
  return reader.readAllStandardOutput();
}

void ClipboardEndToEndTest::screenshot(const QString& name) {
  // Gives the window time to paint what has just changed before it is grabbed.
  QTest::qWait(100);
  const QString directory = QStringLiteral(QUIV_BINARY_DIR "/tests/desktop/screenshots");
  QDir().mkpath(directory);
  const QString path = directory + QLatin1Char('/') + name + QStringLiteral(".png");
  QVERIFY(window_->grab().save(path));
}

void ClipboardEndToEndTest::copiedTextAppearsWithItsSource() {
  HandledChanges handled(clipboard_->watcher());
  xclipCopy("复制的文字 copied text");
  auto result = handled.nextResult();
  QCOMPARE(result.outcome, ClipboardHistory::Outcome::added);
  auto shown = clipboard_->panel()->shownEntries();
  // Comes before the element access below: a failed comparison leaves the test, so shown[0] is
  // never read from an empty list.
  QCOMPARE(shown.size(), std::size_t{1});
  QCOMPARE(shown[0].kind, ClipboardKind::text);
  QCOMPARE(shown[0].text.value_or(""), std::string("复制的文字 copied text"));
  QCOMPARE(shown[0].sourceName, std::string("xclip"));
  // The row is checked as well as the entry, so the text has gone the whole way from the X client
  // to the list on the screen.
  QVERIFY(clipboard_->panel()->list()->model()->index(0, 0).data().toString().startsWith(QStringLiteral("复制的文字")));
  screenshot(QStringLiteral("clipboard-text"));
}

void ClipboardEndToEndTest::sameTextAgainMovesToTheTop() {
  HandledChanges handled(clipboard_->watcher());
  xclipCopy("first");
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::added);
  xclipCopy("second");
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::added);
  xclipCopy("first");
  // The outcome differs from added because the text is already in the history: the old entry is
  // moved and no second one is made, which leaves two entries.
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::movedToTop);
  auto all = entries();
  QCOMPARE(all.size(), std::size_t{2});
  // Entries come newest first, so the text copied again stands before "second".
  QCOMPARE(all[0].text.value_or(""), std::string("first"));
  QCOMPARE(all[1].text.value_or(""), std::string("second"));
}

void ClipboardEndToEndTest::refusedByThePolicy_data() {
  QTest::addColumn<QStringList>("offered");
  QTest::addColumn<QString>("xclipProgram");
  // A row fills one of two columns. With offered targets quiv_clipboard_offer is the source; with
  // a program name xclip runs under that name and the text carries no mark at all.
  QTest::newRow("KDE password hint secret") << QStringList{QStringLiteral("text/plain=hunter2"),
                                                           QStringLiteral("x-kde-passwordManagerHint=secret")}
                                            << QString();
  // Nothing follows the equals sign: the marker type has an empty value and must be honoured all
  // the same.
  QTest::newRow("concealed marker as MIME type") << QStringList{QStringLiteral("text/plain=hunter2"),
                                                                QStringLiteral("application/x-nspasteboard-concealed-type=")}
                                                 << QString();
  QTest::newRow("transient marker as MIME type") << QStringList{QStringLiteral("text/plain=hunter2"),
                                                                QStringLiteral("application/x-nspasteboard-transient-type=")}
                                                 << QString();
  // xclip under a password manager's executable name.
  QTest::newRow("source named keepassxc") << QStringList{} << QStringLiteral("keepassxc");
}

void ClipboardEndToEndTest::refusedByThePolicy() {
  QFETCH(QStringList, offered);
  QFETCH(QString, xclipProgram);
  HandledChanges handled(clipboard_->watcher());
  if (xclipProgram.isEmpty()) {
    offer(offered);
  } else {
    const QString renamed = data_->filePath(xclipProgram);
    // The copy keeps the executable permission of the original. QFile::copy does not overwrite,
    // which fits here because each data row starts in a new directory.
    QVERIFY(QFile::copy(QStringLiteral("/usr/bin/xclip"), renamed));
    xclipCopy("hunter2", QStringLiteral("UTF8_STRING"), renamed);
  }
  // Ignored differs from refused, which is the outcome of an image over a limit and comes with a
  // message for the user.
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::ignored);
  QVERIFY(entries().empty());

  // The same text without the mark is taken: the refusal came from the mark alone.
  xclipCopy("hunter2");
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::added);
  QCOMPARE(entries().size(), std::size_t{1});
}

void ClipboardEndToEndTest::imageAppearsWithItsPixelSize() {
  QImage image(300, 200, QImage::Format_RGB32);
  image.fill(QColor(30, 120, 200));
  HandledChanges handled(clipboard_->watcher());
  // The file is complete and closed before xclip starts, since writeFile() runs while the
  // arguments are being made.
  xclipCopyFile(writeFile(data_->filePath(QStringLiteral("image.png")), pngOf(image)), QStringLiteral("image/png"));
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::added);

  auto all = entries();
  QCOMPARE(all.size(), std::size_t{1});
  QCOMPARE(all[0].kind, ClipboardKind::image);
  QCOMPARE(all[0].pixelWidth, 300);
  QCOMPARE(all[0].pixelHeight, 200);
  auto stored = clipboard_->history().store().imageData(all[0].id);
  QVERIFY(stored);
  QImage back;
  // Decodes the stored bytes again instead of comparing them with the file, so the test asks for
  // the same picture and not for the same encoding.
  QVERIFY(back.loadFromData(stored->data(), static_cast<int>(stored->size()), "PNG"));
  QCOMPARE(back.size(), QSize(300, 200));
  // PNG loses nothing, so the colour can be compared exactly.
  QCOMPARE(back.pixelColor(10, 10), QColor(30, 120, 200));
  const QString row = clipboard_->panel()->list()->model()->index(0, 0).data().toString();
  // A prefix is enough: the row may go on after the pixel size with text this case does not fix.
  QVERIFY2(row.startsWith(qtFormat(clipboardTexts::image, {std::string("300"), std::string("200")})), qPrintable(row));
  screenshot(QStringLiteral("clipboard-image"));
}

void ClipboardEndToEndTest::imageOverALimitIsRefused_data() {
  QTest::addColumn<QByteArray>("png");
  QTest::addColumn<QString>("message");
  // 6001 × 6000 is one row over 36 million pixels; one bit a pixel keeps the file small.
  QImage wide(6001, 6000, QImage::Format_Mono);
  // The pixels of a new QImage are not initialized; one even value makes the picture defined and
  // easy to compress, so that the pixel limit is met and not the byte limit.
  wide.fill(0);
  QTest::newRow("over the pixel limit") << pngOf(wide) << qtText(clipboardTexts::imageTooManyPixels);
  // Noise does not compress: 1900 × 1900 × 3 bytes is over 10 MB as PNG.
  QImage noise(1900, 1900, QImage::Format_RGB888);
  // A fixed seed gives the same noise on every run, and with it a file of the same size.
  QRandomGenerator random(19);
  // Fills by 32-bit words: a row is 1900 × 3 = 5700 bytes, which is 1425 words with nothing left
  // over. Another width could add padding at the end of the rows.
  for (int y = 0; y < noise.height(); ++y)
    random.fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.bytesPerLine() / 4);
  QTest::newRow("over the byte limit") << pngOf(noise)
                                       << QString::fromStdString(ClipboardPayloadError::imageTooLarge().errorDescription());
}

void ClipboardEndToEndTest::imageOverALimitIsRefused() {
  QFETCH(QByteArray, png);
  QFETCH(QString, message);
  HandledChanges handled(clipboard_->watcher());
  xclipCopyFile(writeFile(data_->filePath(QStringLiteral("large.png")), png), QStringLiteral("image/png"));
  auto result = handled.nextResult();
  // A refusal must be told in three places with the same words: in the result, in the visible
  // status line and, by its absence, in the history.
  QCOMPARE(result.outcome, ClipboardHistory::Outcome::refused);
  QCOMPARE(result.message, message);
  QVERIFY(entries().empty());
  QVERIFY(clipboard_->panel()->status()->isVisible());
  QCOMPARE(clipboard_->panel()->status()->text(), message);
}

void ClipboardEndToEndTest::copyBackCreatesNoNewEntry() {
  HandledChanges handled(clipboard_->watcher());
  xclipCopy("older");
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::added);
  xclipCopy("newer");
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::added);

  auto* panel = clipboard_->panel();
  // The row must be chosen first, as the button works on the current entry. Row 0 is "newer",
  // because the list starts with the latest.
  panel->list()->setCurrentIndex(panel->list()->model()->index(1, 0));  // "older"
  QTest::mouseClick(panel->copyButton(), Qt::LeftButton);
  // The click changes the clipboard like any other copy and the watcher hears it; ignoring it
  // keeps the history from recording its own output.
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::ignored);
  QVERIFY(QGuiApplication::clipboard()->ownsClipboard());

  // Another client pastes what was copied back, and sees the history's marker type.
  QCOMPARE(readClipboard({QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}),
           QByteArray("older"));
  // TARGETS asks the owner for the list of types it offers instead of the content.
  const QByteArray targets = readClipboard({QStringLiteral("-o"), QStringLiteral("-selection"),
                                            QStringLiteral("clipboard"), QStringLiteral("-t"), QStringLiteral("TARGETS")});
  // Built from pointer and length, so the constant need not end in a null character.
  QVERIFY2(targets.contains(QByteArray(ClipboardPolicy::Linux::historyMarkerMimeType.data(),
                                       static_cast<qsizetype>(ClipboardPolicy::Linux::historyMarkerMimeType.size()))),
           targets.constData());
  auto all = entries();
  QCOMPARE(all.size(), std::size_t{2});
  QCOMPARE(all[0].text.value_or(""), std::string("newer"));  // not moved: nothing was captured
}

void ClipboardEndToEndTest::primarySelectionOnlyWithTheSetting() {
  HandledChanges handled(clipboard_->watcher());
  const QString primary = QStringLiteral("primary");
  // Sets PRIMARY and returns once the text can be read back. Each try starts a new reader, and the
  // waits between let this process go on handling clipboard changes.
  auto select = [&](const QByteArray& text) {
    xclipCopy(text, QStringLiteral("UTF8_STRING"), QStringLiteral("xclip"), primary);
    // Owned once another client can read it.
    QTRY_COMPARE_WITH_TIMEOUT(readClipboard({QStringLiteral("-o"), QStringLiteral("-selection"), primary}), text,
                              captureTimeout);
  };
  select("selected, not copied");
  xclipCopy("copied");  // heard after the selection's change, which PRIMARY off passes over
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::added);
  // With the setting off, the selected text left no entry even though its change came first.
  QCOMPARE(entries().size(), std::size_t{1});
  QCOMPARE(entries()[0].text.value_or(""), std::string("copied"));

  clipboard_->panel()->selectionToggle()->setChecked(true);
  // A selection that changes while it is made is taken once it has settled (here a settling
  // time long enough for the steps of this test, however slow the machine).
  clipboard_->watcher().setSelectionSettleTime(std::chrono::seconds(3));
  // Each step follows well within the settling time, so the first two texts are replaced before
  // they count. The three seconds must also stay below captureTimeout, or next() would give up
  // before the last text is taken.
  for (const char* step : {"sel", "selecte", "selected at last"}) select(step);
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::added);
  std::vector<std::string> kept;
  for (const auto& entry : entries()) kept.push_back(entry.text.value_or(""));
  // Two entries in all: the unfinished selections "sel" and "selecte" are not among them.
  QCOMPARE(kept, (std::vector<std::string>{"selected at last", "copied"}));
}

void ClipboardEndToEndTest::retentionRemovesTheOldestUnpinnedBeyondTheMaximum() {
  HandledChanges handled(clipboard_->watcher());
  xclipCopy("pinned one");
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::added);
  auto* panel = clipboard_->panel();
  panel->list()->setCurrentIndex(panel->list()->model()->index(0, 0));
  // Pinned before the limit is lowered and the other texts arrive, so this entry is the oldest by
  // the time old ones are removed.
  QTest::mouseClick(panel->pinButton(), Qt::LeftButton);
  panel->maximumField()->setValue(3);

  for (const char* text : {"one", "two", "three", "four", "five"}) {
    xclipCopy(text);
    // A copy that pushes out an old entry still reports added: removal is part of the same step
    // and has no outcome of its own.
    QCOMPARE(handled.next(), ClipboardHistory::Outcome::added);
  }
  std::vector<std::string> kept;
  for (const auto& entry : entries()) kept.push_back(entry.text.value_or(""));
  // "four" pushes out "one" and "five" pushes out "two", which leaves three unpinned entries. The
  // pinned one is kept as a fourth, so it does not count towards the maximum.
  QCOMPARE(kept, (std::vector<std::string>{"five", "four", "three", "pinned one"}));
  QVERIFY(entries().back().isPinned);
  // The setting was saved for the next start.
  QCOMPARE(app::ClipboardSettings::load(data_->filePath(QStringLiteral("Clipboard.json")).toStdString()).maximumUnpinned,
           3);
}

void ClipboardEndToEndTest::makeTaskGivesTheDraftsTitleAndNote() {
  // The text has what separates title from note: a blank first line, spaces to collapse and a
  // second line with a final break. The title becomes "Call Anna" and the note keeps everything.
  const QByteArray copied = "\n  Call   Anna \nabout the trip\n";
  HandledChanges handled(clipboard_->watcher());
  xclipCopy(copied);
  QCOMPARE(handled.next(), ClipboardHistory::Outcome::added);
  auto* panel = clipboard_->panel();
  panel->list()->setCurrentIndex(panel->list()->model()->index(0, 0));
  QTest::mouseClick(panel->taskButton(), Qt::LeftButton);

  // The button leads from the clipboard panel to the tasks tab and opens the editor there, without
  // a further click.
  QCOMPARE(window_->panels()->currentWidget(), tasks_);
  QVERIFY(tasks_->isEditing());
  auto draft = ClipboardTaskDraft::fromText(copied.toStdString());
  QVERIFY(draft);
  // Compared with the draft class and then with the literal title, so a change in the class cannot
  // slip through by altering both sides.
  QCOMPARE(tasks_->editor()->titleField()->text(), QString::fromStdString(draft->title()));
  QCOMPARE(tasks_->editor()->titleField()->text(), QStringLiteral("Call Anna"));
  QCOMPARE(tasks_->editor()->noteField()->toPlainText(), QString::fromUtf8(copied));
  QVERIFY(store_->allTasks().empty());  // a draft until saved
  screenshot(QStringLiteral("clipboard-make-task"));

  // The button is found by its object name; renaming it in the editor would break this line.
  QTest::mouseClick(tasks_->editor()->findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
  auto tasks = store_->allTasks();
  QCOMPARE(tasks.size(), std::size_t{1});
  QCOMPARE(tasks[0].title, std::string("Call Anna"));
  // The saved note still has its leading and final line breaks, so neither the text field nor the
  // saving trims it.
  QCOMPARE(tasks[0].note, copied.toStdString());
  QVERIFY(!tasks_->isEditing());
}

// The service made by init() hears this copy too, but it writes to its own store in data_. The
// program has a separate home, so the one entry looked for below can come from the program alone.
void ClipboardEndToEndTest::realProgramCapturesWhatIsCopied() {
  QTemporaryDir home(home_ + QStringLiteral("/program-XXXXXX"));
  QVERIFY(home.isValid());
  QVERIFY(QDir(home.path()).mkpath(QStringLiteral("run")));
  // A runtime directory is to be accessible to its owner and nobody else.
  QFile::setPermissions(home.filePath(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                   QFileDevice::ExeOwner);
  QProcess quiv;
  // Starts empty and is filled by hand, so the program gets just these five variables. The
  // platform setting made in main() and any session bus address do not reach it.
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
  environment.insert(QStringLiteral("DISPLAY"), display_);
  environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  quiv.setProcessEnvironment(environment);
  quiv.start(binaryDirectory + QStringLiteral("/Quiv.app/Contents/MacOS/Quiv"), {});
  QVERIFY(quiv.waitForStarted());
  const QString storeFile = home.filePath(QStringLiteral("data/Quiv/Tasks.sqlite"));
  // The desktop face has started once its clipboard tables exist.
  std::unique_ptr<agent::TaskStore> store;
  std::unique_ptr<agent::ClipboardStore> clips;
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(home.filePath(QStringLiteral("data/Quiv/Desktop.lock"))), captureTimeout);
  QTest::qWait(500);
  xclipCopy("captured by the program");
  // Opens the database anew on each try, while the program has it open as well, and so sees what
  // the program has written by then.
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        store = std::make_unique<agent::TaskStore>(storeFile.toStdString());
        clips = std::make_unique<agent::ClipboardStore>(*store);
        auto all = clips->entries();
        // The count is tested before the first entry is read, so an empty history means another
        // try. A second entry would also keep this from passing.
        return all.size() == 1 && all[0].text == std::optional<std::string>("captured by the program");
      }(),
      captureTimeout);
  // The clipboard store was made from the task store, so it is released first; both are gone
  // before the program is asked to stop.
  clips.reset();
  store.reset();
  quiv.terminate();
  QVERIFY(quiv.waitForFinished(5000));
  // terminate() sends SIGTERM. A normal exit shows that the program handles the signal and leaves
  // by itself, since death by the signal would count as a crash.
  QCOMPARE(quiv.exitStatus(), QProcess::NormalExit);
}

}  // namespace quiv::desktop

// On the X server that with_xvfb.sh started (QUIV_TEST_DISPLAY).
int main(int argc, char** argv) {
  // Must run first, because it sets the environment that the lines below partly replace: it
  // removes DISPLAY and chooses the offscreen platform.
  const QString home = QString::fromStdString(quiv::testing::prepareDesktopTestEnvironment().path().string());
  const QString display = qEnvironmentVariable("QUIV_TEST_DISPLAY");
  // Stops with an error rather than falling back to the user's own display, whose clipboard the
  // tests would overwrite.
  if (display.isEmpty()) {
    std::fputs("clipboard_e2e: no QUIV_TEST_DISPLAY; run it through tests/desktop/with_xvfb.sh\n", stderr);
    return 1;
  }
  qputenv("DISPLAY", display.toUtf8());
  // Has to be set before the QApplication is made, which picks its platform at construction.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication application(argc, argv);
  // Makes the result type known to the meta-object system, so that the spy can record it as a
  // QVariant and nextResult() can take it out again.
  qRegisterMetaType<quiv::desktop::ClipboardHistory::Result>();
  quiv::desktop::ClipboardEndToEndTest test(home, display);
  return QTest::qExec(&test, argc, argv);
}

#include "clipboard_e2e.moc"
