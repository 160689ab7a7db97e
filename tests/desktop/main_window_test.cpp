// The window after WindowPresentation, driven through its widgets and window events on the
// offscreen platform: every transition a person can reach, and what is then shown.
#include "desktop/MainWindow.hpp"

#include <QAction>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

#include "DesktopTestSupport.hpp"
#include "desktop/OrbView.hpp"
#include "desktop/PanelHeader.hpp"
#include "desktop/TrayIcon.hpp"

namespace quiv::desktop {
namespace {

using Mode = WindowPresentationMode;

// These values serve both as starting points and as expected results in transitions_data(), where
// they travel as ints.
enum class Start { pinnedOpen, orbOpen, orb, hiddenPinned, hiddenOrb };

// Four of the five states come straight from the constructor's mode and hidden flag. An open orb
// has no such form, so it leaves the switch with the plain orb and is made by expanding a visible,
// collapsed one.
WindowPresentation state(Start start) {
  switch (start) {
    case Start::pinnedOpen: return {Mode::fixed, false};
    case Start::hiddenPinned: return {Mode::fixed, true};
    case Start::hiddenOrb: return {Mode::orb, true};
    case Start::orb:
    case Start::orbOpen: break;
  }
  WindowPresentation orb(Mode::orb, false);
  if (start == Start::orbOpen) orb.expand();
  return orb;
}

// One thing a person does, through the widget that does it.
using Gesture = std::function<void(MainWindow&, TrayIcon&)>;

}  // namespace
}  // namespace quiv::desktop

// The macro specializes a Qt template, so it has to stand outside quiv::desktop, which is why the
// namespace is closed and reopened around it. It must also come before the first
// addColumn<Gesture>() or QFETCH of a Gesture.
Q_DECLARE_METATYPE(quiv::desktop::Gesture)

