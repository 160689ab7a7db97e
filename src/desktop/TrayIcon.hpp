// TrayIcon: the window's presence in the desktop's tray (StatusNotifierItem or the X11
// tray, whichever Qt finds). A click hides the window or brings it back (WindowPresentation
// hide and restore); its menu opens the panel, toggles the pin and quits. Where the desktop
// has no tray, none is made and the orb alone is the window's presence.
//
//   auto tray = TrayIcon::createIfAvailable(window);   // nullptr without a tray
#pragma once

#include <QObject>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace quiv::desktop {

class MainWindow;

class TrayIcon : public QObject {
  Q_OBJECT

 public:
  static std::unique_ptr<TrayIcon> createIfAvailable(MainWindow& window);

  explicit TrayIcon(MainWindow& window);
  ~TrayIcon() override;

  [[nodiscard]] QMenu* menu() const { return menu_.get(); }
  [[nodiscard]] QAction* openAction() const { return open_; }
  [[nodiscard]] QAction* pinAction() const { return pin_; }
  [[nodiscard]] QAction* quitAction() const { return quit_; }
  [[nodiscard]] QSystemTrayIcon* icon() const { return icon_.get(); }

  // What a click on the icon does: hides a visible window, restores a hidden one.
  void click();
  // The badge on the icon, as on the orb.
  void setBadge(int count);

 signals:
  void quitChosen();

 private:
  // The pin entry follows the window: checked when pinned, usable when open.
  void follow();

  MainWindow& window_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  QAction* open_;
  QAction* pin_;
  QAction* quit_;
  int badge_ = -1;
};

}  // namespace quiv::desktop
