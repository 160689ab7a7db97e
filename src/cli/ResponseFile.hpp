// ResponseFile: the one read of the response that the desktop application moved into
// place, which refuses whatever else may lie at its name.
//
//   auto bytes = QuivCLI::readResponseFile(path, QuivCLI::maximumResponseBytes);
//   if (!bytes) { /* nothing there yet: wait and look again */ }
//   // a link, a FIFO, a device or an oversized file: CLIError
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace quiv::QuivCLI {

// Far above any real list and small enough to hold in memory at once: a list of 100,000
// tasks of everyday length is about 28 MB, so 256 MiB holds nine times that (or some
// 8,000 tasks whose titles and notes all reach their limits).
inline constexpr std::size_t maximumResponseBytes = std::size_t{256} << 20;

// The bytes of the regular file at `path`. None while nothing can be opened there (not
// there yet). A symbolic link or anything else that is not a regular file, or a file of
// more than maximumBytes, fails with CLIError at once. Nothing waits: the name is opened
// without following a link and without blocking, and read once, to the size it had then.
std::optional<std::string> readResponseFile(const std::filesystem::path& path, std::size_t maximumBytes);

}  // namespace quiv::QuivCLI
