// DesktopNotifications: announces each finished focus phase through the desktop's
// notification server (org.freedesktop.Notifications on the session bus): the finished
// phase's localized title as the summary ("专注结束", "Focus finished"), the phase that
// comes next in the body ("下一阶段：短休息", "Next: Short Break").
//
//   focus::DesktopNotifications notifications(agent->bus().connection());   // may be null
//   notifications.announce(finished, engine.phase());
//
// The call is sent without waiting for the answer, on the application's own connection
// (whose owner processes it). Without a bus or a server, nothing shows and nothing fails.
#pragma once

#include "focus/FocusService.hpp"

struct sd_bus;

namespace quiv::focus {

class DesktopNotifications : public FocusAnnouncer {
 public:
  // Keeps a reference to the connection; null means no bus.
  explicit DesktopNotifications(sd_bus* connection);
  ~DesktopNotifications() override;
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  void announce(const FocusPhaseFinished& finished, FocusPhase next) override;

 private:
  sd_bus* bus_;
};

}  // namespace quiv::focus
