/*
 * Fills a table with the C library's calls and shares one copy by reference, so a replaced entry
 * reaches later callers.
 */
#include "platform/SystemCalls.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace quiv::platform {

SystemCalls realSystemCalls() {
  // The C open is variadic, so a lambda gives it the table's fixed three-parameter signature.
  return {
      .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      .read = ::read,
      .write = ::write,
      .fstat = ::fstat,
      .fsync = ::fsync,
      .close = ::close,
      .rename = ::rename,
      .unlink = ::unlink,
      .stat = ::stat,
      .lstat = ::lstat,
      .mkdir = ::mkdir,
      .chmod = ::chmod,
  };
}

SystemCalls& systemCalls() {
  static SystemCalls table = realSystemCalls();
  return table;
}

}  // namespace quiv::platform
