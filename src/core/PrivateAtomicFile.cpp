#include "quiv/PrivateAtomicFile.hpp"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "core/CommandFiles.hpp"
#include "platform/SystemCalls.hpp"
#include "quiv/FileSystemError.hpp"

namespace quiv::PrivateAtomicFile {
namespace {

using platform::systemCalls;

constexpr int openFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t creationMode = 0600;

// Owns an open descriptor and closes it, ignoring failure, when released. Linux releases
// a descriptor even when close() fails, so the handle counts as closed after the first
// attempt: releasing it after a failed close closes nothing, and so never hits a
// descriptor number that was since reused.
class FileHandle {
 public:
  explicit FileHandle(int descriptor) : descriptor_(descriptor) {}
  ~FileHandle() {
    if (descriptor_ >= 0) close();
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  [[nodiscard]] int descriptor() const { return descriptor_; }

  // Returns 0 or the errno of the failed close.
  int close() {
    int result = systemCalls().close(descriptor_);
    descriptor_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int descriptor_;
};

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

// Returns 0 or the errno of the failed write. A short write goes on with the rest.
int writeAll(int descriptor, std::string_view data) {
  while (!data.empty()) {
    ssize_t written = systemCalls().write(descriptor, data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;  // no progress on a regular file: give up rather than spin
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

void write(std::string_view data, const std::filesystem::path& destination) {
  const std::string temporary =
      (destination.parent_path() / CommandFiles::temporaryName()).string();

  int descriptor = systemCalls().open(temporary.c_str(), openFlags, creationMode);
  if (descriptor < 0) throw FileSystemError(errno, "open", temporary);

  RemoveOnExit removal(temporary);
  FileHandle handle(descriptor);
  if (int code = writeAll(handle.descriptor(), data)) throw FileSystemError(code, "write", temporary);
  if (int code = handle.close()) throw FileSystemError(code, "close", temporary);

  if (systemCalls().rename(temporary.c_str(), destination.c_str()) != 0)
    throw FileSystemError(errno, "rename", temporary, destination.string());
}

}  // namespace quiv::PrivateAtomicFile
