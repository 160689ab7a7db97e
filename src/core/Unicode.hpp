// Unicode text services on ICU, for the text rules of the library (internal).
//
// Input is UTF-8; ill-formed sequences are read as U+FFFD. "Character" means a
// user-perceived character, an extended grapheme cluster.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quiv::unicode {

// Number of extended grapheme clusters.
std::size_t graphemeCount(std::string_view text);

// True when text has more than `count` characters; stops counting there.
bool hasMoreGraphemesThan(std::string_view text, std::size_t count);

// The text cut into its extended grapheme clusters, in order (views into text).
std::vector<std::string_view> graphemeClusters(std::string_view text);

// The first `count` characters of text (all of it when it is shorter).
std::string_view graphemePrefix(std::string_view text, std::size_t count);

// True when the character's first code point has the White_Space property.
bool isWhiteSpaceCharacter(std::string_view cluster);

// True when the text is well-formed UTF-8 throughout.
bool isWellFormed(std::string_view text);

// The text with every ill-formed UTF-8 sequence replaced by U+FFFD (a copy when well formed).
std::string wellFormed(std::string_view text);

// The text as one line of well-formed UTF-8 that shows what it holds, for a message that
// echoes it: tab, line feed and carriage return as \t, \n and \r, every other control
// character (general category Cc: U+0000 to U+001F, U+007F to U+009F) as \u001B, and each
// byte of an ill-formed sequence as \xFF. Anything else, a backslash too, stays as it is,
// so escaping the result again changes nothing.
std::string withControlsEscaped(std::string_view text);

// Splits at every white-space character, drops empty pieces and joins the pieces
// with one U+0020: the normalization of task titles and category names. The result is
// well-formed UTF-8.
std::string collapseWhiteSpace(std::string_view text);

// Trims white space and line breaks from both ends, code point by code point:
// general category Z, U+0009 to U+000D and U+0085.
std::string_view trimWhiteSpaceAndNewlines(std::string_view text);

// Locale-independent Unicode lower-case mapping.
std::string lowercased(std::string_view text);

// Case- and diacritic-insensitive folding (en_US_POSIX): case folding, then the
// diacritical marks removed; width differences stay.
std::string foldedCaseAndDiacritics(std::string_view text);

// True when the two texts are canonically equivalent (equal after NFD).
bool canonicallyEquivalent(std::string_view a, std::string_view b);

}  // namespace quiv::unicode
