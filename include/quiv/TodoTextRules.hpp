// TodoTextRules: what a task's title and note may be. A title is one line without
// surrounding or repeated white space, of at most 280 characters; a note is free text of
// at most 10000 characters. Characters are user-perceived characters (grapheme clusters).
//
//   std::string title = quiv::TodoTextRules::title("  Buy\n milk ");   // "Buy milk"
//   try { quiv::TodoTextRules::note(longNote); }
//   catch (const quiv::TodoTextError& error) {
//     error.kind();    // TodoTextError::Kind::noteTooLong
//     error.limit();   // 10000
//   }
#pragma once

#include "quiv/Config.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "quiv/Error.hpp"

namespace quiv {

class QUIV_EXPORT TodoTextError : public QuivError {
 public:
  enum class Kind { titleTooLong, noteTooLong, emptyTitle };

  static TodoTextError titleTooLong(std::int64_t limit) { return {Kind::titleTooLong, limit}; }
  static TodoTextError noteTooLong(std::int64_t limit) { return {Kind::noteTooLong, limit}; }
  static TodoTextError emptyTitle() { return {Kind::emptyTitle, 0}; }

  [[nodiscard]] Kind kind() const { return kind_; }
  // The limit that was exceeded (never the rejected text's length); 0 for emptyTitle.
  [[nodiscard]] std::int64_t limit() const { return limit_; }

  [[nodiscard]] std::string errorDescription() const override;
  [[nodiscard]] const char* family() const noexcept override { return "TodoTextError"; }

  friend bool operator==(const TodoTextError& a, const TodoTextError& b) {
    return a.kind_ == b.kind_ && a.limit_ == b.limit_;
  }

 private:
  TodoTextError(Kind kind, std::int64_t limit) : kind_(kind), limit_(limit) {}

  Kind kind_;
  std::int64_t limit_;
};

namespace TodoTextRules {

inline constexpr std::size_t maximumTitleLength = 280;
inline constexpr std::size_t maximumNoteLength = 10000;

// Splits at white space, drops the empty pieces and joins them with single spaces.
// Throws TodoTextError::emptyTitle() when nothing is left, titleTooLong(280) when more
// than 280 characters are.
QUIV_EXPORT std::string title(std::string_view text);

// The note unchanged (not trimmed); throws TodoTextError::noteTooLong(10000) when it has
// more than 10000 characters.
QUIV_EXPORT std::string note(std::string_view text);

}  // namespace TodoTextRules
}  // namespace quiv
