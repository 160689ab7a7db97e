#include "focus/DesktopNotifications.hpp"

#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>

#include "desktop/DesktopTexts.hpp"
#include "focus/FocusTexts.hpp"
#include "quiv/QuivStrings.hpp"

namespace quiv::focus {

DesktopNotifications::DesktopNotifications(sd_bus* connection) : bus_(connection ? sd_bus_ref(connection) : nullptr) {}

DesktopNotifications::~DesktopNotifications() { sd_bus_unref(bus_); }

void DesktopNotifications::announce(const FocusPhaseFinished& finished, FocusPhase next) {
  if (!bus_) return;
  const std::string application = QuivStrings::text(desktop::texts::productName);
  const std::string summary = QuivStrings::format(texts::phaseFinished, {title(finished.phase())});
  const std::string body = QuivStrings::format(texts::nextPhase, {title(next)});
  // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
  // a fresh notification, no actions, the server's own timeout. The reply is not waited for.
  sd_bus_call_method_async(bus_, nullptr, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                           "org.freedesktop.Notifications", "Notify", nullptr, nullptr, "susssasa{sv}i",
                           application.c_str(), std::uint32_t{0}, "", summary.c_str(), body.c_str(), 0, 0,
                           std::int32_t{-1});
}

}  // namespace quiv::focus