namespace quiv::desktop {
namespace {

// Press and release fall on the same point, so this is a click and not the drag that
// draggingTheOrbMovesItWithoutOpening() performs.
void clickOrb(MainWindow& window, TrayIcon&) { QTest::mouseClick(window.orb(), Qt::LeftButton, {}, QPoint(28, 28)); }
void clickPin(MainWindow& window, TrayIcon&) { window.header()->pinButton()->click(); }
void clickCollapse(MainWindow& window, TrayIcon&) { window.header()->collapseButton()->click(); }
// close() delivers a close event even to a hidden window, so the "hidden orb: closing stays" row
// really exercises the handler.
void closeByWindowManager(MainWindow& window, TrayIcon&) { window.close(); }
void trayOpen(MainWindow&, TrayIcon& tray) { tray.openAction()->trigger(); }
void trayPin(MainWindow&, TrayIcon& tray) { tray.pinAction()->trigger(); }
void trayClick(MainWindow&, TrayIcon& tray) { tray.click(); }
// Focus goes to another application: no window of ours is active any more.
void loseFocus(MainWindow& window, TrayIcon&) {
  // A window that was never active has no focus to lose, so a visible one is activated first. The
  // short waits run the event loop so that each activation change is delivered before the next
  // step.
  if (window.isVisible()) {
    window.activateWindow();
    QTest::qWait(20);
  }
  QApplication::setActiveWindow(nullptr);
  QTest::qWait(20);
}

// What the window shows must be what its state says.
void checkPresented(const MainWindow& window) {
  // A failing QCOMPARE or QVERIFY returns only from this helper. The test is marked as failed, but
  // its caller carries on with the next statement.
  const auto& state = window.presentation();
  QCOMPARE(window.isVisible(), !state.isHidden());
  // Size, mask and child widgets are not checked while the window is hidden.
  if (state.isHidden()) return;
  if (state.isExpanded()) {
    QCOMPARE(window.size(), MainWindow::panelSize);
    // An empty mask means the window is not clipped. Returning from the orb must therefore clear
    // the round mask, or the panel would stay cut to a circle.
    QVERIFY(window.mask().isEmpty());
    QVERIFY(!window.orb()->isVisible());
    QCOMPARE(window.header()->pinButton()->isChecked(), state.isPinned());
    return;
  }
  QCOMPARE(window.size(), QSize(MainWindow::orbDiameter, MainWindow::orbDiameter));
  QVERIFY(window.orb()->isVisible());
  // Round: the corners are outside the mask, the centre inside.
  QVERIFY(window.mask().contains(QPoint(MainWindow::orbDiameter / 2, MainWindow::orbDiameter / 2)));
  QVERIFY(!window.mask().contains(QPoint(1, 1)));
}

}  // namespace

// The class has no members: each test builds its own window, so the tests don't depend on their
// order.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test pairs this table with transitions() by name and runs that once per row. The states are
  // stored as ints and cast back there, so Gesture is the one column type declared to the
  // meta-type system here.
  void transitions_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<int>("expectedState");
    constexpr Start pinnedOpen = Start::pinnedOpen, orbOpen = Start::orbOpen, orb = Start::orb,
                    hiddenPinned = Start::hiddenPinned, hiddenOrb = Start::hiddenOrb;
    // In the rows below, the qualified Start:: value is the starting state and the bare name is
    // the expected one.
    auto row = [](const char* name, Start start, Gesture gesture, Start expected) {
      QTest::newRow(name) << static_cast<int>(start) << gesture << static_cast<int>(expected);
    };
    // expand
    row("orb: click on the orb opens it", Start::orb, clickOrb, orbOpen);
    row("pinned open: tray open stays", Start::pinnedOpen, trayOpen, pinnedOpen);
    row("orb open: tray open stays", Start::orbOpen, trayOpen, orbOpen);
    row("hidden pinned: tray open opens pinned", Start::hiddenPinned, trayOpen, pinnedOpen);
    row("hidden orb: tray open opens the orb", Start::hiddenOrb, trayOpen, orbOpen);
    // togglePin
    row("pinned open: pin button unpins", Start::pinnedOpen, clickPin, orbOpen);
    row("orb open: pin button pins", Start::orbOpen, clickPin, pinnedOpen);
    row("orb open: tray pin pins", Start::orbOpen, trayPin, pinnedOpen);
    // In this and the next two rows the tray's pin action is disabled, as the end of transitions()
    // checks, and triggering a disabled QAction does nothing.
    row("orb: tray pin does nothing", Start::orb, trayPin, orb);
    row("hidden pinned: tray pin does nothing", Start::hiddenPinned, trayPin, hiddenPinned);
    row("hidden orb: tray pin does nothing", Start::hiddenOrb, trayPin, hiddenOrb);
    // collapseExplicitly
    row("pinned open: collapse button makes an orb", Start::pinnedOpen, clickCollapse, orb);
    row("orb open: collapse button makes an orb", Start::orbOpen, clickCollapse, orb);
    // Closing is treated like the collapse button: the window becomes an orb instead of
    // disappearing, and a pinned window loses its pin.
    row("pinned open: closing makes an orb", Start::pinnedOpen, closeByWindowManager, orb);
    row("orb: closing stays", Start::orb, closeByWindowManager, orb);
    row("hidden orb: closing stays", Start::hiddenOrb, closeByWindowManager, hiddenOrb);
    // collapseAutomatically
    row("pinned open: focus loss stays", Start::pinnedOpen, loseFocus, pinnedOpen);
    row("orb open: focus loss collapses", Start::orbOpen, loseFocus, orb);
    row("orb: focus loss stays", Start::orb, loseFocus, orb);
    row("hidden pinned: focus loss stays", Start::hiddenPinned, loseFocus, hiddenPinned);
    // hide and restore: the tray's click
    row("pinned open: tray click hides", Start::pinnedOpen, trayClick, hiddenPinned);
    // Hiding forgets that the orb was open. Followed through the rows, orbOpen becomes hiddenOrb
    // here, and the next tray click gives orb, whereas a pinned window comes back open.
    row("orb open: tray click hides", Start::orbOpen, trayClick, hiddenOrb);
    row("orb: tray click hides", Start::orb, trayClick, hiddenOrb);
    row("hidden pinned: tray click restores it open", Start::hiddenPinned, trayClick, pinnedOpen);
    row("hidden orb: tray click restores the orb collapsed", Start::hiddenOrb, trayClick, orb);
  }

  void transitions() {
    QFETCH(int, start);
    QFETCH(Gesture, gesture);
    QFETCH(int, expectedState);
    const auto from = static_cast<Start>(start);
    const auto expected = state(static_cast<Start>(expectedState));
    // An open orb is reached the way a person reaches it: the window starts as a collapsed orb, is
    // presented, and is then clicked. The other states are passed to the constructor directly.
    MainWindow window(state(from == Start::orbOpen ? Start::orb : from));
    TrayIcon tray(window);
    window.present();
    if (from == Start::orbOpen) clickOrb(window, tray);
    QCOMPARE(window.presentation(), state(from));
    checkPresented(window);

    // Counting starts only now, so the click that opened the orb during setup is not included.
    int changes = 0;
    connect(&window, &MainWindow::presentationChanged, this, [&] { ++changes; });
    gesture(window, tray);
    QCOMPARE(window.presentation(), expected);
    // The signal must fire exactly when the state differs afterwards. "orb: closing stays" demands
    // zero changes, while "orb: click on the orb opens it" demands at least one; how many is left
    // open.
    QCOMPARE(changes > 0, expected != state(from));
    checkPresented(window);
    // The tray's pin follows the window.
    QCOMPARE(tray.pinAction()->isChecked(), expected.isPinned());
    // Pinning is offered only for a visible, expanded window, so a collapsed orb disables the
    // action just as a hidden window does.
    QCOMPARE(tray.pinAction()->isEnabled(), !expected.isHidden() && expected.isExpanded());
  }

  // Unpinning by the shortcut's rule: the pin does not come back with the next open.
  void collapsingUnpinsAndTheNextOpenIsAnOrb() {
    MainWindow window(state(Start::pinnedOpen));
    TrayIcon tray(window);
    window.present();
    clickCollapse(window, tray);
    // If the pin had survived the collapse, this click would lead to pinnedOpen, and the focus
    // loss below would leave the panel open.
    clickOrb(window, tray);
    QCOMPARE(window.presentation(), state(Start::orbOpen));
    loseFocus(window, tray);
    QCOMPARE(window.presentation(), state(Start::orb));
  }

  // Dragging the orb moves the window and does not open it; the panel opens inside the screen.
  void draggingTheOrbMovesItWithoutOpening() {
    MainWindow window(state(Start::orb));
    window.setAnchor(QPoint(100, 100));
    window.present();
    int moves = 0;
    connect(&window, &MainWindow::movedByUser, this, [&] { ++moves; });
    QTest::mousePress(window.orb(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(window.orb(), QPoint(60, 50));
    QTest::mouseRelease(window.orb(), Qt::LeftButton, {}, QPoint(60, 50));
    // One whole drag reports one move, however many mouse events it consists of.
    QCOMPARE(moves, 1);
    QCOMPARE(window.presentation(), state(Start::orb));
    // The pointer went from (10, 10) to (60, 50), an offset of (50, 40), which takes the anchor
    // from (100, 100) to (150, 140).
    QCOMPARE(window.anchor(), QPoint(150, 140));

    const QRect screen = window.screen()->availableGeometry();
    // Ten pixels from the bottom right corner there is no room for the panel, so opening it has to
    // shift the window back inside.
    window.setAnchor(QPoint(screen.right() - 10, screen.bottom() - 10));
    // The gesture's signature asks for a tray icon but ignores it; the temporary lives until the
    // end of this statement.
    clickOrb(window, *std::make_unique<TrayIcon>(window));
    QVERIFY(screen.contains(window.geometry()));
    clickCollapse(window, *std::make_unique<TrayIcon>(window));
    // QRect::right() is the last column inside, hence the + 1. On a screen starting at 0 and 800
    // wide it is 799, and the orb's left edge is expected at 800 - orbDiameter, flush with the
    // border. The same holds for the bottom.
    QCOMPARE(window.pos(), QPoint(screen.right() + 1 - MainWindow::orbDiameter, screen.bottom() + 1 - MainWindow::orbDiameter));
  }

  void panelsAreAddedAsTabs() {
    MainWindow window(state(Start::pinnedOpen));
    auto* first = new QWidget;
    auto* second = new QWidget;
    window.addPanel(first, QStringLiteral("一"));
    window.addPanel(second, QStringLiteral("二"));
    QCOMPARE(window.panels()->count(), 2);
    QCOMPARE(window.panels()->widget(1), second);
    QCOMPARE(window.panels()->tabText(1), QStringLiteral("二"));
    // The panels were created without a parent. Sharing the window shows that addPanel() placed
    // them in its widget tree, which then also deletes them.
    QCOMPARE(first->window(), &window);
  }
};

}  // namespace quiv::desktop


QUIV_DESKTOP_TEST_MAIN(quiv::desktop::MainWindowTest)
#include "main_window_test.moc"
