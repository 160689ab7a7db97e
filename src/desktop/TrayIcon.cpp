/*
 * Builds the tray icon and its menu around one window and keeps the two in step. Menu entries and
 * clicks call the window directly, while its presentationChanged signal comes back through
 * follow() to update the pin entry. The window is held by reference, so it must outlive this
 * object.
 */
#include "desktop/TrayIcon.hpp"

#include <QMenu>
#include <QSystemTrayIcon>

#include "desktop/DesktopTexts.hpp"
#include "desktop/MainWindow.hpp"
#include "desktop/OrbView.hpp"
#include "desktop/QtText.hpp"

namespace quiv::desktop {

std::unique_ptr<TrayIcon> TrayIcon::createIfAvailable(MainWindow& window) {
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return nullptr;
  return std::make_unique<TrayIcon>(window);
}

TrayIcon::TrayIcon(MainWindow& window)
    : window_(window), menu_(std::make_unique<QMenu>()), icon_(std::make_unique<QSystemTrayIcon>()) {
  open_ = menu_->addAction(qtText(texts::open), &window_, &MainWindow::expand);
  pin_ = menu_->addAction(qtText(texts::pin), &window_, &MainWindow::togglePin);
  pin_->setCheckable(true);
  menu_->addSeparator();
  quit_ = menu_->addAction(qtText(texts::quit), this, &TrayIcon::quitChosen);
  connect(&window_, &MainWindow::presentationChanged, this, &TrayIcon::follow);
  // The signal reports later changes only, so the pin entry takes its first state here.
  follow();

  icon_->setToolTip(qtText(texts::productName));
  icon_->setContextMenu(menu_.get());
  // badge_ starts at -1, so 0 counts as a change and the icon gets an image before show().
  setBadge(0);
  connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) click();
  });
  icon_->show();
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::click() {
  if (window_.presentation().isHidden()) window_.restoreWindow();
  else window_.hideWindow();
}

void TrayIcon::setBadge(int count) {
  if (count == badge_) return;
  badge_ = count;
  icon_->setIcon(orbIcon(count));
}

void TrayIcon::follow() {
  const auto& state = window_.presentation();
  pin_->setChecked(state.isPinned());
  pin_->setEnabled(!state.isHidden() && state.isExpanded());
}

}  // namespace quiv::desktop
