// quiv_test_notification_server: a desktop notification server reduced to what the focus
// timer's tests need. It owns org.freedesktop.Notifications on the session bus (from
// DBUS_SESSION_BUS_ADDRESS), answers Notify with a fresh id, and writes each notification
// as one JSON line to FILE: {"appName": …, "summary": …, "body": …}.
//
//   quiv_test_notification_server FILE
//
// It prints "ready" on standard output once the name is its own, and runs until killed or
// until the bus goes away.
#include <systemd/sd-bus.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

std::ofstream* output = nullptr;
std::uint32_t lastID = 0;

int onNotify(sd_bus_message* call, void*, sd_bus_error*) {
  const char* appName = nullptr;
  std::uint32_t replaces = 0;
  const char* icon = nullptr;
  const char* summary = nullptr;
  const char* body = nullptr;
  int result = sd_bus_message_read(call, "susss", &appName, &replaces, &icon, &summary, &body);
  if (result < 0) return result;
  nlohmann::ordered_json line = {{"appName", appName}, {"summary", summary}, {"body", body}};
  *output << line.dump() << '\n' << std::flush;
  return sd_bus_reply_method_return(call, "u", ++lastID);
}

int onCapabilities(sd_bus_message* call, void*, sd_bus_error*) {
  return sd_bus_reply_method_return(call, "as", 1, "body");
}

const sd_bus_vtable notifications[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", onNotify, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("GetCapabilities", "", "as", onCapabilities, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_VTABLE_END};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: quiv_test_notification_server FILE\n", stderr);
    return 2;
  }
  std::ofstream file(argv[1], std::ios::app);
  output = &file;
  sd_bus* bus = nullptr;
  if (sd_bus_open_user(&bus) < 0) return 1;
  if (sd_bus_add_object_vtable(bus, nullptr, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                               notifications, nullptr) < 0)
    return 1;
  if (sd_bus_request_name(bus, "org.freedesktop.Notifications", 0) < 0) return 1;
  std::puts("ready");
  std::fflush(stdout);
  for (;;) {
    int processed = sd_bus_process(bus, nullptr);
    if (processed < 0) return 0;
    if (processed > 0) continue;
    if (sd_bus_wait(bus, UINT64_MAX) < 0) return 0;
  }
}
