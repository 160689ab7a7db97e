/*
 * Owns one descriptor and routes every operation on it through systemCalls(). Opening leaves
 * either a descriptor or a saved errno; reads and writes use the descriptor unchecked, so callers
 * test the File first. Moving transfers ownership through release(), which leaves -1 behind for
 * the other's destructor to ignore.
 */
#include "platform/File.hpp"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/SystemCalls.hpp"

namespace quiv::platform {

File::File(File&& other) noexcept : descriptor_(other.release()), error_(other.error_) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    // The held descriptor would leak if overwritten unclosed; the self-check keeps an assignment
    // to itself from closing it.
    close();
    error_ = other.error_;
    descriptor_ = other.release();
  }
  return *this;
}

File File::open(const std::filesystem::path& path, int flags, mode_t mode) {
  File file(systemCalls().open(path.c_str(), flags, mode));
  if (!file) file.error_ = errno;
  return file;
}

std::optional<struct stat> File::status() const {
  struct stat attributes {};
  if (systemCalls().fstat(descriptor_, &attributes) != 0) return std::nullopt;
  return attributes;
}

FileContents File::readAll(std::size_t limit, std::size_t spareCapacity) const {
  using Status = FileContents::Status;
  auto attributes = status();
  if (!attributes) return {Status::failed, {}, errno};
  const bool regular = S_ISREG(attributes->st_mode);
  const auto size = static_cast<std::size_t>(attributes->st_size);
  if (regular && size > limit) return {Status::tooLarge, {}};

  // The size is a hint: the file may have grown or shrunk since. Room for one byte beyond
  // it shows whether there is more without a second allocation.
  std::string bytes;
  // A 5000-byte file reserves at least 5001 bytes: the first read can return 5000, and the next
  // finds room left, returns 0 and ends the loop without growing.
  const std::size_t expected = regular && size < limit ? size + 1 : 64 * 1024;
  bytes.reserve(std::max<std::size_t>(expected, 4096) + spareCapacity);
  for (;;) {
    const std::size_t filled = bytes.size();
    // Doubling keeps chunk above zero, so a count of 0 can only mean the end of the file, not a
    // full buffer.
    if (bytes.capacity() - filled <= spareCapacity) bytes.reserve(2 * bytes.capacity());
    const std::size_t chunk = bytes.capacity() - filled - spareCapacity;
    ssize_t count = 0;
    int error = 0;
    // Filled by the read alone, not cleared first.
    bytes.resize_and_overwrite(filled + chunk, [&](char* data, std::size_t) {
      while ((count = systemCalls().read(descriptor_, data + filled, chunk)) < 0 && errno == EINTR) {
      }
      if (count < 0) error = errno;
      // A failed read counts as 0 bytes, so the string keeps its earlier length.
      return filled + static_cast<std::size_t>(std::max<ssize_t>(count, 0));
    });
    if (count < 0) return {Status::failed, {}, error};
    // Catches files that grew after fstat and non-regular ones, whose size was not tested; up to
    // one chunk may be read before the contents are dropped.
    if (bytes.size() > limit) return {Status::tooLarge, {}};
    if (count == 0) return {Status::read, std::move(bytes)};
  }
}

int File::writeAll(std::string_view bytes) const { return platform::writeAll(descriptor_, bytes); }

int writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = systemCalls().write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;  // no progress on a regular file: give up rather than spin
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int File::sync() const { return systemCalls().fsync(descriptor_) == 0 ? 0 : errno; }

int File::close() {
  if (descriptor_ < 0) return 0;
  int result = systemCalls().close(std::exchange(descriptor_, -1));
  return result == 0 ? 0 : errno;
}

int File::release() { return std::exchange(descriptor_, -1); }

FileContents readWholeFile(const std::filesystem::path& path, std::size_t limit) {
  auto file = File::open(path, O_RDONLY | O_CLOEXEC);
  if (!file) return {FileContents::Status::failed, {}, file.error()};
  // The result owns its bytes, so the descriptor can close with the local File on return.
  return file.readAll(limit);
}

}  // namespace quiv::platform
