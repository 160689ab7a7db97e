// AgentLoop: the desktop agent answering command files, on the event loop of either face.
// It answers what waits in the requests directory when it starts, then whenever the
// wake-up signal arrives on the session bus, a request file is moved into or written in
// the requests directory (inotify), and every few seconds as a safety net. Given an idle
// timeout, it ends the loop ("idle") once no request has come for that long.
//
//   agent::AgentLoop commands(queue, processor, store, log);
//   commands.start(loop, bus, std::chrono::minutes(10));   // std::nullopt: never idle
//   commands.onAnswered([&] { window.reloadTasks(); });
//   std::string why = loop.run();
//   commands.stop();
//   bus.close(); lock.release();
//   commands.answerWaiting();   // what came while it was leaving
//
// Along the way it removes, every minute, response files nobody collected (RequestQueue)
// and, every hour, the store's records of commands answered more than a day ago.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "agent/AgentBus.hpp"
#include "agent/AgentLog.hpp"
#include "agent/CommandProcessor.hpp"
#include "agent/RequestQueue.hpp"
#include "agent/TaskStore.hpp"
#include "app/EventLoop.hpp"

namespace quiv::agent {

class AgentLoop {
 public:
  static constexpr std::chrono::seconds rescanInterval{3};
  // How long the record of an answered command is kept.
  static constexpr double recordLifetime = 86400.0;

  AgentLoop(const RequestQueue& queue, CommandProcessor& processor, TaskStore& store, const AgentLog& log);
  ~AgentLoop();
  AgentLoop(const AgentLoop&) = delete;
  AgentLoop& operator=(const AgentLoop&) = delete;

  // Answers what waits and starts watching on `loop`, which must outlive stop().
  void start(app::EventLoop& loop, AgentBus& bus, std::optional<std::chrono::seconds> idleTimeout);
  // Stops watching; a second call does nothing.
  void stop();

  // Answers every request waiting now, oldest first; answers how many it answered.
  std::size_t answerWaiting();

  // Called after a round that answered at least one request: the store may have changed.
  void onAnswered(std::function<void()> answered) { answered_ = std::move(answered); }
  // Asked when the idle timeout runs out: while it answers true (a focus phase running),
  // the agent stays another idle timeout.
  void holdWhile(std::function<bool()> busy) { busy_ = std::move(busy); }

 private:
  using Clock = std::chrono::steady_clock;
  class Watches;

  // A wake-up: answers what waits and, when something was answered, restarts the idle clock.
  void wake();
  // Sweeps the responses and prunes the records when each is due.
  void keepHouse(Clock::time_point now);
  // Writes the response and removes the request; answers false (and logs) when it cannot.
  bool deliver(const PendingRequest& request, const std::string& response);

  const RequestQueue& queue_;
  CommandProcessor& processor_;
  TaskStore& store_;
  const AgentLog& log_;
  std::unique_ptr<Watches> watches_;
  std::function<void()> answered_;
  std::function<bool()> busy_;
  std::set<std::string> leftAlone_;  // names already logged as not requests, not logged again
  std::optional<Clock::time_point> lastSweep_;
  std::optional<Clock::time_point> lastPrune_;
};

}  // namespace quiv::agent
