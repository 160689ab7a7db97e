// DirectoryWatch: lets a poller sleep until a file shows up in a directory, so that a
// response moved into place is read at once instead of at the next poll. Built on inotify;
// where a watch cannot be set up, wait() simply sleeps for the whole timeout.
//
//   platform::DirectoryWatch watch(responses);
//   while (!tryRead()) watch.wait(std::chrono::milliseconds(100));
#pragma once

#include <chrono>
#include <filesystem>

namespace quiv::platform {

class DirectoryWatch {
 public:
  explicit DirectoryWatch(const std::filesystem::path& directory);
  ~DirectoryWatch();
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  // Returns when a file was moved into the directory or written and closed there, or
  // when `timeout` has passed, whichever comes first.
  void wait(std::chrono::nanoseconds timeout);

 private:
  int descriptor_ = -1;
};

}  // namespace quiv::platform
