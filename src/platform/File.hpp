// File: the one owner of an open file descriptor and the one whole-file read and write,
// all through the SystemCalls seam, so that a test can make any step fail with any errno.
//
//   auto file = platform::File::open(path, O_RDONLY | O_CLOEXEC);
//   if (!file) return file.error();                  // the errno of the failed open
//   auto contents = file.readAll(64 * 1024);         // at most 64 KiB
//   if (contents.status == platform::FileContents::Status::tooLarge) ...;
//   file.writeAll(bytes); file.sync(); file.close(); // each answers 0 or an errno
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace quiv::platform {

struct FileContents {
  enum class Status {
    read,      // bytes holds the whole file
    tooLarge,  // the file holds more than the limit (by its size or as read): not kept
    failed,    // fstat or read failed; error says why
  };
  Status status = Status::failed;
  std::string bytes;
  int error = 0;
};

class File {
 public:
  static constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();

  File() = default;
  // Takes over a descriptor opened elsewhere (an inotify or signal descriptor, say).
  explicit File(int descriptor) : descriptor_(descriptor) {}
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { close(); }

  // Opens path; a failed open gives a File that is false and keeps the errno in error().
  static File open(const std::filesystem::path& path, int flags, mode_t mode = 0);

  [[nodiscard]] int descriptor() const { return descriptor_; }
  explicit operator bool() const { return descriptor_ >= 0; }
  // The errno of the open that made this File, or 0.
  [[nodiscard]] int error() const { return error_; }

  // The file's attributes, or nothing with errno set.
  [[nodiscard]] std::optional<struct stat> status() const;

  // Everything from the current position to the end, when it is at most `limit` bytes. A
  // regular file whose size is already over the limit is not read; one that grows past it
  // while being read is given up when it does. The bytes come with at least
  // `spareCapacity` bytes of capacity after them (for a parser that reads past the end).
  [[nodiscard]] FileContents readAll(std::size_t limit = unlimited, std::size_t spareCapacity = 0) const;

  // Writes every byte (a short write goes on with the rest). Answers 0 or the errno of the
  // failed write, EIO when a write makes no progress.
  [[nodiscard]] int writeAll(std::string_view bytes) const;

  // fsync: answers 0 or its errno.
  [[nodiscard]] int sync() const;

  // Closes the descriptor (nothing when none is held). Answers 0 or the errno of the
  // failed close; Linux releases the descriptor either way, so it counts as closed after
  // the first attempt and is never closed twice.
  int close();

  // Gives the descriptor up without closing it.
  int release();

 private:
  int descriptor_ = -1;
  int error_ = 0;
};

// Writes every byte to a descriptor this code does not own (standard output, say), as
// File::writeAll does.
[[nodiscard]] int writeAll(int descriptor, std::string_view bytes);

// Opens the file read-only and reads it whole (File::readAll); a failed open is a
// failed read with the open's errno.
[[nodiscard]] FileContents readWholeFile(const std::filesystem::path& path, std::size_t limit = File::unlimited);

}  // namespace quiv::platform
