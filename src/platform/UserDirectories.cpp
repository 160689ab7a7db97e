/*
 * Works out the data directory from environment values, and the home directory from the password
 * database without consulting HOME.
 */
#include "platform/UserDirectories.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace quiv::platform {

std::optional<std::filesystem::path> applicationSupportDirectory(const char* xdgDataHome, const char* home) {
  // A relative value such as "data" is skipped, and HOME decides instead.
  if (xdgDataHome != nullptr && xdgDataHome[0] == '/') return std::filesystem::path(xdgDataHome);
  if (home != nullptr && home[0] != '\0') return std::filesystem::path(home) / ".local/share";
  return std::nullopt;
}

std::optional<std::filesystem::path> applicationSupportDirectory() {
  return applicationSupportDirectory(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::filesystem::path homeDirectoryForCurrentUser() {
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // ERANGE means the buffer cannot hold the entry's strings, so it doubles and the lookup runs
  // again.
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') return "/";
  // pw_dir points into the local buffer; the returned path holds its own copy.
  return found->pw_dir;
}

}  // namespace quiv::platform
