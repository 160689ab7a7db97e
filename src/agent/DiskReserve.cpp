#include "agent/DiskReserve.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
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
    ssize_t count =
        pwrite(descriptor, zeros.data(), std::min(zeros.size(), bytes - written), static_cast<off_t>(written));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return count < 0 ? errno : EIO;
    written += static_cast<std::size_t>(count);
  }
  return fsync(descriptor) == 0 ? 0 : errno;
}

std::size_t freeBytes(const std::filesystem::path& directory) {
  struct statvfs disk {};
  if (statvfs(directory.c_str(), &disk) != 0) return SIZE_MAX;
  return static_cast<std::size_t>(disk.f_bavail) * disk.f_frsize;
}

}  // namespace

bool DiskReserve::take() {
  if (held_) return true;
  // Taken back only with as much room again beside it: else the space it gave up, still
  // free, would make it look as if the disk had room.
  if (givenUp_ > 0 && freeBytes(file_.parent_path()) < givenUp_ + bytes_) return false;
  FileDescriptor file(::open(file_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  int error = file ? allocate(file.get(), bytes_) : errno;
  if (error == 0) {
    held_ = true;
    givenUp_ = 0;
    return true;
  }
  if (file) {
    // What was allocated stays held; the rest counts as given up.
    struct stat status {};
    fstat(file.get(), &status);
    givenUp_ = bytes_ - std::min(bytes_, static_cast<std::size_t>(status.st_blocks) * 512);
  }
  if (isNoSpace(error)) return false;
  held_ = true;  // nothing to reserve with, but nothing says the disk is full either
  givenUp_ = 0;
  return true;
}

bool DiskReserve::release() {
  if (held_) givenUp_ = 0;
  held_ = false;
  if (givenUp_ >= bytes_) return false;
  givenUp_ = std::min(bytes_, givenUp_ + bytes_ / pieces);
  FileDescriptor file(::open(file_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!file || ftruncate(file.get(), static_cast<off_t>(bytes_ - givenUp_)) != 0) givenUp_ = bytes_;
  return true;
}

}  // namespace quiv::agent
