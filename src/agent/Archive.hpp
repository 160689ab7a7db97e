// Archive: the agent's task store written out as an export archive (QuivExportArchive)
// and read back in, for `Quiv export FILE` and `Quiv import FILE`.
//
//   agent::exportArchive(store, "tasks.json", PointInTime::now());   // every task and category
//   agent::importArchive(emptyStore, "tasks.json");                  // into an empty store only
//
// The focus entries are the focus timer's completion records (focus::FocusRecordStore,
// beside the tasks), each with the title of its task when the task is still there. The
// agent keeps no clipboard history: an export has an empty list of it, and an import
// passes over that of the archive.
#pragma once

#include <filesystem>

#include "agent/TaskStore.hpp"
#include "quiv/PointInTime.hpp"

namespace quiv::agent {

// Writes every task, user-defined category and focus entry of the store, oldest first, with
// PrivateAtomicFile. Throws TaskStoreError, FileSystemError, or EncodingError for a time
// that an archive cannot hold.
void exportArchive(TaskStore& store, const std::filesystem::path& file, PointInTime exportedAt);

// Reads the archive and fills the empty store (no task, category or focus entry) with its
// tasks, categories and focus entries, all or nothing. Throws CLIError when the store is not empty, FileSystemError when the file
// cannot be read, DecodingError when it is not an archive, TaskStoreError when the
// archive repeats an id or the store fails; the store is then unchanged.
void importArchive(TaskStore& store, const std::filesystem::path& file);

}  // namespace quiv::agent
