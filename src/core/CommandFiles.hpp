// CommandFiles: what both ends of the command exchange agree on about its files, held
// here once: the largest request, the name of a command's request and response files,
// and the name of a file that PrivateAtomicFile is still writing.
//
//   auto name = CommandFiles::fileName(command.id());        // "3F2504E0-…-0305E82C3301.json"
//   CommandFiles::requestID("3f2504e0-…-0305e82c3301.json");  // the UUID (either case)
//   CommandFiles::isTemporaryName(".quiv-command-….tmp");     // true
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "quiv/UUID.hpp"

namespace quiv::CommandFiles {

// The largest encoded request, in bytes: quivctl refuses a larger one before writing it
// (QuivCommandError::oversized), the desktop application does not read one.
inline constexpr std::size_t maximumRequestBytes = 64 * 1024;

inline constexpr std::string_view extension = ".json";

// "<UUID>.json", the UUID in canonical upper case: the request file in the requests
// directory and the response file in the responses directory have this one name.
inline std::string fileName(const UUID& id) { return id.uuidString() + std::string(extension); }

// The UUID that a request or response file's name carries, if it is "<UUID>.json" with the
// UUID in canonical form (either case).
inline std::optional<UUID> requestID(std::string_view fileName) {
  if (!fileName.ends_with(extension)) return std::nullopt;
  return UUID::parse(fileName.substr(0, fileName.size() - extension.size()));
}

// A file being written goes by ".quiv-command-<UUID>.tmp" in its destination's directory
// until it is renamed over the destination.
inline constexpr std::string_view temporaryPrefix = ".quiv-command-";
inline constexpr std::string_view temporarySuffix = ".tmp";

inline std::string temporaryName() {
  return std::string(temporaryPrefix) + UUID::random().uuidString() + std::string(temporarySuffix);
}

inline bool isTemporaryName(std::string_view name) {
  return name.starts_with(temporaryPrefix) && name.ends_with(temporarySuffix);
}

}  // namespace quiv::CommandFiles
