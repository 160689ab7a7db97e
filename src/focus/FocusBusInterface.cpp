/*
 * Puts a FocusService on the session bus and translates between its state and D-Bus messages. Each
 * method handler gets the object back through the `self` pointer registered with the vtable,
 * checks its argument if it has one, acts on the service and answers through reply(). Changes of
 * the service travel the other way, through emitChanged(), as a signal. Both directions build a
 * fresh FocusReport and write it with appendReport(); readReport() is its counterpart for clients.
 */
#include "focus/FocusBusInterface.hpp"

#include <systemd/sd-bus.h>

#include <cstring>

#include "quiv/DesktopApplication.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv::focus {
namespace {

// `value` points at the value, or is the text itself for a string.
int appendVariant(sd_bus_message* message, char type, const void* value) {
  // The container's signature is a string, so the single type character needs its terminator.
  const char signature[] = {type, '\0'};
  int result = sd_bus_message_open_container(message, 'v', signature);
  if (result < 0) return result;
  result = sd_bus_message_append_basic(message, type, value);
  if (result < 0) return result;
  return sd_bus_message_close_container(message);
}

}  // namespace

// Built on first use and kept for the life of the program, so c_str() pointers taken from it stay
// valid.
const std::string& focusInterfaceName() {
  static const std::string name = DesktopBundleIdentifier + ".Focus";
  return name;
}

const std::string& focusObjectPath() {
  static const std::string path = [] {
    std::string text = "/" + DesktopBundleIdentifier + "/Focus";
    // Object path elements may hold only letters, digits and underscores. Dots become separators
    // and hyphens underscores: an identifier "my-app.desktop" gives "/my_app/desktop/Focus".
    for (char& c : text)
      if (c == '.' || c == '-') c = c == '.' ? '/' : '_';
    return text;
  }();
  return path;
}

// Containers nest as array, dictionary entry, variant, and must be closed in the reverse order. A
// negative result ends the writing at once and is returned, leaving the message incomplete;
// callers then drop it instead of sending it.
int appendReport(sd_bus_message* message, const FocusReport& report) {
  int result = sd_bus_message_open_container(message, 'a', "{sv}");
  for (const auto& [key, value] : report.fields) {
    if (result < 0) return result;
    result = sd_bus_message_open_container(message, 'e', "sv");
    if (result >= 0) result = sd_bus_message_append_basic(message, 's', key.c_str());
    if (result < 0) return result;
    // get_if gives null for a type the variant does not hold, so at most one of these three lines
    // writes a value.
    if (const auto* text = std::get_if<std::string>(&value)) result = appendVariant(message, 's', text->c_str());
    if (const auto* integer = std::get_if<std::int64_t>(&value)) result = appendVariant(message, 'x', integer);
    if (const auto* real = std::get_if<double>(&value)) result = appendVariant(message, 'd', real);
    if (result >= 0) result = sd_bus_message_close_container(message);
  }
  if (result < 0) return result;
  return sd_bus_message_close_container(message);
}

// Adds fields to those `report` already has, in message order. When reading fails midway, the
// fields read so far stay in it, so the result must be checked before the report is used.
int readReport(sd_bus_message* message, FocusReport& report) {
  int result = sd_bus_message_enter_container(message, 'a', "{sv}");
  if (result < 0) return result;
  // Entering gives a positive number for an entry, 0 at the end of the array and a negative error
  // code, which is told apart from the end after the loop.
  while ((result = sd_bus_message_enter_container(message, 'e', "sv")) > 0) {
    const char* key = nullptr;
    result = sd_bus_message_read_basic(message, 's', &key);
    if (result < 0) return result;
    const char* contents = nullptr;
    // The variant's own signature has to be known before it can be entered; it also selects the
    // branch below.
    result = sd_bus_message_peek_type(message, nullptr, &contents);
    if (result < 0) return result;
    result = sd_bus_message_enter_container(message, 'v', contents);
    if (result < 0) return result;
    if (std::strcmp(contents, "s") == 0) {
      const char* text = nullptr;
      result = sd_bus_message_read_basic(message, 's', &text);
      if (result >= 0) report.fields.emplace_back(key, std::string(text));
    } else if (std::strcmp(contents, "x") == 0) {
      std::int64_t integer = 0;
      result = sd_bus_message_read_basic(message, 'x', &integer);
      if (result >= 0) report.fields.emplace_back(key, integer);
    } else if (std::strcmp(contents, "d") == 0) {
      double real = 0;
      result = sd_bus_message_read_basic(message, 'd', &real);
      if (result >= 0) report.fields.emplace_back(key, real);
    } else {
      result = sd_bus_message_skip(message, contents);  // a newer server's field of another type
    }
    if (result < 0) return result;
    // Leaves the variant first, then the dictionary entry, so the next pass starts at the
    // following entry.
    if ((result = sd_bus_message_exit_container(message)) < 0) return result;
    if ((result = sd_bus_message_exit_container(message)) < 0) return result;
  }
  if (result < 0) return result;
  return sd_bus_message_exit_container(message);
}

FocusBusInterface::FocusBusInterface(sd_bus* connection, FocusService& service,
                                     std::function<bool(const UUID&)> knowsTask)
    : bus_(connection ? sd_bus_ref(connection) : nullptr), service_(service), knowsTask_(std::move(knowsTask)) {
  if (!bus_) return;
  const auto& path = focusObjectPath();
  // `this` becomes the handlers' `self`. If registration fails, the slot stays null, isServing()
  // is false and emitChanged() sends nothing.
  if (sd_bus_add_object_vtable(bus_, &object_, path.c_str(), focusInterfaceName().c_str(), vtable(), this) < 0)
    object_ = nullptr;
  service_.onChange([this] { emitChanged(); });
}

