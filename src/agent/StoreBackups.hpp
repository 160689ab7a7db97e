// StoreBackups: the daily copies of the task store, kept beside it in the data directory
// as "Tasks.backup-<UTC time>.sqlite" (owner-only, the newest `kept` of them), and putting
// one back.
//
//   StoreBackups::makeIfDue(store, supportDirectory, PointInTime::now());   // the agent, now and then
//   auto outcome = StoreBackups::restore(storeFile, std::nullopt);          // the newest; no agent may run
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "agent/TaskStore.hpp"
#include "quiv/PointInTime.hpp"

namespace quiv::agent::StoreBackups {

inline constexpr std::size_t kept = 7;
inline constexpr double interval = 86400.0;

// The backups in `directory`, oldest first.
std::vector<std::filesystem::path> list(const std::filesystem::path& directory);

// Makes a backup of `store` in `directory` when the newest is a day old or there is none,
// then removes all but the newest `kept`; answers the new backup's path, if one was made.
// The copy is written under a temporary name and renamed, so a backup is always whole.
// Throws TaskStoreError when the copy fails.
std::optional<std::filesystem::path> makeIfDue(TaskStore& store, const std::filesystem::path& directory,
                                               PointInTime now);

struct RestoreOutcome {
  std::filesystem::path from;
  std::optional<std::filesystem::path> keptAs;  // where the replaced store went, if there was one
};

// Puts `backup` (or the newest backup) in place of the store at `storeFile`, for a caller
// that holds the agent's lock. The backup must pass the integrity check and have a schema
// this program knows; it is copied whole under a temporary name first. The store it
// replaces is kept as "Tasks.replaced-<UTC time>.sqlite" with its write-ahead log; its
// shared-memory file is removed. Throws AgentError (no backup, an unusable one) or
// TaskStoreError / FileSystemError, leaving the store as it was.
RestoreOutcome restore(const std::filesystem::path& storeFile, const std::optional<std::filesystem::path>& backup);

}  // namespace quiv::agent::StoreBackups
