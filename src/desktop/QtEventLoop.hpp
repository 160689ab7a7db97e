// QtEventLoop: the desktop face's event loop, EventLoop on Qt's own: descriptors through
// QSocketNotifier, timers through QTimer, run() through QCoreApplication::exec(). A
// service written against EventLoop runs unchanged in both faces; a Qt widget may of
// course use Qt's own timers and signals instead.
//
//   QApplication application(argc, argv);
//   desktop::QtEventLoop loop;
//   auto agent = agent::AgentRuntime::start(loop, log, {.takeOver = true});
//   agent->leave(loop.run());
#pragma once

#include <optional>
#include <string>

#include "app/EventLoop.hpp"

namespace quiv::desktop {

class QtEventLoop final : public app::EventLoop {
 public:
  // The reason run() gives when the application's loop ended without quit().
  static constexpr const char* endedReason = "the application's loop ended";

  [[nodiscard]] SourceHandle watchReadable(int descriptor, Callback ready) override;
  [[nodiscard]] SourceHandle watchWritable(int descriptor, Callback ready) override;
  [[nodiscard]] SourceHandle repeat(std::chrono::milliseconds interval, Callback tick) override;
  [[nodiscard]] SourceHandle once(std::chrono::milliseconds delay, Callback fire) override;
  // Ends QCoreApplication::exec() (also when called before it started).
  void quit(std::string reason) override;

  // Runs the application's loop until quit(); answers the reason.
  std::string run();

 private:
  std::optional<std::string> quitReason_;
};

}  // namespace quiv::desktop
