#include "quiv/ClipboardPayload.hpp"

#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"
#include "core/Unicode.hpp"

#include <span>

namespace quiv {
namespace {

constexpr std::string_view dataVersion = "quiv-clipboard-v1";

// The header and the payload in one buffer: reserved once, the payload appended once.
ByteBuffer taggedData(ClipboardKind kind, std::span<const std::uint8_t> payload) {
  auto tag = rawValue(kind);
  ByteBuffer data;
  data.reserve(dataVersion.size() + 1 + tag.size() + 1 + payload.size());
  for (std::string_view part : {dataVersion, tag}) {
    data.insert(data.end(), part.begin(), part.end());
    data.insert(data.end(), std::uint8_t{0x00});
  }
  data.insert(data.end(), payload.begin(), payload.end());
  return data;
}

}  // namespace

std::string_view rawValue(ClipboardKind kind) { return kind == ClipboardKind::text ? "text" : "image"; }

std::optional<ClipboardKind> clipboardKindFromRawValue(std::string_view text) {
  if (text == "text") return ClipboardKind::text;
  if (text == "image") return ClipboardKind::image;
  return std::nullopt;
}

std::string ClipboardPayloadError::errorDescription() const {
  switch (code_) {
    case emptyText: return QuivStrings::text(texts::clipEmptyText);
    case missingImage: return QuivStrings::text(texts::clipMissingImage);
    case textTooLarge: return QuivStrings::text(texts::clipTextTooLarge);
    case imageTooLarge: return QuivStrings::text(texts::clipImageTooLarge);
  }
  return {};
}

const char* ClipboardPayloadError::what() const noexcept {
  switch (code_) {
    case emptyText: return "ClipboardPayloadError.emptyText";
    case missingImage: return "ClipboardPayloadError.missingImage";
    case textTooLarge: return "ClipboardPayloadError.textTooLarge";
    case imageTooLarge: return "ClipboardPayloadError.imageTooLarge";
  }
  return "ClipboardPayloadError";
}

namespace ClipboardPayloadRules {

ByteBuffer deduplicationData(const CapturedClip& clip) {
  if (clip.kind() == ClipboardKind::image) {
    const auto& image = clip.imageData();
    if (!image || image->empty()) throw ClipboardPayloadError(ClipboardPayloadError::missingImage);
    if (static_cast<std::int64_t>(image->size()) > maximumImageBytes) {
      throw ClipboardPayloadError(ClipboardPayloadError::imageTooLarge);
    }
    return taggedData(ClipboardKind::image, *image);
  }

  const auto& text = clip.text();
  if (!text || unicode::trimWhiteSpaceAndNewlines(*text).empty()) {
    throw ClipboardPayloadError(ClipboardPayloadError::emptyText);
  }
  if (static_cast<std::int64_t>(text->size()) > maximumTextBytes) {
    throw ClipboardPayloadError(ClipboardPayloadError::textTooLarge);
  }
  // The text's own UTF-8 bytes, viewed in place.
  return taggedData(ClipboardKind::text,
                    std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
}

}  // namespace ClipboardPayloadRules
}  // namespace quiv
