// FileDescriptor: owns an open file descriptor and closes it when it goes.
//
//   agent::FileDescriptor file(::open(path, O_RDONLY | O_CLOEXEC));
//   if (!file) return;   // the open failed (errno says why)
//   ::read(file.get(), buffer, size);
#pragma once

#include <unistd.h>

#include <utility>

namespace quiv::agent {

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
  FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.take()) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    reset(other.take());
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  [[nodiscard]] int get() const { return descriptor_; }
  explicit operator bool() const { return descriptor_ >= 0; }

  // Closes the descriptor held (a failed close is not retried: Linux has released it).
  void reset(int descriptor = -1) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = descriptor;
  }
  int take() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_ = -1;
};

}  // namespace quiv::agent
