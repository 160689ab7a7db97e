// FileSystemError: a failed file-system call, with the system's error number, what was
// being done and the path it was done to.
//
//   try { quiv::PrivateAtomicFile::write(bytes, destination); }
//   catch (const quiv::FileSystemError& error) {
//     error.code();                // ENOENT
//     error.errorDescription();    // cannot open "/x/.quiv-command-….tmp": No such file or directory
//   }
//
// The description is the platform's own message (the C library's text for the error
// number), not a text of the string catalog.
#pragma once

#include "quiv/Config.hpp"

#include <string>

#include "quiv/Error.hpp"

namespace quiv {

class QUIV_EXPORT FileSystemError : public QuivError {
 public:
  // `code` is the errno of the failed call; a value that names no known error becomes EIO.
  // `operation` is what failed, as a verb phrase: "open", "write", "close", "rename",
  // "create directory", "set permissions of", "read attributes of".
  // `destination` is given only for a rename, the name the file was to be moved to.
  FileSystemError(int code, std::string operation, std::string path, std::string destination = {});

  [[nodiscard]] int code() const { return code_; }
  [[nodiscard]] const std::string& operation() const { return operation_; }
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] const std::string& destination() const { return destination_; }

  // One line: `cannot OPERATION "PATH": REASON`, or for a rename
  // `cannot rename "PATH" to "DESTINATION": REASON`.
  [[nodiscard]] std::string errorDescription() const override;
  [[nodiscard]] const char* family() const noexcept override { return "FileSystemError"; }

 private:
  int code_;
  std::string operation_;
  std::string path_;
  std::string destination_;
};

}  // namespace quiv
