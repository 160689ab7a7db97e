// Archive: the agent's task store written out as an export archive (QuivExportArchive)
// and read back in, for `Quiv export FILE` and `Quiv import FILE`.
//
//   agent::exportArchive(store, "tasks.json", PointInTime::now());   // tasks, categories, clips
//   agent::importArchive(emptyStore, "tasks.json");                  // into an empty store only
//
// The focus entries are the focus timer's completion records (focus::FocusRecordStore,
// beside the tasks), each with the title of its task when the task is still there; the
// clipboard history (ClipboardStore, in the same file) goes out and comes back with the
// tasks too.
#pragma once

#include <filesystem>

#include "agent/TaskStore.hpp"
#include "quiv/PointInTime.hpp"

namespace quiv::agent {

// Writes every task, user-defined category, focus entry and clipboard item of the store,
// oldest first, with PrivateAtomicFile. Throws TaskStoreError, FileSystemError,
// EncodingError for a time that an archive cannot hold, or QuivExportError for an
// incomplete clipboard item (then nothing is written).
void exportArchive(TaskStore& store, const std::filesystem::path& file, PointInTime exportedAt);

// Reads the archive and fills the empty store (no task, category, focus entry or clipboard
// item) with its tasks, categories, focus entries and clipboard items, all or nothing, in
// one transaction. Throws CLIError when the store is not empty or a clipboard item is
// incomplete, FileSystemError when the file
// cannot be read, DecodingError when it is not an archive, TaskStoreError when the
// archive repeats an id or the store fails; the store is then unchanged.
void importArchive(TaskStore& store, const std::filesystem::path& file);

}  // namespace quiv::agent
