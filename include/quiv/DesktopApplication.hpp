// DesktopApplication: the names by which quivctl and the desktop application find and
// wake each other, and the wake-up call itself. Both names start with the product's
// reverse-DNS prefix, a build setting (QUIV_PRODUCT_PREFIX, "app.quiv" by default).
//
//   quiv::PrivateAtomicFile::write(encoded, request);
//   quiv::postCommandsChangedNotification();   // "look at the requests directory"
#pragma once

#include <string>
#include <string_view>

#include "quiv/BuildSettings.hpp"

namespace quiv {

// The desktop application's bundle identifier ("app.quiv.desktop"); on Linux also the
// session-bus name that the application owns and under which the bus can start it.
inline const std::string DesktopBundleIdentifier = std::string(build::productPrefix) + ".desktop";

// The name of the wake-up notification ("app.quiv.commands.changed").
inline const std::string CommandsChangedNotification = std::string(build::productPrefix) + ".commands.changed";

// The file in the support directory on which the running desktop application holds an
// exclusive flock(2) while it answers commands: quivctl starts the application only when
// no process holds it.
inline constexpr std::string_view DesktopApplicationLockFileName = "Agent.lock";

// Posts CommandsChangedNotification, with no sender and no user information. On Linux it
// is a broadcast signal on the session bus: object path "/app/quiv/commands", interface
// "app.quiv.commands", member "changed", one string argument "app.quiv.commands.changed"
// (for the default prefix). With no session bus it does nothing. Never fails.
void postCommandsChangedNotification();

}  // namespace quiv
