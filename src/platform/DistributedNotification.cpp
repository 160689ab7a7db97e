/*
 * Derives a signal's path, interface and member by slicing one dotted name, then hands them to
 * SessionBus with the untouched name as the argument.
 */
#include "platform/DistributedNotification.hpp"

#include <algorithm>
#include <utility>

#include "platform/SessionBus.hpp"

namespace quiv::platform {

NotificationSignal notificationSignal(std::string_view name) {
  const auto lastDot = name.rfind('.');
  std::string interface(name.substr(0, lastDot));
  // Copied while interface keeps its dots; only the path takes slashes.
  std::string path = "/" + interface;
  std::ranges::replace(path, '.', '/');
  return {std::move(path), std::move(interface), std::string(name.substr(lastDot + 1))};
}

void postDistributedNotification(std::string_view name) {
  const auto signal = notificationSignal(name);
  SessionBus::emitSignal(signal.path, signal.interface, signal.member, std::string(name));
}

}  // namespace quiv::platform
