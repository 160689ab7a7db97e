/*
 * Copies a whole store into one JSON document and back. Export collects tasks, categories, clips
 * and focus entries as archive values, encodes them, and hands the finished bytes to the atomic
 * file writer. Import runs the other way: it decodes the file, insists on an empty store, converts
 * every part to the stores' own types, and only then opens a transaction and inserts. The
 * clipboard and focus stores work on the TaskStore's own connection, so one transaction covers all
 * three kinds of data.
 */
#include "agent/Archive.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "agent/AgentTexts.hpp"
#include "agent/ClipboardStore.hpp"
#include "core/CLIError.hpp"
#include "focus/FocusRecordStore.hpp"
#include "platform/File.hpp"
#include "quiv/FileSystemError.hpp"
#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivExportArchive.hpp"
#include "quiv/QuivStrings.hpp"

namespace quiv::agent {
namespace {

// Both failures become a FileSystemError with the path; the operation word, "open" or "read",
// tells them apart.
std::string readWholeFile(const std::filesystem::path& file) {
  auto opened = platform::File::open(file, O_RDONLY | O_CLOEXEC);
  if (!opened) throw FileSystemError(opened.error(), "open", file.string());
  auto contents = opened.readAll();
  if (contents.status != platform::FileContents::Status::read)
    throw FileSystemError(contents.error, "read", file.string());
  return std::move(contents.bytes);
}

// A focus record holds only its task's id, so the title is looked up in the task store for each
// record. When the task is gone, the title stays empty but the id is still exported.
std::vector<QuivExportArchive::Focus> focusEntries(TaskStore& store) {
  std::vector<QuivExportArchive::Focus> entries;
  for (const auto& record : focus::FocusRecordStore([&store] { return store.database(); }).all()) {
    std::optional<std::string> title;
    if (record.taskID())
      if (auto task = store.task(*record.taskID())) title = task->title;
    entries.emplace_back(QuivExportArchive::Focus::Fields{.id = record.id(),
                                                          .taskID = record.taskID(),
                                                          .taskTitle = std::move(title),
                                                          .startedAt = record.startedAt(),
                                                          .endedAt = record.endedAt(),
                                                          .seconds = record.seconds()});
  }
  return entries;
}

// The history entry of an archive's clip: the kind's payload only, an image's pixel size
// from its PNG header. Throws CLIError for a clip that is not complete as an export
// requires (unknown kind, image without bytes, text without text).
ClipboardEntryWithImage storedClip(const QuivExportArchive::Clip& clip) {
  auto kind = fromRawValue<ClipboardKind>(clip.kindRaw());
  // An unknown kind leaves `kind` empty, which differs from text, so the second branch runs and
  // yields false. An empty string is a complete text, because only its presence is checked, while
  // an image with zero bytes is incomplete.
  const bool complete = kind == ClipboardKind::text ? clip.text().has_value()
                                                     : kind && clip.imageData() && !clip.imageData()->empty();
  if (!complete) throw CLIError(QuivStrings::text(texts::agentImportIncompleteClip));
  // kind can be dereferenced here because the check above has thrown for an empty one. Text, pixel
  // size and byte count keep their defaults until the branch for the kind fills them.
  ClipboardEntry entry{.id = clip.id(),
                       .kind = *kind,
                       .fingerprint = clip.fingerprint(),
                       .sourceName = clip.sourceName(),
                       .sourceBundleID = clip.sourceBundleID(),
                       .createdAt = clip.createdAt(),
                       .isPinned = clip.isPinned()};
  // Returning here drops image data that a text clip may also carry; the image path below likewise
  // leaves entry.text empty.
  if (*kind == ClipboardKind::text) {
    entry.text = clip.text();
    return {std::move(entry), std::nullopt};
  }
  // Bytes without a PNG header are still imported, with a size of 0 by 0.
  auto size = pngPixelSize(*clip.imageData()).value_or(PixelSize{});
  entry.pixelWidth = size.width;
  entry.pixelHeight = size.height;
  entry.imageByteCount = static_cast<std::int64_t>(clip.imageData()->size());
  return {std::move(entry), clip.imageData()};
}

}  // namespace

void exportArchive(TaskStore& store, const std::filesystem::path& file, PointInTime exportedAt) {
  std::vector<QuivExportArchive::Todo> todos;
  // The loop variable is a non-const reference into the returned list, so the strings can be moved
  // out instead of copied. The list is not used again.
  for (auto& task : store.allTasks())
    todos.emplace_back(QuivExportArchive::Todo::Fields{.id = task.id,
                                                       .title = std::move(task.title),
                                                       .note = std::move(task.note),
                                                       .categoryRaw = std::move(task.categoryRaw),
                                                       .createdAt = task.createdAt,
                                                       .dueAt = task.dueAt,
                                                       .completedAt = task.completedAt,
                                                       .isStarred = task.isStarred});
  std::vector<QuivExportArchive::CustomCategory> categories;
  for (auto& category : store.customCategories())
    categories.emplace_back(category.id, std::move(category.name), category.createdAt);
  std::vector<QuivExportArchive::Clip> clips;
  // The images of the whole history are in memory at once here; moving them into the clips avoids
  // a second copy.
  for (auto& [entry, image] : ClipboardStore(store).allEntries())
    clips.emplace_back(QuivExportArchive::Clip::Fields{.id = entry.id,
                                                       .kindRaw = std::string(rawValue(entry.kind)),
                                                       .text = std::move(entry.text),
                                                       .imageData = std::move(image),
                                                       .fingerprint = std::move(entry.fingerprint),
                                                       .sourceName = std::move(entry.sourceName),
                                                       .sourceBundleID = std::move(entry.sourceBundleID),
                                                       .createdAt = entry.createdAt,
                                                       .isPinned = entry.isPinned});
  // focusEntries reads its task titles from the store, not from the lists above, so the strings
  // moved out of those do not matter to it.
  QuivExportArchive archive(exportedAt, std::move(todos), std::move(clips), focusEntries(store), std::move(categories));
  // The archive is encoded completely before write() is called, so an encoding error leaves a file
  // already at that path as it was.
  PrivateAtomicFile::write(archive.encodedJSON(), file);
}

void importArchive(TaskStore& store, const std::filesystem::path& file) {
  // Decoding comes first, so a bad file is reported before the ClipboardStore below is
  // constructed, which may create its tables.
  auto archive = QuivExportArchive::decode(readWholeFile(file));
  focus::FocusRecordStore records([&store] { return store.database(); });
  ClipboardStore clipboard(store);
  // All three parts must be empty, because clips or focus records can remain in a store that has
  // no tasks.
  if (!store.isEmpty() || !records.isEmpty() || !clipboard.isEmpty())
    throw CLIError(QuivStrings::text(texts::agentStoreNotEmpty));
  std::vector<ClipboardEntryWithImage> clips;
  clips.reserve(archive.clipboard().size());
  // Conversion happens before the transaction, so an incomplete clip throws while nothing has been
  // inserted.
  for (const auto& clip : archive.clipboard()) clips.push_back(storedClip(clip));
  std::vector<StoredTask> tasks;
  tasks.reserve(archive.todos().size());
  for (const auto& todo : archive.todos())
    tasks.push_back({todo.id(), todo.title(), todo.note(), todo.categoryRaw(), std::nullopt, todo.createdAt(),
                     todo.dueAt(), todo.completedAt(), todo.isStarred()});
  std::vector<StoredCustomCategory> categories;
  // An archive without a category list counts as one with an empty list.
  for (const auto& category : archive.customCategories().value_or(std::vector<QuivExportArchive::CustomCategory>{}))
    categories.push_back({category.id(), category.name(), category.createdAt()});
  std::vector<FocusCompletion> completions;
  // The archived task title is not read back; a completion refers to its task by id alone.
  for (const auto& entry : archive.focusEntries())
    completions.emplace_back(FocusCompletion::Fields{.id = entry.id(),
                                                     .taskID = entry.taskID(),
                                                     .startedAt = entry.startedAt(),
                                                     .endedAt = entry.endedAt(),
                                                     .seconds = entry.seconds()});
  // The importAll calls below run inside this transaction, including the one that
  // clipboard.importAll opens for itself. An exception from any of them skips commit(), so a
  // repeated id in the last part also undoes the earlier parts.
  TaskStore::Transaction transaction(store);
  clipboard.importAll(clips);
  store.importAll(tasks, categories);
  records.importAll(completions);
  transaction.commit();
}

}  // namespace quiv::agent
