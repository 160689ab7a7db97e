/*
 * Measures, cuts, cleans and compares UTF-8 text by grapheme cluster or code point, with ICU
 * supplying the Unicode rules. Cluster work runs through forEachCluster, whose callback gets byte
 * ranges, while code point scans run through decode, which moves a byte index. Case mapping and
 * normalization go through UTF-16 and back, which turns ill-formed bytes into U+FFFD. The
 * functions that return a string_view hand out pieces of the caller's text, which must outlive
 * them.
 */
#include "core/Unicode.hpp"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>
#include <stdexcept>

namespace quiv::unicode {
namespace {

constexpr UChar32 replacementCharacter = 0xFFFD;

// The code point that starts at `index` (advanced past it); negative for an ill-formed sequence.
UChar32 decode(std::string_view text, std::size_t& index) {
  auto offset = static_cast<std::int32_t>(index);
  UChar32 c;
  // ICU's decoding macro narrows internally in ways -Wconversion flags.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
  U8_NEXT(text.data(), offset, static_cast<std::int32_t>(text.size()), c);
#pragma GCC diagnostic pop
  // The offset moves by at least one byte even for an ill-formed sequence, so loops that run until
  // the index reaches the size come to an end.
  index = static_cast<std::size_t>(offset);
  return c;
}

UChar32 nextCodePoint(std::string_view text, std::size_t& index) {
  UChar32 c = decode(text, index);
  return c < 0 ? replacementCharacter : c;
}

icu::UnicodeString utf16(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

void check(UErrorCode status, const char* what) {
  // ICU reports errors through status codes rather than exceptions; its warnings do not count as
  // failures and pass.
  if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

// Creating a character break iterator costs a few microseconds (the first one, which
// loads the rules, about 0.14 ms); cloning one made once costs a tenth of that. The
// prototype is never given text, so clone() (const) is its only use and may run on
// several threads at once.
std::unique_ptr<icu::BreakIterator> characterBreakIterator() {
  // The static is initialized once even when several threads arrive together; if that throws, the
  // next call tries again.
  static const std::unique_ptr<icu::BreakIterator> prototype = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    check(status, "character break iterator");
    return made;
  }();
  return std::unique_ptr<icu::BreakIterator>(prototype->clone());
}

// Calls visit(begin, end) with the byte range of each grapheme cluster until it answers false.
template <typename Visit>
void forEachCluster(std::string_view text, Visit visit) {
  if (text.empty()) return;
  UErrorCode status = U_ZERO_ERROR;
  UText utext = UTEXT_INITIALIZER;
  utext_openUTF8(&utext, text.data(), static_cast<std::int64_t>(text.size()), &status);
  check(status, "UTF-8 text");
  auto iterator = characterBreakIterator();
  iterator->setText(&utext, status);
  check(status, "break iterator text");
  // Boundaries in a UText opened on UTF-8 are byte offsets, so they can index the text directly.
  std::int32_t begin = iterator->first();
  for (std::int32_t end = iterator->next(); end != icu::BreakIterator::DONE; begin = end, end = iterator->next()) {
    if (!visit(static_cast<std::size_t>(begin), static_cast<std::size_t>(end))) break;
  }
  // The iterator reads from utext, so it goes before the text is closed.
  iterator.reset();
  utext_close(&utext);
}

bool isTrimmed(UChar32 c) {
  // The separator categories cover spaces and the line and paragraph separators. Tab to carriage
  // return and U+0085 are control characters in Unicode and must be named separately.
  return (U_GET_GC_MASK(c) & U_GC_Z_MASK) != 0 || (c >= 0x09 && c <= 0x0D) || c == 0x85;
}

// ICU makes each normalizer once and keeps it for the process.
icu::UnicodeString normalized(const icu::UnicodeString& text,
                              const icu::Normalizer2* (*instance)(UErrorCode&)) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = instance(status);
  check(status, "normalizer");
  icu::UnicodeString out = normalizer->normalize(text, status);
  check(status, "normalization");
  return out;
}

icu::UnicodeString decomposed(const icu::UnicodeString& text) {
  return normalized(text, icu::Normalizer2::getNFDInstance);
}

}  // namespace

std::size_t graphemeCount(std::string_view text) {
  std::size_t count = 0;
  forEachCluster(text, [&](std::size_t, std::size_t) { return ++count, true; });
  return count;
}

bool hasMoreGraphemesThan(std::string_view text, std::size_t count) {
  if (text.size() <= count) return false;  // every character takes at least one byte
  std::size_t seen = 0;
  // The walk stops at the first cluster over the limit: with count 3 it ends at the fourth,
  // however long the text is.
  forEachCluster(text, [&](std::size_t, std::size_t) { return ++seen <= count; });
  return seen > count;
}

std::vector<std::string_view> graphemeClusters(std::string_view text) {
  std::vector<std::string_view> clusters;
  forEachCluster(text, [&](std::size_t begin, std::size_t end) {
    clusters.push_back(text.substr(begin, end - begin));
    return true;
  });
  return clusters;
}

std::string_view graphemePrefix(std::string_view text, std::size_t count) {
  // The callback takes a cluster before it compares, so a count of 0 would otherwise return one
  // cluster.
  if (count == 0) return text.substr(0, 0);
  std::size_t length = 0;
  std::size_t seen = 0;
  forEachCluster(text, [&](std::size_t, std::size_t end) {
    length = end;
    // For "abc" and count 2, the length becomes 1, then 2, where 2 < 2 ends the walk with "ab". A
    // text with fewer clusters is returned whole.
    return ++seen < count;
  });
  return text.substr(0, length);
}

bool isWhiteSpaceCharacter(std::string_view cluster) {
  if (cluster.empty()) return false;
  std::size_t index = 0;
  // The first code point decides for the whole cluster, so "\r\n", which is one cluster, counts as
  // white space.
  return u_hasBinaryProperty(nextCodePoint(cluster, index), UCHAR_WHITE_SPACE);
}

bool isWellFormed(std::string_view text) {
  for (std::size_t index = 0; index < text.size();) {
    if (decode(text, index) < 0) return false;
  }
  return true;
}

std::string wellFormed(std::string_view text) {
  // Well-formed text is copied as it is; only the rest pays for the trip through UTF-16.
  return isWellFormed(text) ? std::string(text) : utf8(utf16(text));
}

std::string withControlsEscaped(std::string_view text) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  auto hex = [](std::string& out, unsigned value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += hexDigits[(value >> shift) & 0xF];
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t index = 0; index < text.size();) {
    std::size_t start = index;
    UChar32 c = decode(text, index);
    if (c < 0) {
      // An ill-formed sequence may span several bytes, and each is written by itself, as in
      // "\xFF".
      for (std::size_t i = start; i < index; ++i) {
        out += "\\x";
        hex(out, static_cast<unsigned char>(text[i]), 2);
      }
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (u_charType(c) == U_CONTROL_CHAR) {
      out += "\\u";
      hex(out, static_cast<unsigned>(c), 4);
    } else {
      out.append(text.substr(start, index - start));
    }
  }
  return out;
}

std::string collapseWhiteSpace(std::string_view text) {
  // The clusters below are views into this copy, which therefore has to live through the whole
  // walk.
  const std::string source = wellFormed(text);
  std::string out;
  bool pendingSpace = false;
  forEachCluster(source, [&](std::size_t begin, std::size_t end) {
    auto cluster = std::string_view(source).substr(begin, end - begin);
    if (isWhiteSpaceCharacter(cluster)) {
      // A space is only owed here and is written before the next visible cluster. Leading white
      // space owes nothing because out is still empty, and trailing white space is never paid: "
      // a \t b " becomes "a b".
      pendingSpace = !out.empty();
      return true;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += cluster;
    return true;
  });
  return out;
}

std::string_view trimWhiteSpaceAndNewlines(std::string_view text) {
  // The size stands for "nothing kept yet"; no character can start there.
  std::size_t begin = text.size();
  std::size_t end = 0;
  for (std::size_t index = 0; index < text.size();) {
    std::size_t start = index;
    if (isTrimmed(nextCodePoint(text, index))) continue;
    if (begin == text.size()) begin = start;
    // The end follows each kept character, so inner spaces stay: " a b " gives begin 1 and end 4,
    // hence "a b".
    end = index;
  }
  if (begin >= end) return text.substr(0, 0);
  return text.substr(begin, end - begin);
}

std::string lowercased(std::string_view text) {
  // The root locale keeps the result independent of the user's language; Turkish rules, for one,
  // would map "I" to a dotless letter.
  return utf8(utf16(text).toLower(icu::Locale::getRoot()));
}

std::string foldedCaseAndDiacritics(std::string_view text) {
  // Decomposing after the case folding exposes every diacritic as a non-spacing mark.
  icu::UnicodeString folded = decomposed(utf16(text).foldCase(U_FOLD_CASE_DEFAULT));
  icu::UnicodeString withoutMarks;
  for (std::int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1)) {
    // Reading and stepping by whole code points keeps surrogate pairs together. "Élan" arrives
    // here as "e", U+0301, "lan" and leaves as "elan".
    UChar32 c = folded.char32At(i);
    if (u_charType(c) != U_NON_SPACING_MARK) withoutMarks.append(c);
  }
  // Composing again joins what the decomposition split without yielding non-spacing marks, such as
  // Hangul syllables.
  return utf8(normalized(withoutMarks, icu::Normalizer2::getNFCInstance));
}

bool canonicallyEquivalent(std::string_view a, std::string_view b) {
  // Equal bytes settle the answer without any conversion. Otherwise a precomposed "é" and an "e"
  // followed by U+0301 decompose to the same sequence and compare equal.
  return a == b || decomposed(utf16(a)) == decomposed(utf16(b));
}

}  // namespace quiv::unicode
