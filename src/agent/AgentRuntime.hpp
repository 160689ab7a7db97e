// AgentRuntime: the running agent, the same in both faces: the instance lock, the bus name,
// the task store and the command loop, started on the face's event loop. The headless face
// gives it an idle timeout; the desktop face none, and it takes over from a headless agent
// that holds the lock.
//
//   sigprocmask(SIG_BLOCK, &agent::AgentRuntime::handledSignals(), nullptr);  // first of all
//   app::PollEventLoop loop;
//   auto agent = agent::AgentRuntime::start(loop, log, {.idleTimeout = std::chrono::minutes(10)});
//   // agent->keeper().store(): the task store, for a window's panels (nullptr while unusable)
//   if (!agent) return 0;              // another agent runs
//   agent->leave(loop.run());          // until idle, or a stop signal
//
// Stop signals (SIGTERM, SIGINT, SIGHUP) end the loop with "signal …"; SIGUSR1, which a
// starting desktop face sends to the headless agent it takes over from, with handoverReason.
#pragma once

#include <signal.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "agent/AgentBus.hpp"
#include "agent/AgentLog.hpp"
#include "agent/AgentLoop.hpp"
#include "agent/FileDescriptor.hpp"
#include "agent/InstanceLock.hpp"
#include "agent/RequestQueue.hpp"
#include "agent/StoreKeeper.hpp"
#include "app/EventLoop.hpp"

namespace quiv::agent {

class AgentRuntime {
 public:
  // The loop's end when a desktop face asked this agent to make way.
  static constexpr std::string_view handoverReason = "handed over to the desktop face";
  // How long a desktop face waits for a headless agent to let the lock go.
  static constexpr std::chrono::seconds handoverTimeout{10};

  struct Options {
    std::optional<std::chrono::seconds> idleTimeout = std::nullopt;  // none: stays until stopped
    bool takeOver = false;  // ask the lock's holder (a headless agent) to leave, and wait
  };

  // The stop signals and SIGUSR1; the caller blocks them before anything else, so that a
  // signal during start-up waits for the loop.
  static const sigset_t& handledSignals();

  // Takes the lock, claims the bus name, opens the store (StoreKeeper: an unusable store is
  // answered with its reason) and starts answering on `loop`. Nothing when another agent
  // holds the lock (after the hand-over timeout, with takeOver) or owns the bus name. The
  // support directories must exist. Throws what the lock throws.
  static std::unique_ptr<AgentRuntime> start(app::EventLoop& loop, const AgentLog& log, const Options& options);

  ~AgentRuntime();

  // The store, which may be closed (keeper().store() is nullptr, keeper().problem() says why).
  [[nodiscard]] StoreKeeper& keeper() { return keeper_; }
  [[nodiscard]] AgentLoop& commands() { return commands_; }

  // Leaves without losing a request and logs `reason`. Once the agent no longer listens,
  // owns the name or holds the lock, quivctl's launch starts a new agent for anything it
  // sends; what came before is answered here (both may answer the same request, which the
  // store's record of applied commands makes harmless). Handing over, it answers before it
  // lets go instead, since its successor waits for the lock and answers what comes after.
  // A displaced agent answers nothing more.
  void leave(const std::string& reason);

 private:
  AgentRuntime(app::EventLoop& loop, const AgentLog& log, InstanceLock lock, std::unique_ptr<AgentBus> bus);

  app::EventLoop& loop_;
  const AgentLog& log_;
  std::optional<InstanceLock> lock_;
  std::unique_ptr<AgentBus> bus_;
  StoreKeeper keeper_;
  RequestQueue queue_;
  AgentLoop commands_;
  FileDescriptor signals_;
  app::EventLoop::SourceHandle signalSource_;
  bool left_ = false;
};

}  // namespace quiv::agent
