// GlobalShortcut: Ctrl+Alt+Q anywhere on the desktop toggles the window
// (WindowPresentation toggleShortcut). On X11 it is a passive key grab on every root
// window; the grab is refused when another program holds the same keys, and then there
// is no shortcut. Elsewhere (Wayland, the offscreen platform) none is offered.
//
//   auto shortcut = GlobalShortcut::createIfOffered();   // nullptr when none
//   if (shortcut) connect(shortcut.get(), &GlobalShortcut::activated, &window, &MainWindow::toggleShortcut);
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace quiv::desktop {

class GlobalShortcut : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT

 public:
  static std::unique_ptr<GlobalShortcut> createIfOffered();
  ~GlobalShortcut() override;

  // The keys as a person reads them: "Ctrl+Alt+Q".
  static QString keys();

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  void activated();

 private:
  struct Grab {
    std::uint32_t root;
    std::uint8_t keycode;
    std::uint16_t modifiers;
  };
  explicit GlobalShortcut(void* connection, std::vector<Grab> grabs);

  void* connection_;  // xcb_connection_t*, owned by Qt
  std::vector<Grab> grabs_;
};

}  // namespace quiv::desktop
