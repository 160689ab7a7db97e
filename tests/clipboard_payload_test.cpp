/*
 * Pins down the byte string that identifies a clip's content: a header naming the kind, then the
 * payload bytes unchanged. textClip and imageClip build the inputs, deduplicationData turns them
 * into bytes or throws, and failure() reduces a throw to its kind so that tables can compare it.
 * The overload taking views is held against the one taking a clip, and the text rules against
 * ClipboardPolicy. The last test covers the error type: its message, equality and hash.
 */
#include "quiv/ClipboardPayload.hpp"

#include <gtest/gtest.h>

#include <span>
#include <variant>

#include "quiv/ClipboardPolicy.hpp"
#include "quiv/TextCatalog.hpp"

#include "ChineseTexts.hpp"

#include <optional>
#include <string>
#include <unordered_set>

namespace quiv {
namespace {

using Kind = ClipboardPayloadError::Kind;

// Both payloads can be set whatever the kind, which lets a test show that the one not belonging to
// the kind is ignored.
CapturedClip textClip(std::optional<std::string> text, std::optional<ByteBuffer> image = std::nullopt) {
  return CapturedClip({.kind = ClipboardKind::text,
                       .text = std::move(text),
                       .imageData = std::move(image),
                       .sourceName = "Notes",
                       .sourceBundleID = "com.apple.Notes",
                       .capturedAt = PointInTime(1'700'000'000.5)});
}

CapturedClip imageClip(std::optional<ByteBuffer> image, std::optional<std::string> text = std::nullopt) {
  return CapturedClip({.kind = ClipboardKind::image,
                       .text = std::move(text),
                       .imageData = std::move(image),
                       .sourceName = "Preview",
                       .sourceBundleID = std::nullopt,
                       .capturedAt = PointInTime(1'700'000'000.5)});
}

// Copies the length the view carries, so embedded zero bytes survive when the argument is a
// std::string; a bare literal would end at its first zero.
ByteBuffer bytes(std::string_view text) { return ByteBuffer(text.begin(), text.end()); }

// The kind of error that deduplicationData throws, or nothing when it succeeds.
std::optional<Kind> failure(const CapturedClip& clip) {
  try {
    ClipboardPayloadRules::deduplicationData(clip);
    return std::nullopt;
  } catch (const ClipboardPayloadError& error) {
    // Other exception types are not caught here: they leave the helper and fail the running test.
    return error.kind();
  }
}

TEST(ClipboardPayloadTest, KindsReadFromTheirExactRawValues) {
  EXPECT_EQ(rawValue(ClipboardKind::text), "text");
  EXPECT_EQ(rawValue(ClipboardKind::image), "image");
  EXPECT_EQ(fromRawValue<ClipboardKind>("text"), ClipboardKind::text);
  EXPECT_EQ(fromRawValue<ClipboardKind>("image"), ClipboardKind::image);
  for (const char* text : {"", "Text", "IMAGE", " text", "image ", "file"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(fromRawValue<ClipboardKind>(text));
  }
}

TEST(ClipboardPayloadTest, TheWorkedExample) {
  // Spelled out as 26 bytes, 23 of header and 3 of payload, so the format is checked against fixed
  // values and not against a header put together by the test.
  const ByteBuffer expected = {0x71, 0x75, 0x69, 0x76, 0x2D, 0x63, 0x6C, 0x69, 0x70, 0x62, 0x6F, 0x61, 0x72,
                               0x64, 0x2D, 0x76, 0x31, 0x00, 0x74, 0x65, 0x78, 0x74, 0x00, 0x61, 0x62, 0x63};
  EXPECT_EQ(ClipboardPayloadRules::deduplicationData(textClip("abc")), expected);
}

TEST(ClipboardPayloadTest, HeaderThenPayloadUnchanged) {
  // The length is passed because the constructor without it would stop at the first zero byte: 17
  // characters, a zero, 4 for the kind and a zero make 23. The image header has one letter more,
  // hence 24.
  const std::string textHeader("quiv-clipboard-v1\0text\0", 23);
  const std::string imageHeader("quiv-clipboard-v1\0image\0", 24);
  struct Case {
    const char* name;
    CapturedClip clip;
    std::string data;
  };
  const std::string big(102400, 'a');
  // The accented letter appears both precomposed and as e plus a combining accent, and each
  // spelling must come out as it went in. The image clip with 200000 spaces as text shows that the
  // text rules are not applied to images.
  const Case cases[] = {
      {"text as copied", textClip("  Ab\u00E9\n"), textHeader + "  Ab\u00E9\n"},
      {"no normalization", textClip("e\u0301"), textHeader + "e\u0301"},
      {"text of exactly 102400 bytes", textClip(big), textHeader + big},
      {"text item ignores image bytes", textClip("abc", bytes("PNG")), textHeader + "abc"},
      {"image bytes", imageClip(bytes(std::string("\x89PNG\0\x01", 6))), imageHeader + std::string("\x89PNG\0\x01", 6)},
      {"image item ignores text", imageClip(bytes("x"), std::string(200000, ' ')), imageHeader + "x"},
  };
  for (const auto& [name, clip, data] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ClipboardPayloadRules::deduplicationData(clip), bytes(data));
  }
  EXPECT_EQ(ClipboardPayloadRules::deduplicationData(textClip(big)).size(), 102423u);
}

TEST(ClipboardPayloadTest, ImagesAtAndAboveTheLimit) {
  // 10485760 bytes is the largest image accepted, the header not counted; with its 24 bytes the
  // result has 10485784. One more image byte, pushed below, is refused.
  ByteBuffer largest(10485760, 0xAB);
  auto data = ClipboardPayloadRules::deduplicationData(imageClip(largest));
  EXPECT_EQ(data.size(), 10485784u);
  EXPECT_EQ(data.capacity(), data.size());  // one buffer, never regrown
  EXPECT_TRUE(std::equal(largest.begin(), largest.end(), data.begin() + 24));
  largest.push_back(0xAB);
  EXPECT_EQ(failure(imageClip(largest)), Kind::imageTooLarge);
}

TEST(ClipboardPayloadTest, Failures) {
  struct Case {
    const char* name;
    CapturedClip clip;
    Kind kind;
  };
  // Emptiness is decided before size: 200000 line breaks exceed the byte limit yet give emptyText.
  // U+0085 and U+3000 count as white space, so an ASCII-only check would not do.
  const Case cases[] = {
      {"absent text", textClip(std::nullopt), Kind::emptyText},
      {"empty text", textClip(""), Kind::emptyText},
      {"white space and line breaks", textClip(" \t\r\n\u0085\u3000"), Kind::emptyText},
      {"white space beyond the limit", textClip(std::string(200000, '\n')), Kind::emptyText},
      {"absent text with image bytes", textClip(std::nullopt, bytes("PNG")), Kind::emptyText},
      {"102401 bytes", textClip(std::string(102401, 'a')), Kind::textTooLarge},
      {"absent image", imageClip(std::nullopt), Kind::missingImage},
      {"zero-byte image", imageClip(ByteBuffer{}), Kind::missingImage},
      {"absent image with text", imageClip(std::nullopt, "abc"), Kind::missingImage},
  };
  for (const auto& [name, clip, kind] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(failure(clip), kind);
  }
}

// The form over a payload held elsewhere answers what the clip form answers, data or error,
// for every clip of the failure and success tables.
TEST(ClipboardPayloadTest, PayloadViewsGiveWhatTheClipGives) {
  // Puts result and error into one variant, whose comparison looks at the alternative first: data
  // equals only the same data, an error only the same kind.
  auto outcome = [](auto&& make) -> std::variant<ByteBuffer, Kind> {
    try {
      return make();
    } catch (const ClipboardPayloadError& error) {
      return error.kind();
    }
  };
  const CapturedClip clips[] = {
      textClip("abc"),          textClip("  Ab\u00E9\n"),          textClip(std::string(102400, 'a')),
      textClip(std::nullopt),   textClip(" \t\n"),                  textClip(std::string(102401, 'a')),
      textClip("abc", bytes("PNG")), imageClip(bytes("\x89PNG")), imageClip(std::nullopt),
      imageClip(ByteBuffer{}),  imageClip(bytes("x"), std::string(200000, ' ')),
      imageClip(ByteBuffer(ClipboardPayloadRules::maximumImageBytes + 1, 7)),
  };
  for (const auto& clip : clips) {
    std::optional<std::span<const std::uint8_t>> image;
    // The view borrows the clip's own buffer, which outlives both calls; an absent payload stays
    // an empty optional and does not become an empty span.
    if (clip.imageData()) image = std::span<const std::uint8_t>(*clip.imageData());
    std::optional<std::string_view> text;
    if (clip.text()) text = *clip.text();
    EXPECT_EQ(outcome([&] { return ClipboardPayloadRules::deduplicationData(clip.kind(), text, image); }),
              outcome([&] { return ClipboardPayloadRules::deduplicationData(clip); }));
  }
}

TEST(ClipboardPayloadTest, EqualDataExactlyForEqualKindAndPayload) {
  auto data = [](const CapturedClip& clip) { return ClipboardPayloadRules::deduplicationData(clip); };
  // Same payload as textClip("abc") with another source, bundle identifier and time, none of which
  // may enter the data.
  CapturedClip other({.kind = ClipboardKind::text,
                      .text = "abc",
                      .imageData = std::nullopt,
                      .sourceName = "Terminal",
                      .sourceBundleID = std::nullopt,
                      .capturedAt = PointInTime(5)});
  EXPECT_EQ(data(textClip("abc")), data(other));
  EXPECT_NE(data(textClip("abc")), data(textClip(" abc")));
  EXPECT_NE(data(textClip("abc")), data(textClip("ABC")));
  // The same bytes as text and as image differ at the kind.
  EXPECT_NE(data(textClip("abc")), data(imageClip(bytes("abc"))));
  // Chosen for equal length: 23 + 4 and 24 + 3 are both 27, and both end in abc, so the difference
  // must come from the bytes before that.
  EXPECT_NE(data(textClip("eabc")), data(imageClip(bytes("abc"))));
}

TEST(ClipboardPayloadTest, TextRulesAgreeWithThePolicy) {
  // The last text has 102401 bytes but 102399 between its spaces, so the two sides would disagree
  // if only one of them trimmed before counting.
  for (const std::string& text : {std::string(), std::string(" \n"), std::string("a"), std::string(102400, 'b'),
                                  std::string(102401, 'b'), " " + std::string(102399, 'c') + " "}) {
    SCOPED_TRACE(text.size());
    EXPECT_EQ(failure(textClip(text)) == std::nullopt, ClipboardPolicy::permitsText(text));
  }
}

class ClipboardPayloadErrorTest : public ChineseTextsTest {};

TEST_F(ClipboardPayloadErrorTest, DescribesItselfAndComparesByKind) {
  struct Case {
    ClipboardPayloadError error;
    Kind kind;
    std::string_view message;
  };
  const Case cases[] = {
      {ClipboardPayloadError::emptyText(), Kind::emptyText, texts::clipEmptyText},
      {ClipboardPayloadError::missingImage(), Kind::missingImage, texts::clipMissingImage},
      {ClipboardPayloadError::textTooLarge(), Kind::textTooLarge, texts::clipTextTooLarge},
      {ClipboardPayloadError::imageTooLarge(), Kind::imageTooLarge, texts::clipImageTooLarge},
  };
  for (const auto& [error, kind, message] : cases) {
    SCOPED_TRACE(message);
    const QuivError& base = error;
    EXPECT_EQ(base.errorDescription(), message);
    EXPECT_EQ(error.kind(), kind);
    for (const auto& other : cases) EXPECT_EQ(error == other.error, kind == other.kind);
  }
  // Equal errors must also hash alike, or the set could hold three.
  std::unordered_set<ClipboardPayloadError> seen = {ClipboardPayloadError::emptyText(),
                                                    ClipboardPayloadError::emptyText(),
                                                    ClipboardPayloadError::textTooLarge()};
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace quiv
