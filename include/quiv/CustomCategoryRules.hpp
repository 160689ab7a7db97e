// CustomCategoryRules: user-defined task categories. Each is identified by a UUID, stored
// as the raw text "custom:" plus the UUID's upper-case text, and carries a display name
// that must not be empty, longer than 40 characters, or equal (ignoring case and accents)
// to a built-in category's Chinese or English name or to another user-defined name.
//
//   auto raw = quiv::CustomCategoryRules::rawValue(id);     // "custom:3F2504E0-…"
//   auto same = quiv::CustomCategoryRules::id(raw);         // id
//   auto name = quiv::CustomCategoryRules::name("  Side\tproject\n", {"Reading"});   // "Side project"
//   quiv::CustomCategoryRules::name("Café", {"cafe"});      // throws CustomCategoryError::duplicate()
#pragma once

#include "quiv/Config.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quiv/Error.hpp"
#include "quiv/UUID.hpp"

namespace quiv {

class QUIV_EXPORT CustomCategoryError : public QuivError {
 public:
  enum class Kind {
    empty,      // nothing is left of the proposed name after normalization
    tooLong,    // the normalized name has more than 40 characters
    duplicate,  // the name equals a reserved or an existing name
    missing,    // a user-defined category that a task or a choice refers to does not exist
  };

  static CustomCategoryError empty() { return CustomCategoryError(Kind::empty); }
  static CustomCategoryError tooLong() { return CustomCategoryError(Kind::tooLong); }
  static CustomCategoryError duplicate() { return CustomCategoryError(Kind::duplicate); }
  static CustomCategoryError missing() { return CustomCategoryError(Kind::missing); }

  [[nodiscard]] Kind kind() const { return kind_; }

  [[nodiscard]] std::string errorDescription() const override;
  [[nodiscard]] const char* family() const noexcept override { return "CustomCategoryError"; }

  friend bool operator==(const CustomCategoryError& a, const CustomCategoryError& b) { return a.kind_ == b.kind_; }

 private:
  explicit CustomCategoryError(Kind kind) : kind_(kind) {}

  Kind kind_;
};

namespace CustomCategoryRules {

inline constexpr std::size_t maximumNameLength = 40;
inline constexpr std::string_view rawPrefix = "custom:";

// "custom:" followed by the UUID's canonical upper-case text.
QUIV_EXPORT std::string rawValue(const UUID& id);

// The UUID of a user-defined category's raw text ("custom:" exactly, then a UUID in either
// case and nothing else); nothing for any other text.
QUIV_EXPORT std::optional<UUID> id(std::string_view raw);

// The proposed name normalized like a task title. Throws CustomCategoryError::empty(),
// tooLong() or duplicate(); `existing` are the display names already taken, compared as
// they are.
QUIV_EXPORT std::string name(std::string_view proposed, const std::vector<std::string>& existing);

}  // namespace CustomCategoryRules
}  // namespace quiv
