// FocusReport: the focus timer's state as the outside sees it, for the D-Bus interface
// (an a{sv} dictionary) and `Quiv focus` (a JSON object), with the fields in this order:
//
//   phase, status          raw values ("focus", "running")
//   totalSeconds           the current phase's planned length
//   remainingSeconds       left at the report's instant, rounded up
//   completedCycles        focus phases finished so far
//   taskID                 the selected task (absent: none)
//   sessionTaskID          the task the running or paused phase counts for (absent: none)
//   deadline               when the running phase ends, seconds since 1970 (running only)
//   todayFocusSeconds, todayFocusMinutes, todayCompletedSessions   today's statistics
//
//   auto report = focus::FocusReport::of(service);
//   std::string json = report.encodedJSON();
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace quiv::focus {

class FocusService;

struct FocusReport {
  using Value = std::variant<std::string, std::int64_t, double>;
  std::vector<std::pair<std::string, Value>> fields;

  static FocusReport of(FocusService& service);

  // A pretty-printed JSON object, keys in field order, followed by no line break.
  [[nodiscard]] std::string encodedJSON() const;
  [[nodiscard]] const Value* find(const std::string& key) const;
};

}  // namespace quiv::focus
