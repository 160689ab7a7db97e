#include "platform/SessionBus.hpp"

#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <memory>

namespace quiv::platform::SessionBus {
namespace {

// How long the bus may take, from connecting to the last answer. sd_bus_flush() and
// sd_bus_call() would wait for the connection's set-up without a bound of our own.
constexpr auto busTimeout = std::chrono::seconds(2);

struct CloseBus {
  void operator()(sd_bus* bus) const { sd_bus_close_unref(bus); }
};
using Bus = std::unique_ptr<sd_bus, CloseBus>;

Bus openSessionBus() {
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return nullptr;
  return Bus(bus);
}

// Runs the connection until `finished` answers true, the connection fails or the time is up.
template <typename Finished>
void runUntil(sd_bus* bus, Finished finished) {
  const auto deadline = std::chrono::steady_clock::now() + busTimeout;
  while (!finished()) {
    int processed = sd_bus_process(bus, nullptr);
    if (processed < 0) return;
    if (processed > 0) continue;
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    if (sd_bus_wait(bus, static_cast<std::uint64_t>(left.count())) < 0) return;
  }
}

}  // namespace

void emitSignal(const std::string& path, const std::string& interface, const std::string& member,
                const std::string& argument) {
  Bus bus = openSessionBus();
  if (!bus) return;
  if (sd_bus_emit_signal(bus.get(), path.c_str(), interface.c_str(), member.c_str(), "s", argument.c_str()) < 0)
    return;
  runUntil(bus.get(), [&] {
    std::uint64_t queued = 0;
    return sd_bus_get_n_queued_write(bus.get(), &queued) < 0 || queued == 0;
  });
}

void startServiceByName(const std::string& name) {
  Bus bus = openSessionBus();
  if (!bus) return;
  bool answered = false;
  auto onReply = [](sd_bus_message*, void* userdata, sd_bus_error*) {
    *static_cast<bool*>(userdata) = true;
    return 0;
  };
  if (sd_bus_call_method_async(bus.get(), nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "StartServiceByName", onReply, &answered, "su", name.c_str(),
                               std::uint32_t{0}) < 0)
    return;
  runUntil(bus.get(), [&] { return answered; });
}

}  // namespace quiv::platform::SessionBus
