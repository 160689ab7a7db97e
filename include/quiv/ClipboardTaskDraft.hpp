// ClipboardTaskDraft: a new to-do task prefilled from clipboard text. The title is the
// first line with visible content, its white space collapsed; the note is the whole
// text. Both are cut to fixed lengths in user-perceived characters, and the draft says
// whether a cut happened.
//
//   auto draft = quiv::ClipboardTaskDraft::fromText("\n  Call   Anna \nabout the trip");
//   // draft->title() == "Call Anna", draft->note() == the whole text, no truncation
//   quiv::ClipboardTaskDraft::fromText(" \t\n");   // std::nullopt: nothing visible
#pragma once

#include "quiv/Config.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quiv {

class QUIV_EXPORT ClipboardTaskDraft {
 public:
  static constexpr std::int64_t maximumTitleLength = 160;
  static constexpr std::int64_t maximumNoteLength = 4000;

  // The draft for text; nothing when no line has a character other than white space.
  static std::optional<ClipboardTaskDraft> fromText(std::string_view text);

  [[nodiscard]] const std::string& title() const { return fields_.title; }
  [[nodiscard]] const std::string& note() const { return fields_.note; }
  [[nodiscard]] bool titleWasTruncated() const { return fields_.titleWasTruncated; }
  [[nodiscard]] bool noteWasTruncated() const { return fields_.noteWasTruncated; }

  friend bool operator==(const ClipboardTaskDraft&, const ClipboardTaskDraft&) = default;

 private:
  // Named fields: title and note, or the two flags, cannot trade places.
  struct Fields {
    std::string title;
    std::string note;
    bool titleWasTruncated;
    bool noteWasTruncated;

    friend bool operator==(const Fields&, const Fields&) = default;
  };
  explicit ClipboardTaskDraft(Fields fields) : fields_(std::move(fields)) {}

  Fields fields_;
};

}  // namespace quiv
