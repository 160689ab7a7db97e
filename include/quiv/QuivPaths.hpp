// QuivPaths: where the product keeps its per-user files, and the one operation that
// creates and checks those directories.
//
//   quiv::QuivPaths::prepareDirectories();                  // throws on failure
//   auto request = quiv::QuivPaths::requestsDirectory() / (id.uuidString() + ".json");
//
// Layout: SUPPORT/Quiv, SUPPORT/Quiv/Commands, SUPPORT/Quiv/Commands/Requests and
// SUPPORT/Quiv/Commands/Responses, each with the permission bits 0700, where SUPPORT is
// the user's application-support directory ($XDG_DATA_HOME or ~/.local/share on Linux).
// The three path functions compute their result afresh at every call and touch nothing.
#pragma once

#include "quiv/Config.hpp"

#include <filesystem>

namespace quiv::QuivPaths {

QUIV_EXPORT std::filesystem::path supportDirectory();
QUIV_EXPORT std::filesystem::path requestsDirectory();
QUIV_EXPORT std::filesystem::path responsesDirectory();

// Creates (with missing parents) or checks, in this order, the support, commands,
// requests and responses directories, and sets each to exactly 0700. Throws
// QuivCommandError::invalidDirectory for an item that is a symbolic link or no directory,
// FileSystemError when a system call fails; the first failure ends the call.
QUIV_EXPORT void prepareDirectories();

}  // namespace quiv::QuivPaths
