#include "desktop/QtEventLoop.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>
#include <type_traits>
#include <utility>

namespace quiv::desktop {
namespace {

// A source owning the Qt object that delivers it. A handle may go inside the object's own
// signal (a one-shot timer's callback dropping its handle), so the object is disconnected
// at once and deleted once control is back in the loop (desktopMain deletes what is left
// after the loop).
template <class Object>
class QtSource final : public app::EventLoop::Source {
 public:
  explicit QtSource(std::unique_ptr<Object> object) : object_(std::move(object)) {}
  ~QtSource() override {
    // Off the dispatcher now: the descriptor may be closed right after the handle goes.
    if constexpr (std::is_same_v<Object, QSocketNotifier>) object_->setEnabled(false);
    else object_->stop();
    object_->disconnect();
    object_.release()->deleteLater();
  }

 private:
  std::unique_ptr<Object> object_;
};

app::EventLoop::SourceHandle watch(int descriptor, QSocketNotifier::Type type, app::EventLoop::Callback ready) {
  auto notifier = std::make_unique<QSocketNotifier>(descriptor, type);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [ready = std::move(ready)] { ready(); });
  return std::make_unique<QtSource<QSocketNotifier>>(std::move(notifier));
}

app::EventLoop::SourceHandle timer(std::chrono::milliseconds interval, bool singleShot, app::EventLoop::Callback fire) {
  auto qtimer = std::make_unique<QTimer>();
  qtimer->setSingleShot(singleShot);
  // A precise timer: Qt's coarse default may move a timer by 5 % to batch wake-ups.
  qtimer->setTimerType(Qt::PreciseTimer);
  QObject::connect(qtimer.get(), &QTimer::timeout, qtimer.get(), [fire = std::move(fire)] { fire(); });
  qtimer->start(interval);
  return std::make_unique<QtSource<QTimer>>(std::move(qtimer));
}

}  // namespace

app::EventLoop::SourceHandle QtEventLoop::watchReadable(int descriptor, Callback ready) {
  return watch(descriptor, QSocketNotifier::Read, std::move(ready));
}

app::EventLoop::SourceHandle QtEventLoop::watchWritable(int descriptor, Callback ready) {
  return watch(descriptor, QSocketNotifier::Write, std::move(ready));
}

app::EventLoop::SourceHandle QtEventLoop::repeat(std::chrono::milliseconds interval, Callback tick) {
  return timer(interval, false, std::move(tick));
}

app::EventLoop::SourceHandle QtEventLoop::once(std::chrono::milliseconds delay, Callback fire) {
  return timer(delay, true, std::move(fire));
}

void QtEventLoop::quit(std::string reason) {
  if (!quitReason_) quitReason_ = std::move(reason);
  // Queued, so that a quit before exec() (or inside a callback) ends the loop once it runs.
  // exit(), not quit(): Qt's quit first asks every window to close, and the main window
  // refuses (closing it collapses it), which would cancel the quit.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

std::string QtEventLoop::run() {
  QCoreApplication::exec();
  return quitReason_.value_or(endedReason);
}

}  // namespace quiv::desktop
