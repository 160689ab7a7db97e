// FocusBusInterface: the focus timer on the application's session-bus connection, for
// control without the window (`Quiv focus`, scripts, other programs). Interface
// "<prefix>.desktop.Focus" at "/<prefix as path>/desktop/Focus" (app.quiv.desktop.Focus
// at /app/quiv/desktop/Focus by default), described by the introspection file installed
// under share/dbus-1/interfaces:
//
//   Start(s taskID) -> a{sv}    starts (or resumes) a phase; "" for the selected task
//   Pause() -> a{sv}, Resume() -> a{sv}, Reset() -> a{sv}
//   SkipTo(s phase) -> a{sv}    idle in "focus", "shortBreak" or "longBreak"
//   Status() -> a{sv}
//   signal Changed(a{sv})       after every change of the timer
//
// Every answer is the FocusReport after the call. A malformed task ID or phase is refused
// with org.freedesktop.DBus.Error.InvalidArgs, a task the store does not have with
// "<interface>.UnknownTask"; both change nothing.
//
//   focus::FocusBusInterface control(agent->bus().connection(), service,
//                                    [&](const UUID& id) { return taskStore.task(id).has_value(); });
#pragma once

#include <systemd/sd-bus.h>

#include <functional>
#include <string>

#include "focus/FocusReport.hpp"
#include "focus/FocusService.hpp"

namespace quiv::focus {

const std::string& focusInterfaceName();
const std::string& focusObjectPath();

// The report as an a{sv} argument, and read back from one (the reader's error code when it
// does not read).
int appendReport(sd_bus_message* message, const FocusReport& report);
int readReport(sd_bus_message* message, FocusReport& report);

class FocusBusInterface {
 public:
  // Serves on `connection` (null: nothing is served); `knowsTask` checks a task to start.
  FocusBusInterface(sd_bus* connection, FocusService& service, std::function<bool(const UUID&)> knowsTask);
  ~FocusBusInterface();
  FocusBusInterface(const FocusBusInterface&) = delete;
  FocusBusInterface& operator=(const FocusBusInterface&) = delete;

  [[nodiscard]] bool isServing() const { return object_ != nullptr; }

 private:
  static const sd_bus_vtable* vtable();
  static int onStart(sd_bus_message* call, void* self, sd_bus_error* error);
  static int onPause(sd_bus_message* call, void* self, sd_bus_error* error);
  static int onResume(sd_bus_message* call, void* self, sd_bus_error* error);
  static int onReset(sd_bus_message* call, void* self, sd_bus_error* error);
  static int onSkipTo(sd_bus_message* call, void* self, sd_bus_error* error);
  static int onStatus(sd_bus_message* call, void* self, sd_bus_error* error);
  int reply(sd_bus_message* call);
  void emitChanged();

  sd_bus* bus_;
  FocusService& service_;
  std::function<bool(const UUID&)> knowsTask_;
  sd_bus_slot* object_ = nullptr;
};

}  // namespace quiv::focus
