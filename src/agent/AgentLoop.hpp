// AgentLoop: the desktop agent waiting for work. It answers what waits in the requests
// directory at start, then whenever the wake-up signal arrives on the session bus, a
// request file is moved into or written in the requests directory (inotify), and every
// few seconds as a safety net, until no request has come for the idle timeout or a stop
// signal (SIGTERM, SIGINT, SIGHUP) arrives.
//
//   sigprocmask(SIG_BLOCK, &agent::stopSignals(), nullptr);   // before anything else
//   agent::AgentLoop loop(queue, processor, store, log);
//   auto why = loop.run(bus, std::chrono::minutes(10));
//   bus.close(); lock.release();
//   loop.answerWaiting();   // what came while it was leaving
//
// Along the way it removes, every minute, response files nobody collected (RequestQueue)
// and, every hour, the store's records of commands answered more than a day ago.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "agent/AgentBus.hpp"
#include "agent/AgentLog.hpp"
#include "agent/CommandProcessor.hpp"
#include "agent/RequestQueue.hpp"
#include "agent/TaskStore.hpp"

namespace quiv::agent {

// The signals that stop the agent; the caller blocks them so that run() can wait for them.
const sigset_t& stopSignals();

class AgentLoop {
 public:
  static constexpr std::chrono::seconds rescanInterval{3};
  // How long the record of an answered command is kept.
  static constexpr double recordLifetime = 86400.0;

  AgentLoop(const RequestQueue& queue, CommandProcessor& processor, TaskStore& store, const AgentLog& log)
      : queue_(queue), processor_(processor), store_(store), log_(log) {}

  // Waits and answers until idle or stopped; answers why it stopped, for the log.
  std::string run(AgentBus& bus, std::chrono::seconds idleTimeout);

  // Answers every request waiting now, oldest first; answers how many it answered.
  std::size_t answerWaiting();

 private:
  using Clock = std::chrono::steady_clock;
  // Sweeps the responses and prunes the records when each is due.
  void keepHouse(Clock::time_point now);
  // Writes the response and removes the request; answers false (and logs) when it cannot.
  bool deliver(const PendingRequest& request, const std::string& response);

  const RequestQueue& queue_;
  CommandProcessor& processor_;
  TaskStore& store_;
  const AgentLog& log_;
  std::set<std::string> leftAlone_;  // names already logged as not requests, not logged again
  std::optional<Clock::time_point> lastSweep_;
  std::optional<Clock::time_point> lastPrune_;
};

}  // namespace quiv::agent
