// PortalShortcut: the window's toggle as a global shortcut through the freedesktop
// GlobalShortcuts portal, for Wayland, where no program may grab keys. It creates a portal
// session, binds one shortcut ("toggle", Ctrl+Alt+Q preferred; the desktop may let the
// user pick another) and reports each activation. Nothing blocks: the portal (which the
// bus may first have to start) answers asynchronously (org.freedesktop.portal.Request::
// Response), and a refusal, a missing portal or one without the interface leave no shortcut.
//
//   auto portal = PortalShortcut::create(QDBusConnection::sessionBus());   // nullptr without a bus
//   if (portal) connect(portal.get(), &PortalShortcut::activated, &window, &MainWindow::toggleShortcut);
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace quiv::desktop {

class PortalShortcut : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* service = "org.freedesktop.portal.Desktop";
  static constexpr const char* path = "/org/freedesktop/portal/desktop";
  static constexpr const char* interface = "org.freedesktop.portal.GlobalShortcuts";
  static constexpr const char* shortcutID = "toggle";
  // In the notation of the freedesktop shortcuts specification.
  static constexpr const char* preferredTrigger = "CTRL+ALT+q";

  // One shortcut as BindShortcuts takes it: (sa{sv}).
  struct Binding {
    QString id;
    QVariantMap properties;
  };

  // Asks the portal on `connection` for a session; nullptr when there is no connection.
  static std::unique_ptr<PortalShortcut> create(QDBusConnection connection);

  // Whether the shortcut is bound (the portal accepted both steps).
  [[nodiscard]] bool isBound() const { return bound_; }

 signals:
  void activated();
  // The portal bound the shortcut, or refused (the user cancelled, it failed, or there is
  // no portal with GlobalShortcuts).
  void bound();
  void refused();

 private slots:
  void sessionCreated(uint response, const QVariantMap& results);
  void shortcutsBound(uint response, const QVariantMap& results);
  void shortcutActivated(const QDBusMessage& message);

 private:
  explicit PortalShortcut(QDBusConnection connection);
  // Calls `method` on the portal, whose answer comes as a Response signal on the request
  // object named by `token`, delivered to `slot`.
  void request(const QString& method, const QList<QVariant>& arguments, const QString& token, const char* slot);

  QDBusConnection connection_;
  QString session_;
  bool bound_ = false;
  int requests_ = 0;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut::Binding& binding);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut::Binding& binding);

}  // namespace quiv::desktop

Q_DECLARE_METATYPE(quiv::desktop::PortalShortcut::Binding)
