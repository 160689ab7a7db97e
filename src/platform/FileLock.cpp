#include "platform/FileLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace quiv::platform {
namespace {

// An open descriptor of a regular file, closed when it goes (which drops any lock it took).
class OpenFile {
 public:
  explicit OpenFile(const std::filesystem::path& file)
      : descriptor_(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) {
    if (descriptor_ >= 0 && (fstat(descriptor_, &status_) != 0 || !S_ISREG(status_.st_mode))) {
      ::close(descriptor_);
      descriptor_ = -1;
    }
  }
  ~OpenFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  explicit operator bool() const { return descriptor_ >= 0; }
  [[nodiscard]] int descriptor() const { return descriptor_; }
  [[nodiscard]] const struct stat& status() const { return status_; }

 private:
  int descriptor_;
  struct stat status_ {};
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
  std::snprintf(identity, sizeof identity, "%02x:%02x:%lu", major(opened.status().st_dev),
                minor(opened.status().st_dev), static_cast<unsigned long>(opened.status().st_ino));
  std::ifstream locks("/proc/locks");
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
