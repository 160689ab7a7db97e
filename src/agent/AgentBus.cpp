/*
 * Lets a poll loop drive one sd-bus connection. The constructor settles the claim and keeps the
 * connection only if it got the name, so a null bus_ tells the other methods there is nothing to
 * do. The match callback runs inside process(), which returns the flag it set and clears it.
 */
#include "agent/AgentBus.hpp"

#include <systemd/sd-bus.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <utility>

namespace quiv::agent {
namespace {

// Bounds every call to the bus (the name request, the subscription), which sd-bus would
// otherwise wait for for 25 seconds.
constexpr std::uint64_t callTimeoutMicroseconds = 2'000'000;

std::uint64_t monotonicMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000 + static_cast<std::uint64_t>(now.tv_nsec) / 1000;
}

// Marks that the signal came; the userdata is the flag.
int onSignal(sd_bus_message*, void* signalled, sd_bus_error*) {
  *static_cast<bool*>(signalled) = true;
  return 0;
}

}  // namespace

AgentBus::AgentBus(std::string name) : name_(std::move(name)) {
  if (sd_bus_open_user(&bus_) < 0) {
    bus_ = nullptr;
    return;
  }
  sd_bus_set_method_call_timeout(bus_, callTimeoutMicroseconds);
  // Flags of 0 neither queue for the name nor replace its owner; -EALREADY means this connection
  // already has it.
  int requested = sd_bus_request_name(bus_, name_.c_str(), 0);
  if (requested >= 0 || requested == -EALREADY) {
    claim_ = Claim::owned;
    return;
  }
  claim_ = requested == -EEXIST ? Claim::taken : Claim::noBus;
  sd_bus_flush_close_unref(std::exchange(bus_, nullptr));
}

bool AgentBus::listen(const platform::NotificationSignal& signal) {
  if (!bus_) return false;
  return sd_bus_match_signal(bus_, &match_, nullptr, nullptr, signal.interface.c_str(), signal.member.c_str(),
                             onSignal, &signalled_) >= 0;
}

int AgentBus::descriptor() const { return bus_ ? sd_bus_get_fd(bus_) : -1; }

short AgentBus::events() const {
  int events = bus_ ? sd_bus_get_events(bus_) : 0;
  return static_cast<short>(events < 0 ? 0 : events);
}

std::optional<std::chrono::steady_clock::duration> AgentBus::timeout() const {
  std::uint64_t until = UINT64_MAX;
  if (!bus_ || sd_bus_get_timeout(bus_, &until) < 0 || until == UINT64_MAX) return std::nullopt;
  const std::uint64_t now = monotonicMicroseconds();
  // sd-bus gives an absolute CLOCK_MONOTONIC time: a deadline of 5,000,000 µs read at 4,250,000
  // leaves 750 ms, and a past one gives zero instead of wrapping around.
  return std::chrono::microseconds(until > now ? until - now : 0);
}

bool AgentBus::process() {
  while (bus_) {
    int processed = sd_bus_process(bus_, nullptr);
    // This nulls bus_, yet a signal handled earlier in the loop is still returned below.
    if (processed < 0) close();
    if (processed <= 0) break;
  }
  return std::exchange(signalled_, false);
}

void AgentBus::close() {
  if (!bus_) return;
  // The slot holds a reference to the bus, which could not be freed while it remained.
  match_ = sd_bus_slot_unref(match_);
  if (claim_ == Claim::owned) sd_bus_release_name(bus_, name_.c_str());
  sd_bus_flush_close_unref(std::exchange(bus_, nullptr));
}

}  // namespace quiv::agent
