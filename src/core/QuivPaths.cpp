#include "quiv/QuivPaths.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/SystemCalls.hpp"
#include "platform/UserDirectories.hpp"
#include "quiv/FileSystemError.hpp"
#include "quiv/QuivCommandError.hpp"

namespace quiv::QuivPaths {
namespace {

using platform::systemCalls;

constexpr mode_t privateMode = 0700;

std::filesystem::path commandsDirectory() { return supportDirectory() / "Commands"; }

// Follows symbolic links, so a dangling link counts as nothing.
bool somethingExists(const std::string& path, struct stat& status) {
  return systemCalls().stat(path.c_str(), &status) == 0;
}

// Like `mkdir -p` with mode 0700 for each directory it creates. A directory that another
// process created in the meantime is no failure.
void createWithParents(const std::filesystem::path& directory) {
  const std::string path = directory.string();
  if (systemCalls().mkdir(path.c_str(), privateMode) == 0) return;
  int code = errno;
  const auto parent = directory.parent_path();
  if (code == ENOENT && !parent.empty() && parent != directory) {
    createWithParents(parent);
    if (systemCalls().mkdir(path.c_str(), privateMode) == 0) return;
    code = errno;
  }
  struct stat status {};
  if (code == EEXIST && somethingExists(path, status) && S_ISDIR(status.st_mode)) return;
  throw FileSystemError(code, "create directory", path);
}

void prepare(const std::filesystem::path& directory) {
  const std::string path = directory.string();
  struct stat status {};
  if (somethingExists(path, status)) {
    // lstat describes the last component itself: a symbolic link is refused even when it
    // points to a directory, because S_ISDIR is false for it.
    if (systemCalls().lstat(path.c_str(), &status) != 0) throw FileSystemError(errno, "read attributes of", path);
    if (!S_ISDIR(status.st_mode)) throw QuivCommandError::invalidDirectory();
  } else {
    createWithParents(directory);
  }
  if (systemCalls().chmod(path.c_str(), privateMode) != 0) throw FileSystemError(errno, "set permissions of", path);
}

}  // namespace

std::filesystem::path supportDirectory() {
  auto base = platform::applicationSupportDirectory();
  if (!base) base = platform::homeDirectoryForCurrentUser() / "Library/Application Support";
  return *base / "Quiv";
}

std::filesystem::path requestsDirectory() { return supportDirectory() / "Commands/Requests"; }

std::filesystem::path responsesDirectory() { return supportDirectory() / "Commands/Responses"; }

void prepareDirectories() {
  for (const auto& directory : {supportDirectory(), commandsDirectory(), requestsDirectory(), responsesDirectory()})
    prepare(directory);
}

}  // namespace quiv::QuivPaths
