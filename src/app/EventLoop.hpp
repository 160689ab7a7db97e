// EventLoop: what the running application waits on, the same for both faces. The headless
// face polls (PollEventLoop); the desktop face runs Qt's loop (desktop/QtEventLoop). A
// service adds the descriptors and timers it needs and keeps the handles it gets back:
// dropping a handle removes its source, also from inside a callback.
//
//   app::EventLoop& loop = ...;                       // given by the face
//   auto tick = loop.repeat(std::chrono::seconds(1), [&] { engine.tick(); });
//   auto input = loop.watchReadable(fd, [&] { drain(fd); });
//   loop.quit("idle");                                 // the face's run ends after this callback
//
// Every callback runs on the loop's one thread. A readable or writable watch is level-
// triggered: its callback comes again while the descriptor stays ready. Handles must go
// before the loop does.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace quiv::app {

class EventLoop {
 public:
  // A registered descriptor or timer; its destruction removes it.
  class Source {
   public:
    virtual ~Source() = default;
  };
  using SourceHandle = std::unique_ptr<Source>;
  using Callback = std::function<void()>;

  virtual ~EventLoop() = default;

  // Calls `ready` whenever `descriptor` can be read (or has hung up).
  [[nodiscard]] virtual SourceHandle watchReadable(int descriptor, Callback ready) = 0;
  // Calls `ready` whenever `descriptor` can be written.
  [[nodiscard]] virtual SourceHandle watchWritable(int descriptor, Callback ready) = 0;
  // Calls `tick` every `interval`, the first time one interval from now.
  [[nodiscard]] virtual SourceHandle repeat(std::chrono::milliseconds interval, Callback tick) = 0;
  // Calls `fire` once, `delay` from now.
  [[nodiscard]] virtual SourceHandle once(std::chrono::milliseconds delay, Callback fire) = 0;

  // Ends the face's run once the current callback returns; `reason` goes to the log. The
  // first reason given wins.
  virtual void quit(std::string reason) = 0;
};

}  // namespace quiv::app
