#include "core/JSONWriter.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace quiv {
namespace {

bool needsCare(unsigned char byte, bool escapeSlash) {
  return byte < 0x20 || byte == '"' || byte == '\\' || byte >= 0x80 || (escapeSlash && byte == '/');
}

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Eight bytes at a time, with the classic exact word tests for "some byte equals b" and
// "some byte is below n". A borrow can only mark bytes above a true match, so the
// lowest marked byte is the first that needs care (the word is read little-endian).
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t kOnes = 0x0101010101010101;
constexpr std::uint64_t kHighBits = 0x8080808080808080;

constexpr std::uint64_t bytesEqualTo(std::uint64_t word, unsigned char byte) {
  std::uint64_t x = word ^ (kOnes * byte);
  return (x - kOnes) & ~x & kHighBits;
}

// The position of the first of the eight bytes at `bytes` that needs care, or 8.
// Same answer as needsCare() byte by byte.
std::size_t firstCareInWord(const unsigned char* bytes, bool escapeSlash) {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  std::uint64_t below0x20 = (word - kOnes * 0x20) & ~word & kHighBits;
  std::uint64_t marked = below0x20 | (word & kHighBits) | bytesEqualTo(word, '"') | bytesEqualTo(word, '\\');
  if (escapeSlash) marked |= bytesEqualTo(word, '/');
  return static_cast<std::size_t>(std::countr_zero(marked)) / 8;
}

struct Sequence {
  std::size_t length;
  bool wellFormed;
};

// The UTF-8 sequence that starts with a byte of 0x80 or above (Unicode's table of
// well-formed byte sequences). An ill-formed one is as long as its maximal subpart, at
// least one byte, and is replaced by one U+FFFD, as Unicode recommends.
Sequence utf8Sequence(const unsigned char* bytes, std::size_t available) {
  unsigned char lead = bytes[0];
  std::size_t continuations = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {1, false};
  }
  for (std::size_t length = 1; length <= continuations; ++length) {
    if (length == available || bytes[length] < low || bytes[length] > high) return {length, false};
    low = 0x80;
    high = 0xBF;
  }
  return {continuations + 1, true};
}

void appendEscape(std::string& out, unsigned char byte) {
  switch (byte) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '/': out += "\\/"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      const char escape[] = {'\\', 'u', '0', '0', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
      out.append(escape, sizeof escape);
    }
  }
}

}  // namespace

JSONWriter::JSONWriter(JSONWriterOptions options) : options_(options) {}

void JSONWriter::newLine(std::size_t depth) {
  out_ += '\n';
  out_.append(2 * depth, ' ');
}

// Runs of bytes that need no care, well-formed multi-byte sequences included, are
// appended in one piece.
void JSONWriter::appendQuoted(std::string_view text) {
  out_ += '"';
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t size = text.size();
  bool escapeSlash = options_.slashes == JSONSlashes::escaped;
  std::size_t runStart = 0;
  std::size_t i = 0;
  while (i < size) {
    if (i + 8 <= size) {
      auto offset = firstCareInWord(bytes + i, escapeSlash);
      i += offset;
      if (offset == 8) continue;
    } else if (!needsCare(bytes[i], escapeSlash)) {
      ++i;
      continue;
    }
    unsigned char byte = bytes[i];
    if (byte < 0x80) {
      out_.append(text.data() + runStart, i - runStart);
      appendEscape(out_, byte);
      runStart = ++i;
      continue;
    }
    auto sequence = utf8Sequence(bytes + i, size - i);
    if (!sequence.wellFormed) {
      out_.append(text.data() + runStart, i - runStart);
      out_ += kReplacementCharacter;
      runStart = i + sequence.length;
    }
    i += sequence.length;
  }
  out_.append(text.data() + runStart, size - runStart);
  out_ += '"';
}

