#include "core/Base64.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace quiv::Base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::uint8_t kNotInAlphabet = 0xFF;
constexpr std::uint8_t kSlash = 63;

// Two Base64 characters per 12 bits of input: one table look-up for each half of a
// 3-byte group. An escaped pair is up to four characters long ("\/\/").
struct PairTable {
  std::array<std::array<char, 4>, 4096> text{};
  std::array<std::uint8_t, 4096> length{};
};

constexpr std::size_t appendSextet(std::array<char, 4>& text, std::size_t at, unsigned sextet, Slash slash) {
  if (slash == Slash::escaped && sextet == kSlash) text[at++] = '\\';
  text[at++] = kAlphabet[sextet];
  return at;
}

constexpr PairTable pairTable(Slash slash) {
  PairTable table;
  for (unsigned pair = 0; pair < 4096; ++pair) {
    std::size_t length = appendSextet(table.text[pair], 0, pair >> 6, slash);
    length = appendSextet(table.text[pair], length, pair & 63, slash);
    table.length[pair] = static_cast<std::uint8_t>(length);
  }
  return table;
}

constexpr PairTable kPlainPairs = pairTable(Slash::plain);
constexpr PairTable kEscapedPairs = pairTable(Slash::escaped);

constexpr std::array<std::uint8_t, 256> valueTable() {
  std::array<std::uint8_t, 256> values{};
  values.fill(kNotInAlphabet);
  for (std::uint8_t value = 0; value < 64; ++value) values[static_cast<unsigned char>(kAlphabet[value])] = value;
  return values;
}

constexpr std::array<std::uint8_t, 256> kValues = valueTable();

constexpr std::size_t kChunkGroups = chunkBytes / 3;
constexpr std::size_t kStoreSlack = 2;

// Every pair is copied with a fixed-size store of four bytes and the output advances by
// the pair's length, so the loop has no branch on the data. A store may reach two bytes
// beyond the room for the text (kStoreSlack).
char* encodeGroups(const std::uint8_t* in, std::size_t groups, char* out, const PairTable& pairs) {
  for (std::size_t i = 0; i < groups; ++i, in += 3) {
    unsigned group = unsigned{in[0]} << 16 | unsigned{in[1]} << 8 | in[2];
    unsigned high = group >> 12;
    unsigned low = group & 0xFFF;
    std::memcpy(out, pairs.text[high].data(), 4);
    out += pairs.length[high];
    std::memcpy(out, pairs.text[low].data(), 4);
    out += pairs.length[low];
  }
  return out;
}

// The last one or two bytes, with "=" padding.
char* encodeTail(const std::uint8_t* in, std::size_t count, char* out, Slash slash) {
  unsigned group = unsigned{in[0]} << 16 | (count == 2 ? unsigned{in[1]} << 8 : 0);
  std::array<char, 4> text{};
  std::size_t length = appendSextet(text, 0, group >> 18, slash);
  out = std::copy_n(text.data(), length, out);
  length = appendSextet(text, 0, group >> 12 & 63, slash);
  out = std::copy_n(text.data(), length, out);
  if (count == 2) {
    length = appendSextet(text, 0, group >> 6 & 63, slash);
    out = std::copy_n(text.data(), length, out);
  } else {
    *out++ = '=';
  }
  *out++ = '=';
  return out;
}

}  // namespace

void append(std::string& out, std::span<const std::uint8_t> bytes, Slash slash) {
  const PairTable& pairs = slash == Slash::escaped ? kEscapedPairs : kPlainPairs;
  const std::size_t widthOfCharacter = slash == Slash::escaped ? 2 : 1;
  std::size_t groupsLeft = bytes.size() / 3;
  const std::uint8_t* in = bytes.data();
  while (groupsLeft > 0) {
    std::size_t groups = std::min(groupsLeft, kChunkGroups);
    std::size_t start = out.size();
    out.resize_and_overwrite(start + groups * 4 * widthOfCharacter + kStoreSlack, [&](char* text, std::size_t) {
      return static_cast<std::size_t>(encodeGroups(in, groups, text + start, pairs) - text);
    });
    in += groups * 3;
    groupsLeft -= groups;
  }
  std::size_t tail = bytes.size() % 3;
  if (tail == 0) return;
  std::size_t start = out.size();
  out.resize_and_overwrite(start + 4 * widthOfCharacter, [&](char* text, std::size_t) {
    return static_cast<std::size_t>(encodeTail(in, tail, text + start, slash) - text);
  });
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  if (text.empty()) return std::vector<std::uint8_t>();
  std::size_t padding = text.back() != '=' ? 0 : text[text.size() - 2] != '=' ? 1 : 2;
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 - padding);
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  std::uint8_t* out = bytes.data();
  // Every group but a padded last one: four characters, three bytes.
  std::size_t fullGroups = text.size() / 4 - (padding > 0 ? 1 : 0);
  for (std::size_t i = 0; i < fullGroups; ++i, in += 4) {
    unsigned a = kValues[in[0]], b = kValues[in[1]], c = kValues[in[2]], d = kValues[in[3]];
    if (((a | b | c | d) & 0x80) != 0) return std::nullopt;
    unsigned group = a << 18 | b << 12 | c << 6 | d;
    *out++ = static_cast<std::uint8_t>(group >> 16);
    *out++ = static_cast<std::uint8_t>(group >> 8);
    *out++ = static_cast<std::uint8_t>(group);
  }
  if (padding == 0) return bytes;
  unsigned a = kValues[in[0]], b = kValues[in[1]];
  unsigned c = padding == 1 ? kValues[in[2]] : 0;
  if (((a | b | c) & 0x80) != 0) return std::nullopt;
  unsigned group = a << 18 | b << 12 | c << 6;
  // The bits below the last byte must be zero, so that each byte string has one text.
  if ((group & (padding == 1 ? 0xFF : 0xFFFF)) != 0) return std::nullopt;
  *out++ = static_cast<std::uint8_t>(group >> 16);
  if (padding == 1) *out = static_cast<std::uint8_t>(group >> 8);
  return bytes;
}

}  // namespace quiv::Base64
