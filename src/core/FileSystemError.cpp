/*
 * Describes a failed file operation in one line built from its error code and paths, such as:
 * cannot open "a": Permission denied.
 */
#include "quiv/FileSystemError.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

namespace quiv {
namespace {

// Zero, negative and unnamed codes become EIO, so the description still ends in a system error
// text.
int knownOrEIO(int code) { return code > 0 && strerrorname_np(code) != nullptr ? code : EIO; }

std::string reason(int code) {
  char buffer[256];
  return strerror_r(code, buffer, sizeof buffer);  // the GNU form: returns the text
}

}  // namespace

FileSystemError::FileSystemError(int code, std::string operation, std::string path, std::string destination)
    : code_(knownOrEIO(code)),
      operation_(std::move(operation)),
      path_(std::move(path)),
      destination_(std::move(destination)) {}

std::string FileSystemError::errorDescription() const {
  std::string line = "cannot " + operation_ + " \"" + path_ + "\"";
  if (!destination_.empty()) line += " to \"" + destination_ + "\"";
  return line + ": " + reason(code_);
}

}  // namespace quiv
