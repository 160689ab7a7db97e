// AgentBus: the desktop agent's presence on the user's session bus. It owns the bus name
// DesktopBundleIdentifier (so that the bus can start it by that name, and a second agent
// sees the first) and listens for the wake-up signal of CommandsChangedNotification.
//
//   agent::AgentBus bus(DesktopBundleIdentifier);
//   if (bus.claim() == AgentBus::Claim::taken) return 0;        // another agent owns the name
//   bus.listen(platform::notificationSignal(CommandsChangedNotification));
//   poll(...bus.descriptor(), bus.events()..., bus.timeout());
//   if (bus.process()) answerWaitingRequests();
//   bus.close();                                                 // name released
//
// Without a session bus, or once the connection fails, it does nothing: the agent still
// wakes on the requests directory.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/DistributedNotification.hpp"

struct sd_bus;
struct sd_bus_slot;

namespace quiv::agent {

class AgentBus {
 public:
  enum class Claim {
    owned,  // the name is ours
    taken,  // another connection owns it
    noBus,  // no session bus, or it failed
  };

  // Connects (waiting at most a few seconds for the bus) and requests `name` without
  // queueing for it.
  explicit AgentBus(std::string name);
  ~AgentBus() { close(); }
  AgentBus(const AgentBus&) = delete;
  AgentBus& operator=(const AgentBus&) = delete;

  [[nodiscard]] Claim claim() const { return claim_; }
  // The connection, for services that serve or call on it (the focus timer's interface and
  // notifications); null without a bus. close() drops it: a service keeps its own reference.
  [[nodiscard]] sd_bus* connection() const { return bus_; }

  // Subscribes to the signal (any sender); answers whether the subscription is in place.
  bool listen(const platform::NotificationSignal& signal);

  // What to poll: the connection's descriptor (-1 without one), its poll events, and
  // how long the connection wants at most to wait (none: no limit).
  [[nodiscard]] int descriptor() const;
  [[nodiscard]] short events() const;
  [[nodiscard]] std::optional<std::chrono::steady_clock::duration> timeout() const;

  // Handles everything that arrived; answers whether the signal came. A broken
  // connection is dropped.
  bool process();

  // Unsubscribes, releases the name and disconnects; a second call does nothing.
  void close();

 private:
  std::string name_;
  sd_bus* bus_ = nullptr;
  sd_bus_slot* match_ = nullptr;
  Claim claim_ = Claim::noBus;
  bool signalled_ = false;
};

}  // namespace quiv::agent
