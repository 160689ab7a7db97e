// Archive: the agent's task store written out as an export archive (QuivExportArchive)
// and read back in, for `Quiv export FILE` and `Quiv import FILE`.
//
//   agent::exportArchive(store, "tasks.json", PointInTime::now());   // every task and category
//   agent::importArchive(emptyStore, "tasks.json");                  // into an empty store only
//
// The agent keeps no clipboard history and no focus entries: an export has empty lists of
// them, and an import passes over those of the archive.
#pragma once

#include <filesystem>

#include "agent/TaskStore.hpp"
#include "quiv/PointInTime.hpp"

namespace quiv::agent {

// Writes every task and user-defined category of the store, oldest first, with
// PrivateAtomicFile. Throws TaskStoreError, FileSystemError, or EncodingError for a time
// that an archive cannot hold.
void exportArchive(TaskStore& store, const std::filesystem::path& file, PointInTime exportedAt);

// Reads the archive and fills the empty store with its tasks and categories, all or
// nothing. Throws CLIError when the store is not empty, FileSystemError when the file
// cannot be read, DecodingError when it is not an archive, TaskStoreError when the
// archive repeats an id or the store fails; the store is then unchanged.
void importArchive(TaskStore& store, const std::filesystem::path& file);

}  // namespace quiv::agent
