// The path of the running program, resolved (no symbolic links), for finding files that
// ship beside it.
//
//   if (auto exe = quiv::platform::executablePath()) bundleDir = exe->parent_path();
#pragma once

#include <filesystem>
#include <optional>

namespace quiv::platform {

// The absolute path of the running executable, or nothing when the system cannot say
// (no /proc mounted).
std::optional<std::filesystem::path> executablePath();

}  // namespace quiv::platform
