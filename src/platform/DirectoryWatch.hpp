// DirectoryWatch: lets a poller sleep until a file shows up in a directory, so that a
// response moved into place is read at once instead of at the next poll. Where a watch
// cannot be set up, wait() simply sleeps for the whole timeout.
//
//   platform::DirectoryWatch watch(responses);
//   while (!tryRead()) watch.wait(std::chrono::milliseconds(100));
//
// For a single-threaded program: while a watch exists it keeps one real-time signal
// (and SIGIO) blocked in the calling thread, and takes its events with sigtimedwait.
#pragma once

#include <signal.h>

#include <chrono>
#include <filesystem>

#include "platform/File.hpp"

namespace quiv::platform {

class DirectoryWatch {
 public:
  explicit DirectoryWatch(const std::filesystem::path& directory);
  ~DirectoryWatch();
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  // Returns when a file was created, renamed or written in the directory, or when
  // `timeout` has passed, whichever comes first.
  void wait(std::chrono::nanoseconds timeout);

 private:
  File directory_;
  bool signalsBlocked_ = false;
  sigset_t signals_{};
  sigset_t previousMask_{};
};

}  // namespace quiv::platform
