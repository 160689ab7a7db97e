/*
 * Checks titles and notes against their limits, counted in grapheme clusters, and words the errors
 * thrown.
 */
#include "quiv/TodoTextRules.hpp"

#include "core/Unicode.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {

std::string TodoTextError::errorDescription() const {
  switch (kind_) {
    case Kind::titleTooLong: return QuivStrings::format(texts::titleTooLong, {limit_});
    case Kind::noteTooLong: return QuivStrings::format(texts::noteTooLong, {limit_});
    case Kind::emptyTitle: return QuivStrings::text(texts::emptyTitle);
  }
  return {};
}

namespace TodoTextRules {

std::string title(std::string_view text) {
  // Collapsing comes first, so surplus white space does not count towards the limit and a title of
  // nothing but spaces is reported as empty.
  std::string normalized = unicode::collapseWhiteSpace(text);
  if (normalized.empty()) throw TodoTextError::emptyTitle();
  if (unicode::hasMoreGraphemesThan(normalized, maximumTitleLength)) {
    throw TodoTextError::titleTooLong(static_cast<std::int64_t>(maximumTitleLength));
  }
  return normalized;
}

std::string note(std::string_view text) {
  // A note is measured and returned as written; an empty one passes.
  if (unicode::hasMoreGraphemesThan(text, maximumNoteLength)) {
    throw TodoTextError::noteTooLong(static_cast<std::int64_t>(maximumNoteLength));
  }
  return std::string(text);
}

}  // namespace TodoTextRules
}  // namespace quiv
