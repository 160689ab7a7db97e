// SessionBus: the two things the product asks of the user's D-Bus session bus. Both are
// silent: with no session bus (neither DBUS_SESSION_BUS_ADDRESS nor a socket at
// $XDG_RUNTIME_DIR/bus) or any failure they do nothing, and neither waits longer than
// a short, fixed time for the bus.
//
//   using namespace quiv::platform;
//   SessionBus::emitSignal("/app/quiv/commands", "app.quiv.commands", "changed", "app.quiv.commands.changed");
//   quiv::platform::SessionBus::startServiceByName("app.quiv.desktop");
#pragma once

#include <string>

namespace quiv::platform::SessionBus {

// Broadcasts a signal (no destination) with one string argument, and returns once it
// has been handed to the bus.
void emitSignal(const std::string& path, const std::string& interface, const std::string& member,
                const std::string& argument);

// Asks the bus to activate the service that owns `name` (org.freedesktop.DBus.
// StartServiceByName, flags 0) and waits for the answer.
void startServiceByName(const std::string& name);

}  // namespace quiv::platform::SessionBus
