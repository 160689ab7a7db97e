// Base64: standard Base64 (RFC 4648: the alphabet with "+" and "/", "=" padding, no line
// breaks), written straight into a string and read strictly.
//
//   std::string text;
//   Base64::append(text, bytes);                              // "3q2+7w==" for DE AD BE EF
//   Base64::append(json, bytes, Base64::Slash::escaped);     // "/" written as "\/" for JSON
//   auto back = Base64::decode("3q2+7w==");                  // DE AD BE EF
//   Base64::decode("3q2+7w=");                               // std::nullopt
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quiv::Base64 {

enum class Slash {
  plain,    // "/" as is
  escaped,  // "/" as "\/", JSON's forward-slash escape, for text written inside a JSON string
};

// The length of the Base64 text of `byteCount` bytes, escapes not counted.
constexpr std::size_t encodedLength(std::size_t byteCount) { return (byteCount + 2) / 3 * 4; }

// Input is encoded in chunks of this many bytes, each made in place at the end of the
// output in room for its worst case (every character escaped).
inline constexpr std::size_t chunkBytes = 3 * 4096;

// How far beyond the text written append() may ask `out` for room: a caller that
// reserved the text's length (escapes included) plus this much never sees `out` grow.
inline constexpr std::size_t roomBeyondText = chunkBytes / 3 * 4 + 2;

// Appends the Base64 text of `bytes` to `out`, made in place, so a caller that reserved
// room for it copies nothing.
void append(std::string& out, std::span<const std::uint8_t> bytes, Slash slash = Slash::plain);

// The bytes of a Base64 text, or none when it is not exactly standard Base64: a length
// that is not a multiple of 4, a character outside the alphabet (white space included),
// "=" anywhere but in the last two places, or padding bits that are not zero.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text);

}  // namespace quiv::Base64
