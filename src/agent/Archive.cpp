#include "agent/Archive.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "agent/AgentError.hpp"
#include "agent/ClipboardStore.hpp"
#include "agent/FileDescriptor.hpp"
#include "quiv/FileSystemError.hpp"
#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivExportArchive.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv::agent {
namespace {

std::string readWholeFile(const std::filesystem::path& file) {
  FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!descriptor) throw FileSystemError(errno, "open", file.string());
  std::string bytes;
  char buffer[65536];
  for (;;) {
    ssize_t count = ::read(descriptor.get(), buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) throw FileSystemError(errno, "read", file.string());
    if (count == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

// The history entry of an archive's clip: the kind's payload only, an image's pixel size
// from its PNG header. Throws AgentError for a clip that is not complete as an export
// requires (unknown kind, image without bytes, text without text).
ClipboardEntryWithImage storedClip(const QuivExportArchive::Clip& clip) {
  auto kind = fromRawValue<ClipboardKind>(clip.kindRaw());
  const bool complete = kind == ClipboardKind::text ? clip.text().has_value()
                                                     : kind && clip.imageData() && !clip.imageData()->empty();
  if (!complete) throw AgentError(QuivStrings::text(texts::agentImportIncompleteClip));
  ClipboardEntry entry{clip.id(),          *kind, std::nullopt, 0, 0, 0, clip.fingerprint(), clip.sourceName(),
                       clip.sourceBundleID(), clip.createdAt(), clip.isPinned()};
  if (*kind == ClipboardKind::text) {
    entry.text = clip.text();
    return {std::move(entry), std::nullopt};
  }
  auto size = pngPixelSize(*clip.imageData()).value_or(PixelSize{});
  entry.pixelWidth = size.width;
  entry.pixelHeight = size.height;
  entry.imageByteCount = static_cast<std::int64_t>(clip.imageData()->size());
  return {std::move(entry), clip.imageData()};
}

}  // namespace

void exportArchive(TaskStore& store, const std::filesystem::path& file, PointInTime exportedAt) {
  std::vector<QuivExportArchive::Todo> todos;
  for (auto& task : store.allTasks())
    todos.emplace_back(task.id, std::move(task.title), std::move(task.note), std::move(task.categoryRaw),
                       task.createdAt, task.dueAt, task.completedAt, task.isStarred);
  std::vector<QuivExportArchive::CustomCategory> categories;
  for (auto& category : store.customCategories())
    categories.emplace_back(category.id, std::move(category.name), category.createdAt);
  std::vector<QuivExportArchive::Clip> clips;
  for (auto& [entry, image] : ClipboardStore(store).allEntries())
    clips.emplace_back(entry.id, std::string(rawValue(entry.kind)), std::move(entry.text), std::move(image),
                       std::move(entry.fingerprint), std::move(entry.sourceName), std::move(entry.sourceBundleID),
                       entry.createdAt, entry.isPinned);
  QuivExportArchive archive(exportedAt, std::move(todos), std::move(clips), {}, std::move(categories));
  PrivateAtomicFile::write(archive.encodedJSON(), file);
}

void importArchive(TaskStore& store, const std::filesystem::path& file) {
  auto archive = QuivExportArchive::decode(readWholeFile(file));
  ClipboardStore clipboard(store);
  if (!store.isEmpty() || !clipboard.isEmpty()) throw AgentError(QuivStrings::text(texts::agentStoreNotEmpty));
  std::vector<ClipboardEntryWithImage> clips;
  clips.reserve(archive.clipboard().size());
  for (const auto& clip : archive.clipboard()) clips.push_back(storedClip(clip));
  std::vector<StoredTask> tasks;
  tasks.reserve(archive.todos().size());
  for (const auto& todo : archive.todos())
    tasks.push_back({todo.id(), todo.title(), todo.note(), todo.categoryRaw(), std::nullopt, todo.createdAt(),
                     todo.dueAt(), todo.completedAt(), todo.isStarred()});
  std::vector<StoredCustomCategory> categories;
  for (const auto& category : archive.customCategories().value_or(std::vector<QuivExportArchive::CustomCategory>{}))
    categories.push_back({category.id(), category.name(), category.createdAt()});
  TaskStore::Transaction transaction(store);
  clipboard.importAll(clips);
  store.importAll(tasks, categories);
  transaction.commit();
}

}  // namespace quiv::agent
