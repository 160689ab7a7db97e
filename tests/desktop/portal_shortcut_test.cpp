// The global shortcut through the GlobalShortcuts portal, against a stand-in portal on a
// private session bus (dbus-daemon): the session and the binding as the portal sees them,
// the activations that count, a refusal, and a bus without the portal.
#include "desktop/PortalShortcut.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QSignalSpy>
#include <QTimer>

#include "DesktopTestSupport.hpp"
#include "desktop/DesktopTexts.hpp"
#include "desktop/QtText.hpp"

namespace quiv::desktop {

// The portal's side: answers CreateSession and BindShortcuts with a Response signal on the
// request object, as xdg-desktop-portal does, and sends Activated on demand.
class StandInPortal : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
  Q_PROPERTY(uint version READ version)

 public:
  // The answer is the response code sent for every request: 0 grants it, and 1 means the user
  // cancelled.
  StandInPortal(QDBusConnection connection, uint answer) : connection_(std::move(connection)), answer_(answer) {}
  [[nodiscard]] uint version() const { return 1; }

  // The path given out by the latest CreateSession call. It is set before the answer goes out, so
  // it is filled even when the session is refused.
  QString session;
  // What the latest BindShortcuts call asked for; it stays empty if the client never gets that
  // far.
  QList<PortalShortcut::Binding> bound;

  // The session path is a parameter so that a test can also send activations for a session that
  // isn't the client's. The argument types matter: QDBusObjectPath and qulonglong give the signal
  // the object path and 64-bit timestamp the portal interface declares.
  void activate(const QString& sessionPath, const QString& id) {
    auto signal = QDBusMessage::createSignal(PortalShortcut::path, PortalShortcut::interface, "Activated");
    signal << QVariant::fromValue(QDBusObjectPath(sessionPath)) << id << qulonglong{42} << QVariantMap();
    connection_.send(signal);
  }

 public slots:
  // QtDBus fills in the trailing QDBusMessage itself, and it is not part of the D-Bus signature.
  // It is needed here for the caller's bus name, which goes into the session path together with
  // the caller's token.
  QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message) {
    session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                  .arg(sender(message), options.value("session_handle_token").toString());
    return respond(message, options, {{"session_handle", session}});
  }
  // The type fully qualified: QtDBus matches the slot by the name moc records.
  QDBusObjectPath BindShortcuts(const QDBusObjectPath&, const QList<quiv::desktop::PortalShortcut::Binding>& shortcuts,
                                const QString&, const QVariantMap& options, const QDBusMessage& message) {
    // Recorded before the answer is sent, so once the client reports itself bound the test can
    // read the list.
    bound = shortcuts;
    return respond(message, options, {});
  }

 private:
  static QString sender(const QDBusMessage& message) {
    // Turns a unique bus name into a path element: ":1.42" loses its colon and becomes "1_42",
    // since neither character is allowed in an object path.
    return message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
  }
  // The method reply carries only the request path; the outcome follows as a signal on that path.
  // The path is built from the caller's name and its handle_token, so the client can work it out
  // and listen before it calls.
  QDBusObjectPath respond(const QDBusMessage& message, const QVariantMap& options, const QVariantMap& results) {
    const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                .arg(sender(message), options.value("handle_token").toString());
    // The timer fires only after the slot has returned, so the outcome isn't sent from inside the
    // call. The lambda copies the path and the results because the references end with the call,
    // and using this as context drops the timer if the portal is destroyed first.
    QTimer::singleShot(0, this, [this, request, results] {
      auto response = QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
      response << answer_ << results;
      connection_.send(response);
    });
    return QDBusObjectPath(request);
  }

  QDBusConnection connection_;
  uint answer_;
};

class PortalShortcutTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Both the struct and its list must be registered before the portal object is exported: QtDBus
    // cannot marshal an unregistered type and leaves out slots that use one.
    qDBusRegisterMetaType<PortalShortcut::Binding>();
    qDBusRegisterMetaType<QList<PortalShortcut::Binding>>();
    bus_.emplace();
    const auto address = QString::fromStdString(bus_->address());
    // Two named connections give the portal and the client separate unique names on the same bus,
    // as two processes would have.
    portalSide_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "portal"));
    client_ = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "client"));
    QVERIFY(portalSide_->isConnected());
    QVERIFY(client_->isConnected());
  }
  void cleanup() {
    portal_.reset();
    portalSide_.reset();
    client_.reset();
    // Connection names are global to the process. Left in place, "portal" would make the next
    // init() receive the old connection, to a bus that has ended, instead of a new one.
    QDBusConnection::disconnectFromBus("portal");
    QDBusConnection::disconnectFromBus("client");
    bus_.reset();
  }

  void bindsTheToggleAndReportsItsActivations() {
    offerPortal(0);
    auto shortcut = PortalShortcut::create(*client_);
    QVERIFY(shortcut);
    QSignalSpy activated(shortcut.get(), &PortalShortcut::activated);
    // Binding takes two request and response rounds through the event loop, so it is polled for
    // rather than expected right after create().
    QTRY_VERIFY(shortcut->isBound());
    QCOMPARE(portal_->bound.size(), 1);
    QCOMPARE(portal_->bound[0].id, QStringLiteral("toggle"));
    QCOMPARE(portal_->bound[0].properties.value("preferred_trigger").toString(), QStringLiteral("CTRL+ALT+q"));
    QCOMPARE(portal_->bound[0].properties.value("description").toString(), qtText(texts::shortcutDescription));

    portal_->activate(portal_->session, "toggle");
    QTRY_COMPARE(activated.count(), 1);
    // Another session's shortcut, or another shortcut of ours, is not the toggle.
    portal_->activate(portal_->session + "x", "toggle");
    portal_->activate(portal_->session, "other");
    // A genuine activation sent last acts as a marker: messages from one connection arrive in
    // order, so once it is counted the two foreign ones have been handled as well.
    portal_->activate(portal_->session, "toggle");
    QTRY_COMPARE(activated.count(), 2);
    // The polling above stops as soon as it sees 2, so the count is read again after a pause. Had
    // the foreign activations counted too, it would end at 4.
    QTest::qWait(50);
    QCOMPARE(activated.count(), 2);
  }

  void aRefusedSessionBindsNothing() {
    offerPortal(1);  // the user cancelled
    auto shortcut = PortalShortcut::create(*client_);
    QVERIFY(shortcut);
    QSignalSpy refused(shortcut.get(), &PortalShortcut::refused);
    QSignalSpy activated(shortcut.get(), &PortalShortcut::activated);
    QTRY_COMPARE(refused.count(), 1);
    QVERIFY(!shortcut->isBound());
    // The client stopped after the refused CreateSession and never called BindShortcuts.
    QVERIFY(portal_->bound.isEmpty());
    // The portal noted a session path despite refusing, so this activation carries a plausible
    // address and must still be ignored.
    portal_->activate(portal_->session, "toggle");
    QTest::qWait(50);
    QCOMPARE(activated.count(), 0);
  }

  void withoutThePortalThereIsNoShortcut() {
    auto none = PortalShortcut::create(*client_);
    // A missing portal is not reported by a null result: the object exists, and the refusal
    // arrives later as a signal.
    QVERIFY(none);
    QSignalSpy refusedByBus(none.get(), &PortalShortcut::refused);
    QTRY_COMPARE(refusedByBus.count(), 1);
    QVERIFY(!none->isBound());
    // A portal without the GlobalShortcuts interface (an older one) neither.
    QObject other;
    QVERIFY(portalSide_->registerService(PortalShortcut::service));
    // The service name and the path now exist but the interface doesn't, so a present service
    // answers with an error. That is a different failure from the unowned name above.
    QVERIFY(portalSide_->registerObject(PortalShortcut::path, &other, QDBusConnection::ExportAllContents));
    auto older = PortalShortcut::create(*client_);
    QSignalSpy refusedByPortal(older.get(), &PortalShortcut::refused);
    QTRY_COMPARE(refusedByPortal.count(), 1);
    QVERIFY(!older->isBound());
  }

 private:
  // Called by the tests rather than by init(), because one test needs a bus without a portal. It
  // must run before PortalShortcut::create(). The object is registered before the name, so whoever
  // sees the service can already reach it.
  void offerPortal(uint answer) {
    portal_ = std::make_unique<StandInPortal>(*portalSide_, answer);
    QVERIFY(portalSide_->registerObject(PortalShortcut::path, portal_.get(),
                                        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties));
    QVERIFY(portalSide_->registerService(PortalShortcut::service));
  }

  // Declared first and so destroyed last, after the connections and the portal that use it, in
  // line with cleanup().
  std::optional<testing::PrivateSessionBus> bus_;
  std::unique_ptr<QDBusConnection> portalSide_;
  std::unique_ptr<QDBusConnection> client_;
  std::unique_ptr<StandInPortal> portal_;
};

}  // namespace quiv::desktop

QUIV_DESKTOP_TEST_MAIN(quiv::desktop::PortalShortcutTest)
#include "portal_shortcut_test.moc"
