#include "desktop/DesktopShell.hpp"

#include <QGuiApplication>
#include <QScreen>

#include "desktop/DesktopTexts.hpp"
#include "desktop/GlobalShortcut.hpp"
#include "desktop/OrbView.hpp"
#include "desktop/PortalShortcut.hpp"
#include "desktop/QtText.hpp"
#include "desktop/TasksPanel.hpp"
#include "desktop/TrayIcon.hpp"
#include "quiv/Error.hpp"

namespace quiv::desktop {
namespace {

constexpr int screenMargin = 24;

QPoint firstPlace() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return {screenMargin, screenMargin};
  const QRect area = screen->availableGeometry();
  return {area.right() + 1 - MainWindow::orbDiameter - screenMargin, area.top() + screenMargin};
}

}  // namespace

DesktopShell::DesktopShell(agent::StoreKeeper& keeper, const agent::AgentLog& log, std::filesystem::path settingsFile)
    : log_(log),
      settingsFile_(std::move(settingsFile)),
      settings_(app::WindowSettings::load(settingsFile_)),
      window_(WindowPresentation(settings_.mode, false)),
      tasks_(new TasksPanel(keeper)) {
  window_.setWindowIcon(orbIcon());
  window_.addPanel(tasks_, qtText(texts::tasksTab));
  connect(tasks_, &TasksPanel::reloaded, this, &DesktopShell::showBadge);
  connect(&window_, &MainWindow::quitRequested, this, &DesktopShell::quitRequested);
  connect(&window_, &MainWindow::presentationChanged, this, [this] {
    if (window_.presentation().mode() != settings_.mode) save();
  });
  connect(&window_, &MainWindow::movedByUser, this, &DesktopShell::save);

  tray_ = TrayIcon::createIfAvailable(window_);
  if (tray_) connect(tray_.get(), &TrayIcon::quitChosen, this, &DesktopShell::quitRequested);
  shortcut_ = GlobalShortcut::createIfOffered();
  if (shortcut_) {
    connect(shortcut_.get(), &GlobalShortcut::activated, &window_, &MainWindow::toggleShortcut);
    window_.orb()->setToolTip(qtFormat(texts::shortcutHint, {GlobalShortcut::keys().toStdString()}));
  } else if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    portalShortcut_ = PortalShortcut::create(QDBusConnection::sessionBus());
    if (portalShortcut_)
      connect(portalShortcut_.get(), &PortalShortcut::activated, &window_, &MainWindow::toggleShortcut);
  }
  showBadge();
}

DesktopShell::~DesktopShell() = default;

void DesktopShell::show() {
  window_.setAnchor(settings_.position ? QPoint(settings_.position->x, settings_.position->y) : firstPlace());
  window_.present();
}

void DesktopShell::tasksChanged() { tasks_->reload(); }

void DesktopShell::showBadge() {
  window_.setBadge(tasks_->todayCount());
  if (tray_) tray_->setBadge(tasks_->todayCount());
}

void DesktopShell::save() {
  settings_.mode = window_.presentation().mode();
  settings_.position = app::WindowPosition{window_.anchor().x(), window_.anchor().y()};
  try {
    settings_.save(settingsFile_);
  } catch (const QuivError& error) {
    log_.write("cannot save the window settings: " + error.errorDescription());
  }
}

}  // namespace quiv::desktop
