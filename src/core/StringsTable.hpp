// Reader of ".strings" string tables (internal): UTF-8 text of
//
//   /* comment */ "key" = "value";   // comment
//
// pairs, with the escapes \" \\ \n \t \r and \uXXXX (also written \UXXXX; a UTF-16
// surrogate pair is two of them). A later pair with the same key replaces the earlier one.
//
//   auto table = quiv::parseStringsTable(R"("工作" = "Work";)");  // table->at("工作") == "Work"
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quiv {

using StringsTable = std::map<std::string, std::string, std::less<>>;

// The pairs of the text, or nothing when it is not well-formed UTF-8 or breaks the syntax
// anywhere. A broken table is refused whole, as the platform's own reader does, so a
// damaged file shows every text in its built-in form rather than half of them translated.
std::optional<StringsTable> parseStringsTable(std::string_view text);

// The pairs of the file; empty when the file is missing, unreadable or malformed.
StringsTable readStringsTable(const std::filesystem::path& file);

}  // namespace quiv
