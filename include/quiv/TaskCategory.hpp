// TaskCategory: the four built-in task categories, the same for every user. Files and
// the command protocol carry a category as its raw value; a user-defined category is
// written "custom:" plus its UUID instead (CustomCategoryRules.hpp).
//
//   auto category = quiv::fromRawValue<quiv::TaskCategory>("work");   // TaskCategory::work
//   quiv::fromRawValue<quiv::TaskCategory>("Work");                    // std::nullopt
//   quiv::rawValue(quiv::TaskCategory::life);                          // "life"
//   quiv::title(quiv::TaskCategory::life);                             // "生活", or "Life" in English
#pragma once

#include "quiv/Config.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "quiv/RawValue.hpp"

namespace quiv {

enum class TaskCategory { inbox, work, life, learning };

// Every category, in display order.
inline constexpr std::array allTaskCategories = {TaskCategory::inbox, TaskCategory::work, TaskCategory::life,
                                                 TaskCategory::learning};

// The stable name in files and on the wire: "inbox", "work", "life", "learning".
QUIV_EXPORT std::string_view rawValue(TaskCategory category);

// The identity in lists: the raw value.
QUIV_EXPORT std::string_view id(TaskCategory category);

// The localized display name.
QUIV_EXPORT std::string title(TaskCategory category);

// The name of the icon the desktop application shows: "tray", "briefcase", "house", "book.closed".
QUIV_EXPORT std::string_view symbolName(TaskCategory category);

// The category whose raw value is exactly `raw` (case-sensitive), if any.
template <>
QUIV_EXPORT std::optional<TaskCategory> fromRawValue<TaskCategory>(std::string_view raw);

}  // namespace quiv
