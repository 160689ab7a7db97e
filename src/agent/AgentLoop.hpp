// AgentLoop: the desktop agent answering command files, on the event loop of either face.
// It answers what waits in the requests directory when it starts, then whenever the
// wake-up signal arrives on the session bus, a request file is moved into or written in
// the requests directory (inotify), and every few seconds as a safety net. It ends the
// loop when the agent finds itself displaced: its lock file or its store is no longer the
// file at its path (the data directory was removed or replaced), so that another agent may
// serve the new one; given an idle timeout, also ("idle") once no request has come for
// that long.
//
//   agent::AgentLoop commands(queue, keeper, lock, AgentFiles::lockFile(), log);
//   commands.start(loop, bus, std::chrono::minutes(10));   // std::nullopt: never idle
//   commands.onAnswered([&] { window.reloadTasks(); });
//   std::string why = loop.run();
//   commands.stop();
//   bus.close(); lock.release();
//   if (!commands.displaced()) commands.answerWaiting();   // what came while it was leaving
//
// A displaced agent answers nothing more: an answer it gave after a change to its old
// store would acknowledge a change that the store at the path does not have.
//
// Along the way it removes stale response files and temporary files (RequestQueue), and
// keeps the store: old records of answered commands pruned, the write-ahead log emptied,
// a backup every day (StoreBackups).
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "agent/AgentBus.hpp"
#include "agent/AgentLog.hpp"
#include "agent/CommandProcessor.hpp"
#include "agent/InstanceLock.hpp"
#include "agent/RequestQueue.hpp"
#include "agent/StoreKeeper.hpp"
#include "app/EventLoop.hpp"

namespace quiv::agent {

class AgentLoop {
 public:
  static constexpr std::chrono::seconds rescanInterval{3};
  // How long the record of an answered command is kept.
  static constexpr double recordLifetime = 86400.0;
  // The loop's end when the agent was displaced.
  static constexpr const char* displacedReason = "displaced: the lock file or the task store was removed or replaced";

  AgentLoop(const RequestQueue& queue, StoreKeeper& keeper, const InstanceLock& lock, std::filesystem::path lockFile,
            const AgentLog& log);
  ~AgentLoop();
  AgentLoop(const AgentLoop&) = delete;
  AgentLoop& operator=(const AgentLoop&) = delete;

  // Answers what waits and starts watching on `loop`, which must outlive stop().
  void start(app::EventLoop& loop, AgentBus& bus, std::optional<std::chrono::seconds> idleTimeout);
  // Stops watching; a second call does nothing.
  void stop();

  // Answers every request waiting now, oldest first, unless displaced; answers how many
  // it answered.
  std::size_t answerWaiting();

  // Whether the lock file or the open store is no longer the file at its path.
  [[nodiscard]] bool displaced() const;

  // Called after a round that answered at least one request: the store may have changed.
  void onAnswered(std::function<void()> answered) { answered_ = std::move(answered); }

 private:
  using Clock = std::chrono::steady_clock;
  class Watches;

  // A wake-up: answers what waits; when something was answered, restarts the idle clock.
  // Ends the loop when the agent is displaced.
  void wake();
  // The rescan's round: the watch renewed, the house kept, memory handed back when idle.
  void rescan();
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
  std::unique_ptr<Watches> watches_;
  std::function<void()> answered_;
  std::set<std::string> leftAlone_;  // names already logged as not requests, not logged again
  std::optional<Clock::time_point> lastSweep_;
  std::optional<Clock::time_point> lastPrune_;
  std::optional<Clock::time_point> lastBackupCheck_;
  Clock::time_point lastRequest_ = Clock::now();
  bool memoryReleased_ = false;  // since the last request answered
};

}  // namespace quiv::agent
