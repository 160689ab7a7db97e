#include "core/Base64.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
template <Slash kSlash>
char* appendPair(char* out, unsigned pair) {
  const PairTable& pairs = kSlash == Slash::escaped ? kEscapedPairs : kPlainPairs;
  std::memcpy(out, pairs.text[pair].data(), 4);
  return out + (kSlash == Slash::escaped ? pairs.length[pair] : 2);
}

template <Slash kSlash>
char* encodeGroups(const std::uint8_t* in, std::size_t groups, char* out) {
  for (std::size_t i = 0; i < groups; ++i, in += 3) {
    unsigned group = unsigned{in[0]} << 16 | unsigned{in[1]} << 8 | in[2];
    out = appendPair<kSlash>(out, group >> 12);
    out = appendPair<kSlash>(out, group & 0xFFF);
  }
  return out;
}

#if defined(__x86_64__)
// Sixteen characters of twelve input bytes at a time with SSSE3 (W. Muła's method: the
// bytes of each group spread over a 32-bit lane, its four sextets moved into place with
// multiplications, then turned into characters with a 16-entry look-up of offsets). Its
// 16-byte loads read four bytes beyond the twelve, so the last groups are left to the
// scalar loop.
[[gnu::target("ssse3")]] __m128i sixteenCharacters(const std::uint8_t* in) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
  bytes = _mm_shuffle_epi8(bytes, _mm_set_epi8(10, 11, 9, 10, 7, 8, 6, 7, 4, 5, 3, 4, 1, 2, 0, 1));
  __m128i high = _mm_mulhi_epu16(_mm_and_si128(bytes, _mm_set1_epi32(0x0FC0FC00)), _mm_set1_epi32(0x04000040));
  __m128i low = _mm_mullo_epi16(_mm_and_si128(bytes, _mm_set1_epi32(0x003F03F0)), _mm_set1_epi32(0x01000010));
  __m128i sextets = _mm_or_si128(high, low);
  // 0-25 → 13, 26-51 → 0, 52-61 → 1-10, 62 → 11, 63 → 12: the entry of the offset to add.
  __m128i entries = _mm_subs_epu8(sextets, _mm_set1_epi8(51));
  entries = _mm_or_si128(entries, _mm_and_si128(_mm_cmpgt_epi8(_mm_set1_epi8(26), sextets), _mm_set1_epi8(13)));
  const __m128i offsets = _mm_setr_epi8('a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
                                        '0' - 52, '0' - 52, '0' - 52, '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
  return _mm_add_epi8(_mm_shuffle_epi8(offsets, entries), sextets);
}

// For each set of slashes in half a block (one bit per character): the shuffle that puts
// a backslash (byte 8 of the source) before each of those characters (bytes 0 to 7), and
// the length of the result.
struct Expansion {
  std::array<std::array<std::uint8_t, 16>, 256> shuffle{};
  std::array<std::uint8_t, 256> length{};
};

constexpr Expansion expansionTable() {
  Expansion table;
  for (unsigned slashes = 0; slashes < 256; ++slashes) {
    std::size_t at = 0;
    for (std::uint8_t i = 0; i < 8; ++i) {
      if ((slashes >> i & 1) != 0) table.shuffle[slashes][at++] = 8;
      table.shuffle[slashes][at++] = i;
    }
    table.length[slashes] = static_cast<std::uint8_t>(at);
  }
  return table;
}

constexpr Expansion kExpansion = expansionTable();

// Half a block of eight characters (the low half of `source`, backslashes above), with
// its slashes escaped: one 16-byte store, of which the expanded length counts.
[[gnu::target("ssse3")]] char* appendEscapedHalf(char* out, __m128i source, unsigned slashes) {
  __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kExpansion.shuffle[slashes].data()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(source, shuffle));
  return out + kExpansion.length[slashes];
}

template <Slash kSlash>
[[gnu::target("ssse3")]] char* encodeGroupsSSSE3(const std::uint8_t* in, std::size_t groups, char* out) {
  const __m128i backslashes = _mm_set1_epi8('\\');
  std::size_t i = 0;
  for (; i + 6 <= groups; i += 4, in += 12) {
    __m128i text = sixteenCharacters(in);
    if constexpr (kSlash == Slash::plain) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), text);
      out += 16;
    } else {
      auto slashes = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, _mm_set1_epi8('/'))));
      out = appendEscapedHalf(out, _mm_unpacklo_epi64(text, backslashes), slashes & 0xFF);
      out = appendEscapedHalf(out, _mm_unpackhi_epi64(text, backslashes), slashes >> 8);
    }
  }
  return encodeGroups<kSlash>(in, groups - i, out);
}
#endif

using EncodeGroups = char* (*)(const std::uint8_t*, std::size_t, char*);

EncodeGroups encoderFor(Slash slash) {
#if defined(__x86_64__)
  static const bool hasSSSE3 = __builtin_cpu_supports("ssse3");
  if (hasSSSE3) return slash == Slash::escaped ? encodeGroupsSSSE3<Slash::escaped> : encodeGroupsSSSE3<Slash::plain>;
#endif
  return slash == Slash::escaped ? encodeGroups<Slash::escaped> : encodeGroups<Slash::plain>;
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
  EncodeGroups encode = encoderFor(slash);
  const std::size_t widthOfCharacter = slash == Slash::escaped ? 2 : 1;
  std::size_t groupsLeft = bytes.size() / 3;
  const std::uint8_t* in = bytes.data();
  while (groupsLeft > 0) {
    std::size_t groups = std::min(groupsLeft, kChunkGroups);
    std::size_t start = out.size();
    out.resize_and_overwrite(start + groups * 4 * widthOfCharacter + kStoreSlack, [&](char* text, std::size_t) {
      return static_cast<std::size_t>(encode(in, groups, text + start) - text);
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
