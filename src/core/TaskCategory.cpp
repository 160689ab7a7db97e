/*
 * Ties each category to its raw text, title key and symbol through one table, which the search
 * from raw text back to category also reads.
 */
#include "quiv/TaskCategory.hpp"

#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {
namespace {

struct Names {
  std::string_view raw, titleKey, symbol;
};

const Names& names(TaskCategory category) {
  static constexpr Names table[] = {
      {"inbox", texts::categoryInbox, "tray"},
      {"work", texts::categoryWork, "briefcase"},
      {"life", texts::categoryLife, "house"},
      {"learning", texts::categoryLearning, "book.closed"},
  };
  // The enumerator's value is the row number, so the rows must follow the enumerators' order.
  return table[static_cast<std::size_t>(category)];
}

}  // namespace

std::string_view rawValue(TaskCategory category) { return names(category).raw; }

std::string_view id(TaskCategory category) { return rawValue(category); }

std::string title(TaskCategory category) { return QuivStrings::text(names(category).titleKey); }

std::string_view symbolName(TaskCategory category) { return names(category).symbol; }

template <>
std::optional<TaskCategory> fromRawValue<TaskCategory>(std::string_view raw) {
  for (auto category : allTaskCategories) {
    // The match is exact, so "Work" finds nothing.
    if (rawValue(category) == raw) return category;
  }
  return std::nullopt;
}

}  // namespace quiv
