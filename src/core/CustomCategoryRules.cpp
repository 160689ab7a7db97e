/*
 * Validates custom category names and converts between a category's UUID and its prefixed raw
 * string. A proposed name has its white space collapsed, then goes through the empty, length and
 * duplicate checks in that order. The first check to fail throws a CustomCategoryError, whose
 * description comes from the text catalog.
 */
#include "quiv/CustomCategoryRules.hpp"

#include <array>

#include "core/Unicode.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {

std::string CustomCategoryError::errorDescription() const {
  switch (kind_) {
    case Kind::empty: return QuivStrings::text(texts::categoryNameEmpty);
    case Kind::tooLong: return QuivStrings::text(texts::categoryNameTooLong);
    case Kind::duplicate: return QuivStrings::text(texts::categoryNameDuplicate);
    case Kind::missing: return QuivStrings::text(texts::categoryMissing);
  }
  return {};
}

namespace CustomCategoryRules {
namespace {

// The built-in categories' Chinese titles and English names, whatever the language shown.
constexpr std::array<std::string_view, 8> reservedNames = {
    texts::categoryInbox, texts::categoryWork, texts::categoryLife, texts::categoryLearning,
    "Inbox",              "Work",              "Life",              "Learning",
};

}  // namespace

std::string rawValue(const UUID& id) { return std::string(rawPrefix) + id.uuidString(); }

// Gives nothing both for a raw value without the prefix and for one whose remainder does not parse
// as a UUID.
std::optional<UUID> id(std::string_view raw) {
  if (!raw.starts_with(rawPrefix)) return std::nullopt;
  return UUID::parse(raw.substr(rawPrefix.size()));
}

// Returns the collapsed name, which is the form to store. When renaming, leave the category's own
// current name out of `existing`, or keeping it throws duplicate.
std::string name(std::string_view proposed, const std::vector<std::string>& existing) {
  std::string normalized = unicode::collapseWhiteSpace(proposed);
  if (normalized.empty()) throw CustomCategoryError::empty();
  if (unicode::hasMoreGraphemesThan(normalized, maximumNameLength)) throw CustomCategoryError::tooLong();

  // Both sides are folded before comparing, so "work" collides with the reserved "Work".
  const std::string folded = unicode::foldedCaseAndDiacritics(normalized);
  auto taken = [&](std::string_view candidate) {
    return unicode::canonicallyEquivalent(unicode::foldedCaseAndDiacritics(candidate), folded);
  };
  for (auto reserved : reservedNames) {
    if (taken(reserved)) throw CustomCategoryError::duplicate();
  }
  for (const auto& other : existing) {
    if (taken(other)) throw CustomCategoryError::duplicate();
  }
  return normalized;
}

}  // namespace CustomCategoryRules
}  // namespace quiv
