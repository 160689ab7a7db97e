// PollEventLoop: the headless face's event loop, one poll(2) over every watched descriptor
// with the nearest timer as its timeout. It never wakes without a reason: no source, no
// wake-up until a timer is due.
//
//   app::PollEventLoop loop;
//   auto rescan = loop.repeat(std::chrono::seconds(3), [&] { answerWaiting(); });
//   std::string why = loop.run();   // returns once a callback called quit()
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "app/EventLoop.hpp"

namespace quiv::app {

class PollEventLoop final : public EventLoop {
 public:
  PollEventLoop() = default;
  PollEventLoop(const PollEventLoop&) = delete;
  PollEventLoop& operator=(const PollEventLoop&) = delete;

  [[nodiscard]] SourceHandle watchReadable(int descriptor, Callback ready) override;
  [[nodiscard]] SourceHandle watchWritable(int descriptor, Callback ready) override;
  [[nodiscard]] SourceHandle repeat(std::chrono::milliseconds interval, Callback tick) override;
  [[nodiscard]] SourceHandle once(std::chrono::milliseconds delay, Callback fire) override;
  void quit(std::string reason) override;

  // Dispatches until quit() is called; answers its reason. A failing poll(2) ends the run
  // too, with the system's message.
  std::string run();

 private:
  using Clock = std::chrono::steady_clock;
  struct Entry {
    int descriptor = -1;  // -1 for a timer
    short events = 0;
    Clock::time_point due{};
    std::chrono::milliseconds interval{0};  // zero for a one-shot timer
    Callback callback;
  };
  class Registration;

  SourceHandle add(Entry entry);
  void remove(std::uint64_t id) { entries_.erase(id); }
  void runCallback(std::uint64_t id);

  std::map<std::uint64_t, Entry> entries_;
  std::uint64_t nextID_ = 1;
  std::optional<std::string> quitReason_;
};

}  // namespace quiv::app
