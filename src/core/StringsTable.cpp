/*
 * Turns the text of a string table into a map in one forward pass. The bytes of the file go to
 * parseStringsTable, which checks the encoding of the whole text before a Reader walks it with a
 * single cursor, position_. Each reading step moves that cursor and reports failure by an empty
 * optional or false, and table() answers the first failure by dropping the pairs gathered so far.
 */
#include "core/StringsTable.hpp"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>

#include "platform/File.hpp"

namespace quiv {
namespace {

bool isWellFormedUTF8(std::string_view text) {
  // U8_NEXT works with 32-bit signed offsets, so a longer text is refused before the cast below
  // could cut its length.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto length = static_cast<std::int32_t>(text.size());
  for (std::int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

void appendUTF8(std::string& out, UChar32 c) {
  std::uint8_t bytes[U8_MAX_LENGTH];
  std::int32_t length = 0;
  // This macro checks neither the room nor the code point: the buffer holds the longest sequence,
  // and escapedCodePoint() lets no lone surrogate through.
  U8_APPEND_UNSAFE(bytes, length, c);
  out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<StringsTable> table() {
    StringsTable table;
    // A byte order mark is neither space nor a quote, so the first key would fail if it were not
    // skipped.
    if (text_.starts_with("\xEF\xBB\xBF")) position_ = 3;
    while (skipSpaceAndComments()) {
      // The end of the text is accepted only here, between pairs; a last pair without its ";"
      // fails below.
      if (position_ == text_.size()) return table;
      auto key = quoted();
      if (!key || !skipSpaceAndComments() || !consume('=') || !skipSpaceAndComments()) return std::nullopt;
      auto value = quoted();
      if (!value || !skipSpaceAndComments() || !consume(';')) return std::nullopt;
      table.insert_or_assign(std::move(*key), std::move(*value));
    }
    return std::nullopt;
  }

 private:
  std::string_view rest() const { return text_.substr(position_); }

  bool consume(char c) {
    if (!rest().starts_with(c)) return false;
    ++position_;
    return true;
  }

  // False only for a block comment that never ends.
  bool skipSpaceAndComments() {
    while (position_ < text_.size()) {
      auto r = rest();
      if (r.starts_with("//")) {
        auto end = r.find('\n');
        position_ = end == std::string_view::npos ? text_.size() : position_ + end + 1;
      } else if (r.starts_with("/*")) {
        auto end = r.find("*/", 2);
        if (end == std::string_view::npos) return false;
        position_ += end + 2;
      } else if (r.front() == ' ' || (r.front() >= '\t' && r.front() <= '\r')) {
        ++position_;
      } else {
        return true;
      }
    }
    return true;
  }

  // The four hexadecimal digits after "\u" or "\U".
  std::optional<char16_t> codeUnit() {
    auto digits = rest().substr(0, 4);
    std::uint16_t unit = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), unit, 16);
    // from_chars stops at the first character that is no hexadecimal digit, so "00g1" fails by its
    // end, and "00e" at the end of the text by its size.
    if (digits.size() != 4 || error != std::errc() || end != digits.data() + 4) return std::nullopt;
    position_ += 4;
    return static_cast<char16_t>(unit);
  }

  // A code point written as \uXXXX (the backslash and letter already read); a lead
  // surrogate must be followed by an escaped trail surrogate.
  std::optional<UChar32> escapedCodePoint() {
    auto unit = codeUnit();
    if (!unit || U16_IS_TRAIL(*unit)) return std::nullopt;
    if (!U16_IS_LEAD(*unit)) return *unit;
    if (!rest().starts_with("\\u") && !rest().starts_with("\\U")) return std::nullopt;
    position_ += 2;
    auto trail = codeUnit();
    if (!trail || !U16_IS_TRAIL(*trail)) return std::nullopt;
    return U16_GET_SUPPLEMENTARY(*unit, *trail);
  }

  std::optional<std::string> quoted() {
    if (!consume('"')) return std::nullopt;
    std::string out;
    while (position_ < text_.size()) {
      char c = text_[position_++];
      if (c == '"') return out;
      if (c != '\\') {
        // Copying single bytes keeps UTF-8 intact, since no byte of a multi-byte sequence equals a
        // quote or a backslash. A raw line break is kept too.
        out += c;
        continue;
      }
      if (position_ == text_.size()) return std::nullopt;
      switch (text_[position_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'u':
        case 'U': {
          auto codePoint = escapedCodePoint();
          if (!codePoint) return std::nullopt;
          appendUTF8(out, *codePoint);
          break;
        }
        default: return std::nullopt;
      }
    }
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

}  // namespace

std::optional<StringsTable> parseStringsTable(std::string_view text) {
  if (!isWellFormedUTF8(text)) return std::nullopt;
  return Reader(text).table();
}

StringsTable readStringsTable(const std::filesystem::path& file) {
  // A file that cannot be opened or read (a directory, say) is no table.
  auto contents = platform::readWholeFile(file);
  if (contents.status != platform::FileContents::Status::read) return {};
  return parseStringsTable(contents.bytes).value_or(StringsTable());
}

}  // namespace quiv
