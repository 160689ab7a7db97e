/*
 * Takes an exclusive flock on an open descriptor and then writes the process ID through it; the
 * InstanceLock returned owns that descriptor, and closing it ends the lock. recordedOwner reads
 * the file without locking, so it can find no ID in the moment between an owner's locking and its
 * write.
 */
#include "agent/InstanceLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>
#include <thread>

#include "quiv/FileSystemError.hpp"

namespace quiv::agent {

namespace {

// One attempt at the lock: true when taken, false when another open file holds it.
bool tryLock(int descriptor, const std::filesystem::path& file) {
  // An interrupted call is repeated and unexpected errors are thrown, so false can only mean that
  // the lock is held elsewhere.
  int locked = 0;
  while ((locked = flock(descriptor, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (locked == 0) return true;
  if (errno == EWOULDBLOCK) return false;
  throw FileSystemError(errno, "lock", file.string());
}

}  // namespace

std::optional<InstanceLock> InstanceLock::acquire(const std::filesystem::path& file,
                                                  std::chrono::milliseconds patience) {
  FileDescriptor descriptor(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
  if (!descriptor) throw FileSystemError(errno, "open", file.string());
  struct stat status {};
  if (fstat(descriptor.get(), &status) != 0) throw FileSystemError(errno, "read attributes of", file.string());
  if (!S_ISREG(status.st_mode)) throw FileSystemError(EINVAL, "lock", file.string());
  constexpr auto retryInterval = std::chrono::milliseconds(10);
  // The steady clock keeps changes to the system time out of the wait. The deadline is tested
  // after a failed attempt, so zero patience still gives one try, and 25 ms gives tries at about
  // 0, 10, 20 and 30 ms.
  const auto giveUpAt = std::chrono::steady_clock::now() + patience;
  while (!tryLock(descriptor.get(), file)) {
    if (std::chrono::steady_clock::now() >= giveUpAt) return std::nullopt;  // the owner's ID stays in place
    std::this_thread::sleep_for(retryInterval);
  }
  const std::string text = std::to_string(getpid()) + "\n";
  // Cutting the file first clears a longer old ID: "99\n" written over "12345\n" would otherwise
  // leave "99\n45\n". A throw here closes the descriptor and so drops the lock.
  if (ftruncate(descriptor.get(), 0) != 0 ||
      pwrite(descriptor.get(), text.data(), text.size(), 0) != static_cast<ssize_t>(text.size()))
    throw FileSystemError(errno, "write", file.string());
  return InstanceLock(std::move(descriptor));
}

std::optional<pid_t> InstanceLock::recordedOwner(const std::filesystem::path& file) {
  FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!descriptor) return std::nullopt;
  char text[32];
  ssize_t count = pread(descriptor.get(), text, sizeof text, 0);
  if (count <= 0) return std::nullopt;
  pid_t owner = 0;
  // The buffer has no terminating null, so count bounds the parse, which stops by itself at the
  // newline.
  auto [end, error] = std::from_chars(text, text + count, owner);
  if (error != std::errc() || owner <= 0) return std::nullopt;
  return owner;
}

bool InstanceLock::isAtPath(const std::filesystem::path& file) const {
  if (!file_) return false;
  struct stat held {};
  struct stat named {};
  // lstat makes a symbolic link put at the path count as a replacement, even one that points to
  // the locked file.
  if (fstat(file_.get(), &held) != 0 || lstat(file.c_str(), &named) != 0) return false;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

void InstanceLock::release() {
  if (!file_) return;
  // Emptied first, so that the file never names a process that no longer holds it. A
  // failure leaves a stale ID, which the next owner overwrites.
  [[maybe_unused]] int emptied = ftruncate(file_.get(), 0);
  file_.reset();
}

}  // namespace quiv::agent
