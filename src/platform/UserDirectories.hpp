// The current user's directories as Linux reports them: the stand-in for the macOS file
// manager's application-support directory and home directory.
//
//   auto base = quiv::platform::applicationSupportDirectory();   // ~/.local/share, say
//   if (!base) base = quiv::platform::homeDirectoryForCurrentUser() / "Library/Application Support";
#pragma once

#include <filesystem>
#include <optional>

namespace quiv::platform {

// The application-support directory for the given environment values (null when a
// variable is unset): XDG_DATA_HOME when it is an absolute path, else HOME/.local/share
// when HOME is set and not empty, else none.
std::optional<std::filesystem::path> applicationSupportDirectory(const char* xdgDataHome, const char* home);

// The same for the process environment.
std::optional<std::filesystem::path> applicationSupportDirectory();

// The account's home directory from the password database; "/" when the account has none.
std::filesystem::path homeDirectoryForCurrentUser();

}  // namespace quiv::platform
