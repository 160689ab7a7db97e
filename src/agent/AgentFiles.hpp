// AgentFiles: where the desktop agent keeps its own files, beside the command directories
// in the support directory (QuivPaths::supportDirectory()).
//
//   Agent.lock    held (flock) by the running agent, holding its process ID as text
//   Agent.log     what the agent had to say; Agent.log.1 the previous megabyte
//   Tasks.sqlite  the task store (with its -wal and -shm files beside it)
//   Tasks.backup-<time>.sqlite   the daily backups (StoreBackups)
//   Agent.reserve disk space held back for the answers when the disk fills up (DiskReserve)
#pragma once

#include <filesystem>

#include "quiv/DesktopApplication.hpp"
#include "quiv/QuivPaths.hpp"

namespace quiv::agent::AgentFiles {

inline std::filesystem::path lockFile() { return QuivPaths::supportDirectory() / DesktopApplicationLockFileName; }
inline std::filesystem::path logFile() { return QuivPaths::supportDirectory() / "Agent.log"; }
inline std::filesystem::path reserveFile() { return QuivPaths::supportDirectory() / "Agent.reserve"; }
inline std::filesystem::path storeFile() { return QuivPaths::supportDirectory() / "Tasks.sqlite"; }

}  // namespace quiv::agent::AgentFiles
