#include "platform/ExecutablePath.hpp"

#include <system_error>

namespace quiv::platform {

std::optional<std::filesystem::path> executablePath() {
  // The kernel resolves this link itself, so the answer holds no symbolic links.
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || path.empty()) return std::nullopt;
  return path;
}

}  // namespace quiv::platform
