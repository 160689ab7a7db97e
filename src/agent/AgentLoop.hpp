// AgentLoop: the desktop agent waiting for work. It answers what waits in the requests
// directory at start, then whenever the wake-up signal arrives on the session bus, a
// request file is moved into or written in the requests directory (inotify), and every
// few seconds as a safety net, until no request has come for the idle timeout, a stop
// signal (SIGTERM, SIGINT, SIGHUP) arrives, or the agent finds itself displaced: its lock
// file or its store is no longer the file at its path (the data directory was removed or
// replaced), so that another agent may serve the new one.
//
//   sigprocmask(SIG_BLOCK, &agent::stopSignals(), nullptr);   // before anything else
//   agent::AgentLoop loop(queue, keeper, lock, AgentFiles::lockFile(), log);
//   auto why = loop.run(bus, std::chrono::minutes(10));
//   bus.close(); lock.release();
//   if (!loop.displaced()) loop.answerWaiting();   // what came while it was leaving
//
// A displaced agent answers nothing more: an answer it gave after a change to its old
// store would acknowledge a change that the store at the path does not have.
//
// Along the way it removes stale response files and temporary files (RequestQueue), and
// keeps the store: old records of answered commands pruned, the write-ahead log emptied,
// a backup every day (StoreBackups).
#pragma once

#include <signal.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "agent/AgentBus.hpp"
#include "agent/AgentLog.hpp"
#include "agent/CommandProcessor.hpp"
#include "agent/InstanceLock.hpp"
#include "agent/RequestQueue.hpp"
#include "agent/StoreKeeper.hpp"

namespace quiv::agent {

// The signals that stop the agent; the caller blocks them so that run() can wait for them.
const sigset_t& stopSignals();

class AgentLoop {
 public:
  static constexpr std::chrono::seconds rescanInterval{3};
  // How long the record of an answered command is kept.
  static constexpr double recordLifetime = 86400.0;

  AgentLoop(const RequestQueue& queue, StoreKeeper& keeper, const InstanceLock& lock, std::filesystem::path lockFile,
            const AgentLog& log)
      : queue_(queue), keeper_(keeper), lock_(lock), lockFile_(std::move(lockFile)), log_(log) {}

  // Waits and answers until idle, stopped or displaced; answers why it stopped, for the log.
  std::string run(AgentBus& bus, std::chrono::seconds idleTimeout);

  // Answers every request waiting now, oldest first, unless displaced; answers how many
  // it answered.
  std::size_t answerWaiting();

  // Whether the lock file or the open store is no longer the file at its path.
  [[nodiscard]] bool displaced() const;

 private:
  using Clock = std::chrono::steady_clock;
  // Sweeps, prunes, checkpoints and backs up, each when it is due.
  void keepHouse(Clock::time_point now);
  Answer respond(const PendingRequest& request, const RequestContents& contents);
  // Writes the response and removes the request; answers false (and logs) when it cannot.
  bool deliver(const PendingRequest& request, const Answer& answer);

  const RequestQueue& queue_;
  StoreKeeper& keeper_;
  const InstanceLock& lock_;
  std::filesystem::path lockFile_;
  const AgentLog& log_;
  std::set<std::string> leftAlone_;  // names already logged as not requests, not logged again
  std::optional<Clock::time_point> lastSweep_;
  std::optional<Clock::time_point> lastPrune_;
  std::optional<Clock::time_point> lastBackupCheck_;
};

}  // namespace quiv::agent
