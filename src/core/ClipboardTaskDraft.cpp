#include "quiv/ClipboardTaskDraft.hpp"

#include "core/Unicode.hpp"

#include <cstddef>
#include <vector>

namespace quiv {
namespace {

// True when the character's first code point breaks a line: U+000A to U+000D, U+0085,
// U+2028 or U+2029, compared as their UTF-8 bytes. A carriage return and line feed form
// one character.
bool isLineBreakCharacter(std::string_view cluster) {
  if (cluster.empty()) return false;
  if (cluster[0] >= '\n' && cluster[0] <= '\r') return true;
  return cluster.starts_with("\u0085") || cluster.starts_with("\u2028") || cluster.starts_with("\u2029");
}

// The first line, between line breaks, with a character that is not white space.
std::optional<std::string_view> firstVisibleLine(std::string_view text,
                                                 const std::vector<std::string_view>& clusters) {
  std::size_t lineStart = 0;
  bool visible = false;
  for (auto cluster : clusters) {
    std::size_t offset = static_cast<std::size_t>(cluster.data() - text.data());
    if (isLineBreakCharacter(cluster)) {
      if (visible) return text.substr(lineStart, offset - lineStart);
      lineStart = offset + cluster.size();
      continue;
    }
    visible = visible || !unicode::isWhiteSpaceCharacter(cluster);
  }
  if (visible) return text.substr(lineStart);
  return std::nullopt;
}

}  // namespace

std::optional<ClipboardTaskDraft> ClipboardTaskDraft::fromText(std::string_view input) {
  // Read ill-formed UTF-8 as U+FFFD here too, so that title and note agree.
  const std::string text = unicode::wellFormed(input);
  auto clusters = unicode::graphemeClusters(text);
  auto line = firstVisibleLine(text, clusters);
  if (!line) return std::nullopt;

  std::string joined = unicode::collapseWhiteSpace(*line);
  std::string_view title = unicode::graphemePrefix(joined, maximumTitleLength);

  bool noteWasTruncated = clusters.size() > static_cast<std::size_t>(maximumNoteLength);
  std::string_view note = text;
  if (noteWasTruncated) {
    const auto& last = clusters[maximumNoteLength - 1];
    note = note.substr(0, static_cast<std::size_t>(last.data() - text.data()) + last.size());
  }
  return ClipboardTaskDraft({.title = std::string(title),
                             .note = std::string(note),
                             .titleWasTruncated = title.size() < joined.size(),
                             .noteWasTruncated = noteWasTruncated});
}

}  // namespace quiv
