// PrivateAtomicFile: writes a whole file so that a reader of the destination sees either
// all of the new contents or none of them, and so that only the owner may read it.
//
//   quiv::PrivateAtomicFile::write(encoded, requests / (id.uuidString() + ".json"));
//
// The bytes go to a new file ".quiv-command-<UUID>.tmp" (mode 0600, the file-creation
// mask applying) in the destination's directory, which is then renamed over the
// destination. The directory must exist. Failures throw FileSystemError carrying the
// errno of the failed call; no temporary file is left behind once it had been opened.
#pragma once

#include "quiv/Config.hpp"

#include <filesystem>
#include <string_view>

namespace quiv::PrivateAtomicFile {

QUIV_EXPORT void write(std::string_view data, const std::filesystem::path& destination);

}  // namespace quiv::PrivateAtomicFile
