#include "agent/Archive.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "agent/AgentTexts.hpp"
#include "agent/FileDescriptor.hpp"
#include "core/CLIError.hpp"
#include "quiv/FileSystemError.hpp"
#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivExportArchive.hpp"
#include "quiv/QuivStrings.hpp"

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

}  // namespace

void exportArchive(TaskStore& store, const std::filesystem::path& file, PointInTime exportedAt) {
  std::vector<QuivExportArchive::Todo> todos;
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
  QuivExportArchive archive(exportedAt, std::move(todos), {}, {}, std::move(categories));
  PrivateAtomicFile::write(archive.encodedJSON(), file);
}

void importArchive(TaskStore& store, const std::filesystem::path& file) {
  auto archive = QuivExportArchive::decode(readWholeFile(file));
  if (!store.isEmpty()) throw CLIError(QuivStrings::text(texts::agentStoreNotEmpty));
  std::vector<StoredTask> tasks;
  tasks.reserve(archive.todos().size());
  for (const auto& todo : archive.todos())
    tasks.push_back({todo.id(), todo.title(), todo.note(), todo.categoryRaw(), std::nullopt, todo.createdAt(),
                     todo.dueAt(), todo.completedAt(), todo.isStarred()});
  std::vector<StoredCustomCategory> categories;
  for (const auto& category : archive.customCategories().value_or(std::vector<QuivExportArchive::CustomCategory>{}))
    categories.push_back({category.id(), category.name(), category.createdAt()});
  store.importAll(tasks, categories);
}

}  // namespace quiv::agent
