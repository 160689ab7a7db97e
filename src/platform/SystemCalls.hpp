// SystemCalls: the one seam through which file reads, writes and directory checks reach
// the operating system. Production code calls systemCalls().open(...) and so on; a test
// replaces single entries to make a call fail with any errno, then checks the disk.
//
//   quiv::platform::ScopedSystemCalls restore;   // puts the real table back at scope exit
//   quiv::platform::systemCalls().rename = [](const char*, const char*) { errno = EXDEV; return -1; };
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace quiv::platform {

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int descriptor, void* bytes, size_t count);
  ssize_t (*write)(int descriptor, const void* bytes, size_t count);
  int (*fstat)(int descriptor, struct stat* status);
  int (*fsync)(int descriptor);
  int (*close)(int descriptor);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*stat)(const char* path, struct stat* status);
  int (*lstat)(const char* path, struct stat* status);
  int (*mkdir)(const char* path, mode_t mode);
  int (*chmod)(const char* path, mode_t mode);
};

// The real calls of the C library.
[[nodiscard]] SystemCalls realSystemCalls();

// The table in use. Only tests change it, before the code under test runs.
SystemCalls& systemCalls();

// Saves the table in use and puts it back when it goes out of scope.
class ScopedSystemCalls {
 public:
  ScopedSystemCalls() : saved_(systemCalls()) {}
  ~ScopedSystemCalls() { systemCalls() = saved_; }
  ScopedSystemCalls(const ScopedSystemCalls&) = delete;
  ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

 private:
  SystemCalls saved_;
};

}  // namespace quiv::platform
