// Archive: the agent's task store written out as an export archive (QuivExportArchive)
// and read back in, for `Quiv export FILE` and `Quiv import FILE`.
//
//   agent::exportArchive(store, "tasks.json", PointInTime::now());   // tasks, categories, clips
//   agent::importArchive(emptyStore, "tasks.json");                  // into an empty store only
//
// The clipboard history (ClipboardStore, in the same file) goes out and comes back with
// the tasks. The agent keeps no focus entries: an export has an empty list of them, and
// an import passes over those of the archive.
#pragma once

#include <filesystem>

#include "agent/TaskStore.hpp"
#include "quiv/PointInTime.hpp"

namespace quiv::agent {

// Writes every task, user-defined category and clipboard item of the store, oldest first,
// with PrivateAtomicFile. Throws TaskStoreError, FileSystemError, EncodingError for a time
// that an archive cannot hold, or QuivExportError for an incomplete clipboard item (then
// nothing is written).
void exportArchive(TaskStore& store, const std::filesystem::path& file, PointInTime exportedAt);

// Reads the archive and fills the empty store with its tasks, categories and clipboard
// items, all or nothing, in one transaction. Throws CLIError when the store (tasks or
// history) is not empty or a clipboard item is incomplete, FileSystemError when the file
// cannot be read, DecodingError when it is not an archive, TaskStoreError when the
// archive repeats an id or the store fails; the store is then unchanged.
void importArchive(TaskStore& store, const std::filesystem::path& file);

}  // namespace quiv::agent
