// FileLock: what the kernel says about the flock(2) locks on a file, for a program that
// wants to know whether the lock's owner runs without taking the lock itself for longer
// than a moment.
//
//   if (!platform::isFileLocked(supportDirectory / "Agent.lock")) startApplication();
//   if (auto pid = platform::exclusiveLockHolder(lockFile)) stop(*pid);
//
// Neither call creates the file or follows a symbolic link at its name.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>

namespace quiv::platform {

// Whether another open file holds an exclusive flock on the regular file at `file`. The
// probe takes a shared lock without waiting and lets it go at once; a missing file, a
// link or anything else than a regular file counts as not locked.
bool isFileLocked(const std::filesystem::path& file);

// The process that holds an exclusive flock on the regular file at `file`, as
// /proc/locks reports it for that file's device and inode; nothing when none does.
std::optional<pid_t> exclusiveLockHolder(const std::filesystem::path& file);

}  // namespace quiv::platform
