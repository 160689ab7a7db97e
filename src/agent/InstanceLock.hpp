// InstanceLock: one desktop agent at a time. The lock is an exclusive flock on a file in
// the support directory, which holds the owner's process ID as text while it is held, so
// that a person (or a test) can find and stop the running agent.
//
//   auto lock = agent::InstanceLock::acquire(QuivPaths::supportDirectory() / "Agent.lock");
//   if (!lock) return 0;   // another agent runs
//   ...
//   lock->release();        // or let it go out of scope
//
// The kernel drops the lock when the process ends in any way, SIGKILL included; the file
// itself stays (removing it would let two processes lock two different files).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <utility>

#include "platform/File.hpp"

namespace quiv::agent {

class InstanceLock {
 public:
  // Takes the lock without waiting and writes this process's ID into the file; nothing
  // when another process holds it. The file is created with mode 0600 and never followed
  // as a symbolic link. Throws FileSystemError when it cannot be opened, is not a regular
  // file, or the ID cannot be written.
  static std::optional<InstanceLock> acquire(const std::filesystem::path& file);

  // The process ID written in the file, if it holds one; never fails.
  static std::optional<pid_t> recordedOwner(const std::filesystem::path& file);

  InstanceLock(InstanceLock&&) noexcept = default;
  InstanceLock& operator=(InstanceLock&&) = delete;
  ~InstanceLock() { release(); }

  // Empties the file and lets the lock go; a second call does nothing.
  void release();

 private:
  explicit InstanceLock(platform::File file) : file_(std::move(file)) {}

  platform::File file_;
};

}  // namespace quiv::agent