void JSONWriter::beforeValue() {
  if (depth_ == 0) {
    if (done_) throw EncodingError("a second top-level value");
    return;
  }
  Level& level = levels_[depth_ - 1];
  if (level.isObject) {
    if (!keyPending_) throw EncodingError("a value inside an object without its key");
    keyPending_ = false;
    return;
  }
  if (level.hasMembers) out_ += ',';
  level.hasMembers = true;
  newLine(depth_);
}

JSONWriter& JSONWriter::key(std::string_view name) {
  if (depth_ == 0 || !levels_[depth_ - 1].isObject || keyPending_) {
    throw EncodingError("a key outside an object or without a value before it");
  }
  Level& level = levels_[depth_ - 1];
  if (options_.keyOrder == JSONKeyOrder::ascending) {
    if (level.hasMembers && name <= level.lastKey) {
      throw EncodingError("key \"" + std::string(name) + "\" written after \"" + level.lastKey + "\"");
    }
    level.lastKey.assign(name);
  }
  if (level.hasMembers) out_ += ',';
  level.hasMembers = true;
  newLine(depth_);
  appendQuoted(name);
  out_ += " : ";
  keyPending_ = true;
  return *this;
}

void JSONWriter::beginContainer(bool isObject, char open) {
  beforeValue();
  out_ += open;
  if (levels_.size() == depth_) levels_.emplace_back();
  Level& level = levels_[depth_++];
  level.isObject = isObject;
  level.hasMembers = false;
}

void JSONWriter::endContainer(bool isObject, char close) {
  if (depth_ == 0 || levels_[depth_ - 1].isObject != isObject || keyPending_) {
    throw EncodingError(isObject ? "an object ended that is not open or lacks a value" : "an array ended that is not open");
  }
  bool hadMembers = levels_[--depth_].hasMembers;
  if (hadMembers) newLine(depth_);
  out_ += close;
  done_ = depth_ == 0;
}

void JSONWriter::beginObject() { beginContainer(true, '{'); }
void JSONWriter::endObject() { endContainer(true, '}'); }
void JSONWriter::beginArray() { beginContainer(false, '['); }
void JSONWriter::endArray() { endContainer(false, ']'); }

void JSONWriter::string(std::string_view text) {
  beforeValue();
  appendQuoted(text);
  done_ = depth_ == 0;
}

void JSONWriter::boolean(bool value) {
  beforeValue();
  out_ += value ? "true" : "false";
  done_ = depth_ == 0;
}

void JSONWriter::integer(std::int64_t value) {
  beforeValue();
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out_.append(digits, end);
  done_ = depth_ == 0;
}

void JSONWriter::number(double value) {
  if (!std::isfinite(value)) throw EncodingError("a number that is not finite");
  beforeValue();
  if (value == 0 && std::signbit(value)) {
    out_ += "-0.0";  // "-0" would read back as the integer 0
  } else {
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out_.append(digits, end);
  }
  done_ = depth_ == 0;
}

// Written from the bytes directly, as UUID::uuidString() would, without a string per value.
void JSONWriter::uuid(const UUID& value) {
  beforeValue();
  char text[38];
  std::size_t length = 0;
  text[length++] = '"';
  for (std::size_t i = 0; i < value.bytes().size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text[length++] = '-';
    text[length++] = kHexDigits[value.bytes()[i] >> 4];
    text[length++] = kHexDigits[value.bytes()[i] & 0xF];
  }
  text[length++] = '"';
  out_.append(text, length);
  done_ = depth_ == 0;
}

void JSONWriter::date(PointInTime value) {
  beforeValue();
  out_ += '"';
  if (!ISO8601::append(out_, value, options_.dates)) {
    throw EncodingError("a date that is not finite or outside the years 0000 to 9999");
  }
  out_ += '"';
  done_ = depth_ == 0;
}

std::string JSONWriter::take() {
  if (!done_) throw EncodingError("the document is not complete");
  return std::move(out_);
}

}  // namespace quiv
