/*
 * Writes data to a new temporary file beside the destination, then renames it over the
 * destination, so whoever opens that path finds the earlier content or the complete new one. A
 * failed step throws FileSystemError with its error code.
 */
#include "quiv/PrivateAtomicFile.hpp"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "core/CommandFiles.hpp"
#include "platform/File.hpp"
#include "platform/SystemCalls.hpp"
#include "quiv/FileSystemError.hpp"

namespace quiv::PrivateAtomicFile {
namespace {

using platform::systemCalls;

// O_EXCL makes open fail when the name is already taken, so an existing file is not written over.
constexpr int openFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t creationMode = 0600;

// Removes the temporary name on every way out, ignoring failures: after a successful
// rename the name is gone already.
class RemoveOnExit {
 public:
  explicit RemoveOnExit(const std::string& path) : path_(path) {}
  ~RemoveOnExit() { systemCalls().unlink(path_.c_str()); }
  RemoveOnExit(const RemoveOnExit&) = delete;
  RemoveOnExit& operator=(const RemoveOnExit&) = delete;

 private:
  const std::string& path_;
};

}  // namespace

void write(std::string_view data, const std::filesystem::path& destination) {
  const std::string temporary =
      (destination.parent_path() / CommandFiles::temporaryName()).string();

  auto file = platform::File::open(temporary, openFlags, creationMode);
  if (!file) throw FileSystemError(file.error(), "open", temporary);

  // Created only after open succeeded: a name that open found taken belongs to another file and
  // must not be unlinked.
  RemoveOnExit removal(temporary);
  if (int code = file.writeAll(data)) throw FileSystemError(code, "write", temporary);
  // Closed before the rename because close can still report a failed write.
  if (int code = file.close()) throw FileSystemError(code, "close", temporary);

  if (systemCalls().rename(temporary.c_str(), destination.c_str()) != 0)
    throw FileSystemError(errno, "rename", temporary, destination.string());
}

}  // namespace quiv::PrivateAtomicFile
