// Clipboard payloads: the record of one captured clipboard item (CapturedClip), its kind
// (ClipboardKind), the payload limits, and the byte string that identifies an item's
// content for deduplication, which also validates the payload.
//
//   quiv::CapturedClip clip(quiv::ClipboardKind::text, "abc", std::nullopt, "Notes", std::nullopt,
//                           quiv::PointInTime::now());
//   quiv::ByteBuffer key = quiv::ClipboardPayloadRules::deduplicationData(clip);  // 26 bytes
//   // throws quiv::ClipboardPayloadError (e.g. emptyText) when the payload is unusable
#pragma once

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
std::string_view rawValue(ClipboardKind kind);

// The kind whose raw value is exactly raw: "text" or "image".
template <>
std::optional<ClipboardKind> fromRawValue<ClipboardKind>(std::string_view raw);

// One captured item, immutable once made. Only the payload field that matches `kind`
// counts; the other is ignored.
class CapturedClip {
 public:
  CapturedClip(ClipboardKind kind, std::optional<std::string> text, std::optional<ByteBuffer> imageData,
               std::string sourceName, std::optional<std::string> sourceBundleID, PointInTime capturedAt)
      : kind_(kind),
        text_(std::move(text)),
        imageData_(std::move(imageData)),
        sourceName_(std::move(sourceName)),
        sourceBundleID_(std::move(sourceBundleID)),
        capturedAt_(capturedAt) {}

  [[nodiscard]] ClipboardKind kind() const { return kind_; }
  [[nodiscard]] const std::optional<std::string>& text() const { return text_; }
  [[nodiscard]] const std::optional<ByteBuffer>& imageData() const { return imageData_; }
  [[nodiscard]] const std::string& sourceName() const { return sourceName_; }
  [[nodiscard]] const std::optional<std::string>& sourceBundleID() const { return sourceBundleID_; }
  [[nodiscard]] PointInTime capturedAt() const { return capturedAt_; }

 private:
  ClipboardKind kind_;
  std::optional<std::string> text_;
  std::optional<ByteBuffer> imageData_;
  std::string sourceName_;
  std::optional<std::string> sourceBundleID_;
  PointInTime capturedAt_;
};

// Why an item has no deduplication data. Errors are equal when their kinds are.
class ClipboardPayloadError : public QuivError {
 public:
  enum class Kind { emptyText, missingImage, textTooLarge, imageTooLarge };

  static ClipboardPayloadError emptyText() { return ClipboardPayloadError(Kind::emptyText); }
  static ClipboardPayloadError missingImage() { return ClipboardPayloadError(Kind::missingImage); }
  static ClipboardPayloadError textTooLarge() { return ClipboardPayloadError(Kind::textTooLarge); }
  static ClipboardPayloadError imageTooLarge() { return ClipboardPayloadError(Kind::imageTooLarge); }

  [[nodiscard]] Kind kind() const { return kind_; }
  // Computed afresh at each call from the current string tables.
  [[nodiscard]] std::string errorDescription() const override;
  [[nodiscard]] const char* what() const noexcept override { return "ClipboardPayloadError"; }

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
ByteBuffer deduplicationData(const CapturedClip& clip);

// The same for a payload that the caller holds elsewhere (an image as read from the
// clipboard), without making a CapturedClip of it first: the result is then the only copy.
ByteBuffer deduplicationData(ClipboardKind kind, std::optional<std::string_view> text,
                             std::optional<std::span<const std::uint8_t>> imageData);

}  // namespace ClipboardPayloadRules
}  // namespace quiv

template <>
struct std::hash<quiv::ClipboardPayloadError> {
  std::size_t operator()(const quiv::ClipboardPayloadError& error) const noexcept {
    return std::hash<quiv::ClipboardPayloadError::Kind>()(error.kind());
  }
};
