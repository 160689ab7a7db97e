/*
 * Turns the focus service's current state into an ordered list of named values, from which the
 * JSON text and lookups by name are made. Optional fields without a value are left out rather than
 * written as null, so a reader has to check for their presence.
 */
#include "focus/FocusReport.hpp"

#include <nlohmann/json.hpp>

#include "focus/FocusService.hpp"

namespace quiv::focus {

FocusReport FocusReport::of(FocusService& service) {
  const auto& engine = service.engine();
  const auto now = service.now();
  FocusReport report;
  auto add = [&](std::string key, Value value) { report.fields.emplace_back(std::move(key), std::move(value)); };
  add("phase", std::string(rawValue(engine.phase())));
  add("status", std::string(rawValue(engine.status())));
  add("totalSeconds", engine.totalSeconds());
  add("remainingSeconds", engine.remainingSeconds(now));
  add("completedCycles", engine.completedCycles());
  if (engine.taskID()) add("taskID", engine.taskID()->uuidString());
  if (auto session = service.sessionTaskID()) add("sessionTaskID", session->uuidString());
  if (engine.status() == FocusStatus::running && engine.deadline())
    add("deadline", engine.deadline()->secondsSince1970());
  auto today = service.today();
  add("todayFocusSeconds", today.seconds());
  add("todayFocusMinutes", today.minutes());
  add("todayCompletedSessions", today.completedSessions());
  return report;
}

std::string FocusReport::encodedJSON() const {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  // visit hands over the held type, so numbers stay JSON numbers and are not quoted.
  for (const auto& [key, value] : fields) std::visit([&](const auto& held) { object[key] = held; }, value);
  return object.dump(2);
}

const FocusReport::Value* FocusReport::find(const std::string& key) const {
  // The pointer leads into fields and may dangle once that vector changes.
  for (const auto& [name, value] : fields)
    if (name == key) return &value;
  return nullptr;
}

}  // namespace quiv::focus