FocusBusInterface::~FocusBusInterface() {
  // Dropping the slot takes the object off the bus, so no handler can be called with this object
  // afterwards. Both calls accept null.
  sd_bus_slot_unref(object_);
  sd_bus_unref(bus_);
}

// Called after the action, so the report shows the state it led to. The message is released on
// success and failure alike, and a negative result returned to sd-bus becomes an error reply to
// the caller.
int FocusBusInterface::reply(sd_bus_message* call) {
  sd_bus_message* answer = nullptr;
  int result = sd_bus_message_new_method_return(call, &answer);
  if (result >= 0) result = appendReport(answer, FocusReport::of(service_));
  // With a null bus, the message goes out on the connection it was created for.
  if (result >= 0) result = sd_bus_send(nullptr, answer, nullptr);
  sd_bus_message_unref(answer);
  return result;
}

void FocusBusInterface::emitChanged() {
  if (!object_) return;
  sd_bus_message* signal = nullptr;
  int result = sd_bus_message_new_signal(bus_, &signal, focusObjectPath().c_str(), focusInterfaceName().c_str(),
                                         "Changed");
  if (result >= 0) result = appendReport(signal, FocusReport::of(service_));
  if (result >= 0) sd_bus_send(bus_, signal, nullptr);
  sd_bus_message_unref(signal);
}

// Both checks come before start(), so a refused call leaves the timer as it was.
// sd_bus_error_set() returns a negative code, which makes sd-bus send the error in place of a
// report.
int FocusBusInterface::onStart(sd_bus_message* call, void* self, sd_bus_error* error) {
  auto& interface = *static_cast<FocusBusInterface*>(self);
  const char* text = nullptr;
  int result = sd_bus_message_read_basic(call, 's', &text);
  if (result < 0) return result;
  std::optional<UUID> task;
  // An empty text leaves `task` unset, and start() receives no task.
  if (*text != '\0') {
    task = UUID::parse(text);
    if (!task)
      return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, ("not a task ID: " + std::string(text)).c_str());
    // Without a knowsTask_ function, any well-formed ID is accepted.
    if (interface.knowsTask_ && !interface.knowsTask_(*task)) {
      const std::string name = focusInterfaceName() + ".UnknownTask";
      return sd_bus_error_set(error, name.c_str(), QuivStrings::text(texts::taskNotFound).c_str());
    }
  }
  interface.service_.start(task);
  return interface.reply(call);
}

int FocusBusInterface::onPause(sd_bus_message* call, void* self, sd_bus_error*) {
  auto& interface = *static_cast<FocusBusInterface*>(self);
  interface.service_.pause();
  return interface.reply(call);
}

int FocusBusInterface::onResume(sd_bus_message* call, void* self, sd_bus_error*) {
  auto& interface = *static_cast<FocusBusInterface*>(self);
  interface.service_.resume();
  return interface.reply(call);
}

int FocusBusInterface::onReset(sd_bus_message* call, void* self, sd_bus_error*) {
  auto& interface = *static_cast<FocusBusInterface*>(self);
  interface.service_.reset();
  return interface.reply(call);
}

int FocusBusInterface::onSkipTo(sd_bus_message* call, void* self, sd_bus_error* error) {
  auto& interface = *static_cast<FocusBusInterface*>(self);
  const char* text = nullptr;
  int result = sd_bus_message_read_basic(call, 's', &text);
  if (result < 0) return result;
  // The text must be the raw value of a FocusPhase; anything else is refused before the service is
  // touched.
  auto phase = fromRawValue<FocusPhase>(text);
  if (!phase) return sd_bus_error_set(error, SD_BUS_ERROR_INVALID_ARGS, ("not a phase: " + std::string(text)).c_str());
  interface.service_.selectPhase(*phase);
  return interface.reply(call);
}

int FocusBusInterface::onStatus(sd_bus_message* call, void* self, sd_bus_error*) {
  return static_cast<FocusBusInterface*>(self)->reply(call);
}

const sd_bus_vtable* FocusBusInterface::vtable() {
  // sd-bus keeps a pointer to the table instead of copying it, so it has to be static. sd-bus
  // compares a call's arguments with the signature given here before it runs the handler, so these
  // signatures must match what the handlers read and what reply() writes.
  static const sd_bus_vtable table[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD_WITH_NAMES("Start", "s", SD_BUS_PARAM(taskID), "a{sv}", SD_BUS_PARAM(status), onStart,
                               SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("Pause", "", "", "a{sv}", SD_BUS_PARAM(status), onPause, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("Resume", "", "", "a{sv}", SD_BUS_PARAM(status), onResume, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("Reset", "", "", "a{sv}", SD_BUS_PARAM(status), onReset, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("SkipTo", "s", SD_BUS_PARAM(phase), "a{sv}", SD_BUS_PARAM(status), onSkipTo,
                               SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD_WITH_NAMES("Status", "", "", "a{sv}", SD_BUS_PARAM(status), onStatus, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_SIGNAL_WITH_NAMES("Changed", "a{sv}", SD_BUS_PARAM(status), 0),
      SD_BUS_VTABLE_END};
  return table;
}

}  // namespace quiv::focus
