// Clipboard payloads: the record of one captured clipboard item (CapturedClip), its kind
// (ClipboardKind), the payload limits, and the byte string that identifies an item's
// content for deduplication, which also validates the payload.
//
//   quiv::CapturedClip clip(quiv::ClipboardKind::text, "abc", std::nullopt, "Notes", std::nullopt,
//                           quiv::PointInTime::now());
//   quiv::ByteBuffer key = quiv::ClipboardPayloadRules::deduplicationData(clip);  // 26 bytes
//   // throws quiv::ClipboardPayloadError (e.g. emptyText) when the payload is unusable
#pragma once

#include "quiv/Config.hpp"

#include "quiv/Error.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/RawValue.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quiv {

// Binary payloads (clipboard images, deduplication data) throughout the library.
using ByteBuffer = std::vector<std::uint8_t>;

enum class ClipboardKind { text, image };

// "text" or "image".
QUIV_EXPORT std::string_view rawValue(ClipboardKind kind);

// The kind whose raw value is exactly raw: "text" or "image".
template <>
QUIV_EXPORT std::optional<ClipboardKind> fromRawValue<ClipboardKind>(std::string_view raw);

// One captured item, immutable once made. Only the payload field that matches `kind`
// counts; the other is ignored.
class QUIV_EXPORT CapturedClip {
 public:
  // Named fields: text and sourceBundleID cannot trade places. A constructor remains
  // because the item is fixed once made.
  struct Fields {
    ClipboardKind kind;
    std::optional<std::string> text = std::nullopt;
    std::optional<ByteBuffer> imageData = std::nullopt;
    std::string sourceName;
    std::optional<std::string> sourceBundleID = std::nullopt;
    PointInTime capturedAt;

    friend bool operator==(const Fields&, const Fields&) = default;
  };
  explicit CapturedClip(Fields fields) : fields_(std::move(fields)) {}

  [[nodiscard]] ClipboardKind kind() const { return fields_.kind; }
  [[nodiscard]] const std::optional<std::string>& text() const { return fields_.text; }
  [[nodiscard]] const std::optional<ByteBuffer>& imageData() const { return fields_.imageData; }
  [[nodiscard]] const std::string& sourceName() const { return fields_.sourceName; }
  [[nodiscard]] const std::optional<std::string>& sourceBundleID() const { return fields_.sourceBundleID; }
  [[nodiscard]] PointInTime capturedAt() const { return fields_.capturedAt; }

 private:
  Fields fields_;
};

// Why an item has no deduplication data. Errors are equal when their kinds are.
class QUIV_EXPORT ClipboardPayloadError : public QuivError {
 public:
  enum class Kind { emptyText, missingImage, textTooLarge, imageTooLarge };

  static ClipboardPayloadError emptyText() { return ClipboardPayloadError(Kind::emptyText); }
  static ClipboardPayloadError missingImage() { return ClipboardPayloadError(Kind::missingImage); }
  static ClipboardPayloadError textTooLarge() { return ClipboardPayloadError(Kind::textTooLarge); }
  static ClipboardPayloadError imageTooLarge() { return ClipboardPayloadError(Kind::imageTooLarge); }

  [[nodiscard]] Kind kind() const { return kind_; }
  // Computed afresh at each call from the current string tables.
  [[nodiscard]] std::string errorDescription() const override;
  [[nodiscard]] const char* family() const noexcept override { return "ClipboardPayloadError"; }

  friend bool operator==(const ClipboardPayloadError& a, const ClipboardPayloadError& b) {
    return a.kind_ == b.kind_;
  }

 private:
  explicit ClipboardPayloadError(Kind kind) : kind_(kind) {}

  Kind kind_;
};

namespace ClipboardPayloadRules {

inline constexpr std::int64_t maximumTextBytes = 100 * 1024;
inline constexpr std::int64_t maximumImageBytes = 10 * 1024 * 1024;

// "quiv-clipboard-v1", 0x00, the kind's raw value, 0x00, then the payload bytes
// unchanged: equal exactly when kind and payload are equal. Throws ClipboardPayloadError
// for an image without bytes or above maximumImageBytes, and for a text that is
// missing, blank or above maximumTextBytes UTF-8 bytes.
QUIV_EXPORT ByteBuffer deduplicationData(const CapturedClip& clip);

// The same for a payload that the caller holds elsewhere (an image as read from the
// clipboard), without making a CapturedClip of it first: the result is then the only copy.
QUIV_EXPORT ByteBuffer deduplicationData(ClipboardKind kind, std::optional<std::string_view> text,
                                         std::optional<std::span<const std::uint8_t>> imageData);

}  // namespace ClipboardPayloadRules
}  // namespace quiv

template <>
struct std::hash<quiv::ClipboardPayloadError> {
  std::size_t operator()(const quiv::ClipboardPayloadError& error) const noexcept {
    return std::hash<quiv::ClipboardPayloadError::Kind>()(error.kind());
  }
};
