/*
 * Runs the portal handshake as a chain of asynchronous steps: the constructor asks for a session,
 * sessionCreated keeps its handle and asks to bind the shortcut, and shortcutsBound records the
 * outcome. Both calls go through request(), which subscribes to the answer before it sends. From
 * then on shortcutActivated filters the portal's signals by session_ and bound_. A failure at
 * either step emits refused() and is not retried.
 */
#include "desktop/PortalShortcut.hpp"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>

#include "desktop/DesktopTexts.hpp"
#include "desktop/QtText.hpp"

namespace quiv::desktop {
namespace {

constexpr const char* requestInterface = "org.freedesktop.portal.Request";

// The request object the portal makes for a call: its path is predictable, so the answer
// is subscribed to before the call goes out and cannot be missed.
QString requestPath(const QDBusConnection& connection, const QString& token) {
  QString sender = connection.baseService().mid(1);  // ":1.42" → "1_42"
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

}  // namespace

// Writes the fields in the order in which operator>> reads them; the two must change together, as
// the order is the D-Bus signature.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut::Binding& binding) {
  argument.beginStructure();
  argument << binding.id << binding.properties;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut::Binding& binding) {
  argument.beginStructure();
  argument >> binding.id >> binding.properties;
  argument.endStructure();
  return argument;
}

std::unique_ptr<PortalShortcut> PortalShortcut::create(QDBusConnection connection) {
  if (!connection.isConnected()) return nullptr;
  // Plain new, because std::make_unique cannot reach the private constructor.
  return std::unique_ptr<PortalShortcut>(new PortalShortcut(connection));
}

PortalShortcut::PortalShortcut(QDBusConnection connection) : connection_(std::move(connection)) {
  // Both types must be registered before a list of bindings goes into a message, or Qt cannot
  // marshal it.
  qDBusRegisterMetaType<Binding>();
  qDBusRegisterMetaType<QList<Binding>>();
  connection_.connect(QString::fromLatin1(service), QString::fromLatin1(path), QString::fromLatin1(interface),
                      QStringLiteral("Activated"), this, SLOT(shortcutActivated(QDBusMessage)));
  // The object's address keeps tokens of live instances apart and gives only characters allowed in
  // an object path. At address 0x5f10 the session token is "quiv5f10" and the request token
  // "quiv5f10_session_request".
  const QString token = QStringLiteral("quiv%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
  QVariantMap options{{QStringLiteral("handle_token"), QStringLiteral("%1_session_request").arg(token)},
                      {QStringLiteral("session_handle_token"), token}};
  request(QStringLiteral("CreateSession"), {options}, options.value(QStringLiteral("handle_token")).toString(),
          SLOT(sessionCreated(uint, QVariantMap)));
}

void PortalShortcut::request(const QString& method, const QList<QVariant>& arguments, const QString& token,
                             const char* slot) {
  connection_.connect(QString::fromLatin1(service), requestPath(connection_, token), QString::fromLatin1(requestInterface),
                      QStringLiteral("Response"), this, slot);
  auto call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(path),
                                             QString::fromLatin1(interface), method);
  call.setArguments(arguments);
  // No portal, or one without this interface, answers the call with an error.
  auto* watcher = new QDBusPendingCallWatcher(connection_.asyncCall(call), this);
  // A successful reply is ignored here, since the outcome comes as the Response signal. The
  // watcher is deleted later because this runs inside its own signal.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
    finished->deleteLater();
    if (finished->isError()) emit refused();
  });
}

void PortalShortcut::sessionCreated(uint response, const QVariantMap& results) {
  session_ = results.value(QStringLiteral("session_handle")).toString();
  // Response 0 means success. Without a handle in the results session_ is empty, and there is
  // nothing to bind to.
  if (response != 0 || session_.isEmpty()) {
    emit refused();
    return;
  }
  Binding toggle{QString::fromLatin1(shortcutID),
                 {{QStringLiteral("description"), qtText(texts::shortcutDescription)},
                  {QStringLiteral("preferred_trigger"), QString::fromLatin1(preferredTrigger)}}};
  // The counter makes the token differ from that of an earlier request: the first one ends in
  // "_bind_1".
  const QString token = QStringLiteral("quiv%1_bind_%2").arg(reinterpret_cast<quintptr>(this), 0, 16).arg(++requests_);
  // The session must travel as an object path, not as a string, hence the explicit
  // QDBusObjectPath.
  request(QStringLiteral("BindShortcuts"),
          {QVariant::fromValue(QDBusObjectPath(session_)), QVariant::fromValue(QList<Binding>{toggle}), QString(),
           QVariantMap{{QStringLiteral("handle_token"), token}}},
          token, SLOT(shortcutsBound(uint, QVariantMap)));
}

void PortalShortcut::shortcutsBound(uint response, const QVariantMap&) {
  bound_ = response == 0;
  if (bound_) emit bound();
  else emit refused();
}

// Activated (o session_handle, s shortcut_id, t timestamp, a{sv} options).
void PortalShortcut::shortcutActivated(const QDBusMessage& message) {
  const auto arguments = message.arguments();
  // The subscription exists since the constructor, so signals before a successful bind are
  // dropped. The size check guards the two indexed reads below.
  if (!bound_ || arguments.size() < 2) return;
  if (arguments[0].value<QDBusObjectPath>().path() != session_ || arguments[1].toString() != QLatin1String(shortcutID))
    return;
  emit activated();
}

}  // namespace quiv::desktop
