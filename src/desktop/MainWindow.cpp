/*
 * Holds the orb and the tabbed panel as two layers of one frameless window and shows the one the
 * presentation state asks for. Clicks, header buttons and window events end in change(), which
 * applies an operation to the state, redraws through present() and then tells listeners. The
 * anchor is kept apart from the actual position: only a user's drag or setAnchor() changes it,
 * while present() may place the window elsewhere to fit the screen.
 */
#include "desktop/MainWindow.hpp"

#include <algorithm>
#include <QApplication>
#include <QCloseEvent>
#include <QRegion>
#include <QScreen>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "desktop/DesktopTexts.hpp"
#include "desktop/DragToMove.hpp"
#include "desktop/OrbView.hpp"
#include "desktop/PanelHeader.hpp"
#include "desktop/QtText.hpp"

namespace quiv::desktop {
namespace {

// The top-left corner that keeps a window of `size` at `wanted` or, where that would
// leave the screen under it, as near as fits.
QPoint insideScreen(QPoint wanted, QSize size) {
  const QScreen* screen = QGuiApplication::screenAt(wanted);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return wanted;
  const QRect area = screen->availableGeometry();
  // QRect::right() is the last pixel inside, hence the + 1. On an area 1920 wide starting at 0, a
  // 380 wide panel wanted at x = 1850 goes to 1919 + 1 - 380 = 1540. The inner max keeps the upper
  // bound from falling below the lower one, which std::clamp requires, when the window is larger
  // than the screen.
  const int x = std::clamp(wanted.x(), area.left(), std::max(area.left(), area.right() + 1 - size.width()));
  const int y = std::clamp(wanted.y(), area.top(), std::max(area.top(), area.bottom() + 1 - size.height()));
  return {x, y};
}

}  // namespace

MainWindow::MainWindow(WindowPresentation presentation, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), presentation_(presentation) {
  setObjectName("mainWindow");
  setWindowTitle(qtText(texts::productName));
  orb_ = new OrbView(this);
  orb_->setObjectName("orb");
  auto* orbDrag = new DragToMove(orb_);
  connect(orbDrag, &DragToMove::clicked, this, &MainWindow::expand);
  connect(orbDrag, &DragToMove::moved, this, [this] {
    // The dropped position becomes the anchor; otherwise the next present() would move the window
    // back to the old one.
    anchor_ = pos();
    emit movedByUser();
  });

  panel_ = new QWidget(this);
  panel_->setObjectName("panel");
  header_ = new PanelHeader(panel_);
  tabs_ = new QTabWidget(panel_);
  tabs_->setObjectName("panels");
  tabs_->setDocumentMode(true);
  auto* column = new QVBoxLayout(panel_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header_);
  column->addWidget(tabs_, 1);
  connect(header_, &PanelHeader::pinToggled, this, &MainWindow::togglePin);
  connect(header_, &PanelHeader::collapseClicked, this, &MainWindow::collapseExplicitly);
  connect(header_, &PanelHeader::quitChosen, this, &MainWindow::quitRequested);
  connect(header_->drag(), &DragToMove::moved, this, [this] {
    anchor_ = pos();
    emit movedByUser();
  });

  layers_ = new QStackedLayout(this);
  layers_->setContentsMargins(0, 0, 0, 0);
  layers_->addWidget(orb_);
  layers_->addWidget(panel_);
}

void MainWindow::addPanel(QWidget* panel, const QString& title) { tabs_->addTab(panel, title); }

// The copy taken first lets an operation that changes nothing pass without a signal. The signal
// comes after present(), so listeners find the window already in its new form.
void MainWindow::change(const std::function<void(WindowPresentation&)>& operation) {
  const auto before = presentation_;
  operation(presentation_);
  present();
  if (presentation_ != before) emit presentationChanged();
}

void MainWindow::expand() { change([](auto& state) { state.expand(); }); }
void MainWindow::togglePin() { change([](auto& state) { state.togglePin(); }); }
void MainWindow::collapseExplicitly() { change([](auto& state) { state.collapseExplicitly(); }); }
void MainWindow::collapseAutomatically() { change([](auto& state) { state.collapseAutomatically(); }); }
void MainWindow::hideWindow() { change([](auto& state) { state.hide(); }); }
void MainWindow::restoreWindow() { change([](auto& state) { state.restore(); }); }

bool MainWindow::toggleShortcut() {
  bool open = false;
  // The operation returns nothing to change(), so its answer is carried out through the captured
  // variable.
  change([&](auto& state) { open = state.toggleShortcut(); });
  return open;
}

void MainWindow::present() {
  header_->showPinned(presentation_.isPinned());
  if (presentation_.isHidden()) {
    hide();
    return;
  }
  if (presentation_.isExpanded()) {
    // The orb's round mask has to go before the panel is shown, or the panel would be cut to that
    // circle.
    clearMask();
    layers_->setCurrentWidget(panel_);
    setFixedSize(panelSize);
  } else {
    layers_->setCurrentWidget(orb_);
    setFixedSize(orbDiameter, orbDiameter);
    setMask(QRegion(0, 0, orbDiameter, orbDiameter, QRegion::Ellipse));
  }
  // Runs after the size is set because the fit depends on it. The anchor itself is left alone, so
  // an orb near the edge returns to its place after the panel was shifted inside.
  move(insideScreen(anchor_, size()));
  show();
  // Only the expanded panel is raised and given the focus; the orb appears without asking for it.
  if (!presentation_.isExpanded()) return;
  raise();
  activateWindow();
}

void MainWindow::setAnchor(QPoint anchor) {
  anchor_ = anchor;
  if (!presentation_.isHidden()) move(insideScreen(anchor_, size()));
}

void MainWindow::setBadge(int count) { orb_->setBadge(count); }

void MainWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Only the loss of activation matters here; gaining it, or any other change event, ends at this
  // line.
  if (event->type() != QEvent::ActivationChange || isActiveWindow()) return;
  // Focus gone to another window of ours (a popup, a dialog of a panel) is not lost.
  if (QApplication::activeWindow()) return;
  // Losing focus collapses an open orb; a pinned window stays (the rule decides).
  if (presentation_.isExpanded()) collapseAutomatically();
}

// Closing the window by the window manager's means collapses it: quitting is in the menus.
void MainWindow::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps Qt from closing the window; the state change below decides what is
  // shown.
  event->ignore();
  collapseExplicitly();
}

}  // namespace quiv::desktop
