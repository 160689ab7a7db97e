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

template <>
std::optional<ClipboardKind> fromRawValue<ClipboardKind>(std::string_view raw) {
  if (raw == "text") return ClipboardKind::text;
  if (raw == "image") return ClipboardKind::image;
  return std::nullopt;
}

std::string ClipboardPayloadError::errorDescription() const {
  switch (kind_) {
    case Kind::emptyText: return QuivStrings::text(texts::clipEmptyText);
    case Kind::missingImage: return QuivStrings::text(texts::clipMissingImage);
    case Kind::textTooLarge: return QuivStrings::text(texts::clipTextTooLarge);
    case Kind::imageTooLarge: return QuivStrings::text(texts::clipImageTooLarge);
  }
  return {};
}

namespace ClipboardPayloadRules {

ByteBuffer deduplicationData(const CapturedClip& clip) {
  std::optional<std::span<const std::uint8_t>> image;
  if (clip.imageData()) image = std::span<const std::uint8_t>(*clip.imageData());
  return deduplicationData(clip.kind(), clip.text(), image);
}

ByteBuffer deduplicationData(ClipboardKind kind, std::optional<std::string_view> text,
                             std::optional<std::span<const std::uint8_t>> imageData) {
  if (kind == ClipboardKind::image) {
    if (!imageData || imageData->empty()) throw ClipboardPayloadError::missingImage();
    if (static_cast<std::int64_t>(imageData->size()) > maximumImageBytes) {
      throw ClipboardPayloadError::imageTooLarge();
    }
    return taggedData(ClipboardKind::image, *imageData);
  }

  if (!text || unicode::trimWhiteSpaceAndNewlines(*text).empty()) {
    throw ClipboardPayloadError::emptyText();
  }
  if (static_cast<std::int64_t>(text->size()) > maximumTextBytes) {
    throw ClipboardPayloadError::textTooLarge();
  }
  // The text's own UTF-8 bytes, viewed in place.
  return taggedData(ClipboardKind::text,
                    std::span(reinterpret_cast<const std::uint8_t*>(text->data()), text->size()));
}

}  // namespace ClipboardPayloadRules
}  // namespace quiv
