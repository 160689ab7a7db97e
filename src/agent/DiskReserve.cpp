#include "agent/DiskReserve.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "agent/FileDescriptor.hpp"

namespace quiv::agent {
namespace {

bool isNoSpace(int error) { return error == ENOSPC || error == EDQUOT; }

// Gives every block of the first `bytes` of the file real space: fallocate, or zeros
// written where the file system cannot allocate. Answers 0 or the errno.
int allocate(int descriptor, std::size_t bytes) {
  if (fallocate(descriptor, 0, 0, static_cast<off_t>(bytes)) == 0) return 0;
  if (errno != EOPNOTSUPP) return errno;
  const std::string zeros(64 * 1024, '\0');
  for (std::size_t written = 0; written < bytes;) {
    ssize_t count = pwrite(descriptor, zeros.data(), std::min(zeros.size(), bytes - written),
                           static_cast<off_t>(written));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return count < 0 ? errno : EIO;
    written += static_cast<std::size_t>(count);
  }
  return fsync(descriptor) == 0 ? 0 : errno;
}

}  // namespace

bool DiskReserve::take() {
  if (held_) return true;
  FileDescriptor file(::open(file_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  int error = file ? allocate(file.get(), bytes_) : errno;
  if (error == 0) {
    held_ = true;
    return true;
  }
  // A partly allocated file would hold space that nobody can use.
  if (file) ::unlink(file_.c_str());
  if (isNoSpace(error)) return false;
  held_ = true;  // nothing to reserve with, but nothing says the disk is full either
  return true;
}

bool DiskReserve::release() {
  if (!held_) return false;
  held_ = false;
  ::unlink(file_.c_str());
  return true;
}

}  // namespace quiv::agent
