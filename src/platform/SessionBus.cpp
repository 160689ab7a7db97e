#include "platform/SessionBus.hpp"

#include <dlfcn.h>
#include <sys/stat.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace quiv::platform::SessionBus {
namespace {

// The sd-bus functions used here, taken from libsystemd when it is first needed. Linking
// it loaded libsystemd and the five libraries it links (libgcrypt, liblzma, libzstd, liblz4,
// libcap) into every run of quivctl, most of its start-up, though a run without a
// session bus never uses them.
struct SdBus {
  decltype(&sd_bus_open_user) openUser;
  decltype(&sd_bus_close_unref) closeUnref;
  decltype(&sd_bus_process) process;
  decltype(&sd_bus_wait) wait;
  decltype(&sd_bus_emit_signal) emitSignal;
  decltype(&sd_bus_get_n_queued_write) queuedWrites;
  decltype(&sd_bus_call_method_async) callMethodAsync;
};

template <class Function>
bool resolve(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Where sd_bus_open_user looks: DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus.
bool sessionBusMayExist() {
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return false;
  struct stat status{};
  return ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// The functions from libsystemd, or none when it is missing or lacks one.
std::optional<SdBus> loadSdBus() {
  void* library = dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  SdBus bus{};
  if (resolve(library, "sd_bus_open_user", bus.openUser) && resolve(library, "sd_bus_close_unref", bus.closeUnref) &&
      resolve(library, "sd_bus_process", bus.process) && resolve(library, "sd_bus_wait", bus.wait) &&
      resolve(library, "sd_bus_emit_signal", bus.emitSignal) &&
      resolve(library, "sd_bus_get_n_queued_write", bus.queuedWrites) &&
      resolve(library, "sd_bus_call_method_async", bus.callMethodAsync))
    return bus;
  return std::nullopt;
}

// The functions, or none while there is no session bus to reach (looked for again at the
// next call: a long-running caller may see one appear) or when libsystemd cannot be used.
// Once loaded, the library stays for the rest of the process.
const SdBus* sdBus() {
  static std::mutex mutex;
  static std::optional<SdBus> loaded;
  static bool unusable = false;
  std::lock_guard lock(mutex);
  if (!loaded && !unusable && sessionBusMayExist()) {
    loaded = loadSdBus();
    unusable = !loaded;
  }
  return loaded ? &*loaded : nullptr;
}

// How long the bus may take, from connecting to the last answer. sd_bus_flush() and
// sd_bus_call() would wait for the connection's set-up without a bound of our own.
constexpr auto busTimeout = std::chrono::seconds(2);

struct CloseBus {
  void operator()(sd_bus* bus) const { sdBus()->closeUnref(bus); }
};
using Bus = std::unique_ptr<sd_bus, CloseBus>;

Bus openSessionBus() {
  const SdBus* functions = sdBus();
  if (functions == nullptr) return nullptr;
  sd_bus* bus = nullptr;
  if (functions->openUser(&bus) < 0) return nullptr;
  return Bus(bus);
}

// Runs the connection until `finished` answers true, the connection fails or the time is up.
template <typename Finished>
void runUntil(sd_bus* bus, Finished finished) {
  const auto deadline = std::chrono::steady_clock::now() + busTimeout;
  while (!finished()) {
    int processed = sdBus()->process(bus, nullptr);
    if (processed < 0) return;
    if (processed > 0) continue;
    auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    if (sdBus()->wait(bus, static_cast<std::uint64_t>(left.count())) < 0) return;
  }
}

}  // namespace

void emitSignal(const std::string& path, const std::string& interface, const std::string& member,
                const std::string& argument) {
  Bus bus = openSessionBus();
  if (!bus) return;
  if (sdBus()->emitSignal(bus.get(), path.c_str(), interface.c_str(), member.c_str(), "s", argument.c_str()) < 0)
    return;
  runUntil(bus.get(), [&] {
    std::uint64_t queued = 0;
    return sdBus()->queuedWrites(bus.get(), &queued) < 0 || queued == 0;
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
  if (sdBus()->callMethodAsync(bus.get(), nullptr, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "StartServiceByName", onReply, &answered, "su", name.c_str(),
                               std::uint32_t{0}) < 0)
    return;
  runUntil(bus.get(), [&] { return answered; });
}

}  // namespace quiv::platform::SessionBus
