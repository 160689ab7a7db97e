// InstanceLock: one desktop agent at a time. The lock is an exclusive flock on a file in
// the support directory, which holds the owner's process ID as text while it is held, so
// that a person (or a test) can find and stop the running agent.
//
//   auto lock = agent::InstanceLock::acquire(QuivPaths::supportDirectory() / "Agent.lock");
//   if (!lock) return 0;   // another agent runs
//   ...
//   lock->release();        // or let it go out of scope
//
// The kernel drops the lock when the process ends in any way, SIGKILL included, but only
// once the process is wholly gone: a new agent started right after a kill waits a moment
// for it. The file itself stays (removing it would let two processes lock two different
// files); a holder that finds its file removed or replaced (isAtPath) must stop, since a
// second agent can then lock the new file.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <utility>

#include "agent/FileDescriptor.hpp"

namespace quiv::agent {

class InstanceLock {
 public:
  // Takes the lock without waiting and writes this process's ID into the file; nothing
  // when another process holds it. The file is created with mode 0600 and never followed
  // as a symbolic link. Throws FileSystemError when it cannot be opened, is not a regular
  // file, or the ID cannot be written.
  // With `patience`, a held lock is tried again every few milliseconds until it is free
  // or that time has passed.
  static std::optional<InstanceLock> acquire(const std::filesystem::path& file,
                                             std::chrono::milliseconds patience = std::chrono::milliseconds(0));

  // The process ID written in the file, if it holds one; never fails.
  static std::optional<pid_t> recordedOwner(const std::filesystem::path& file);

  InstanceLock(InstanceLock&&) noexcept = default;
  InstanceLock& operator=(InstanceLock&&) = delete;
  ~InstanceLock() { release(); }

  // Whether `file` still names the file whose lock this is (same device and inode): false
  // once it was removed, renamed or replaced, or after release().
  [[nodiscard]] bool isAtPath(const std::filesystem::path& file) const;

  // Empties the file and lets the lock go; a second call does nothing.
  void release();

 private:
  explicit InstanceLock(FileDescriptor file) : file_(std::move(file)) {}

  FileDescriptor file_;
};

}  // namespace quiv::agent
