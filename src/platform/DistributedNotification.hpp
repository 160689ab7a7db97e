// DistributedNotification: the Linux stand-in for the macOS distributed notification
// center, a broadcast D-Bus signal on the session bus that carries the notification's
// name. A reverse-DNS name "a.b.c.d" becomes the signal with object path "/a/b/c",
// interface "a.b.c", member "d" and one string argument, the full name.
//
//   quiv::platform::postDistributedNotification("app.quiv.commands.changed");
//   // a listener matches "type='signal',interface='app.quiv.commands',member='changed'"
#pragma once

#include <string>
#include <string_view>

namespace quiv::platform {

struct NotificationSignal {
  std::string path;
  std::string interface;
  std::string member;
};

// The signal that carries the notification `name` (at least two dot-separated labels).
NotificationSignal notificationSignal(std::string_view name);

// Broadcasts that signal; does nothing when there is no session bus. Never fails.
void postDistributedNotification(std::string_view name);

}  // namespace quiv::platform
