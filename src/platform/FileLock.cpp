#include "platform/FileLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>

#include "platform/File.hpp"

namespace quiv::platform {
namespace {

// A regular file open for the probe, with its attributes; closing it drops the lock it took.
struct OpenFile {
  explicit OpenFile(const std::filesystem::path& path)
      : file(File::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) {
    auto attributes = file ? file.status() : std::nullopt;
    if (!attributes || !S_ISREG(attributes->st_mode)) file.close();
    if (attributes) status = *attributes;
  }
  explicit operator bool() const { return static_cast<bool>(file); }
  [[nodiscard]] int descriptor() const { return file.descriptor(); }

  File file;
  struct stat status {};
};

// Whether the shared probe finds an exclusive lock in its way.
bool lockedAgainstProbe(const OpenFile& file) {
  int probed = 0;
  while ((probed = flock(file.descriptor(), LOCK_SH | LOCK_NB)) != 0 && errno == EINTR) {
  }
  return probed != 0 && errno == EWOULDBLOCK;
}

}  // namespace

bool isFileLocked(const std::filesystem::path& file) {
  OpenFile opened(file);
  return opened && lockedAgainstProbe(opened);
}

std::optional<pid_t> exclusiveLockHolder(const std::filesystem::path& file) {
  OpenFile opened(file);
  if (!opened || !lockedAgainstProbe(opened)) return std::nullopt;
  // Lines like "3: FLOCK  ADVISORY  WRITE 4242 08:01:1835 0 EOF"; a waiter's line has
  // "->" after the number and is skipped by the kind check.
  char identity[64];
  std::snprintf(identity, sizeof identity, "%02x:%02x:%lu", major(opened.status.st_dev), minor(opened.status.st_dev),
                static_cast<unsigned long>(opened.status.st_ino));
  std::istringstream locks(readWholeFile("/proc/locks").bytes);
  for (std::string line; std::getline(locks, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, owner, locked;
    fields >> number >> kind >> mode >> access >> owner >> locked;
    if (kind != "FLOCK" || access != "WRITE" || locked != identity) continue;
    try {
      auto pid = static_cast<pid_t>(std::stol(owner));
      if (pid > 0) return pid;
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

}  // namespace quiv::platform
