// ResponseFile: the one read of the response that the desktop application moved into
// place, which refuses whatever else may lie at its name.
//
//   auto bytes = QuivClient::readResponseFile(path, QuivClient::maximumResponseBytes);
//   if (!bytes) { /* nothing there yet: wait and look again */ }
//   // a link, a FIFO, a device or an oversized file: QuivClientError
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace quiv::QuivClient {

// The bytes of the regular file at `path`. None while nothing can be opened there (not
// there yet). A symbolic link or anything else that is not a regular file, or a file of
// more than maximumBytes (by its size, or grown past it while read), fails with QuivClientError
// at once. Nothing waits: the name is opened without following a link and without
// blocking.
std::optional<std::string> readResponseFile(const std::filesystem::path& path, std::size_t maximumBytes);

}  // namespace quiv::QuivClient
