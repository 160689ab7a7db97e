#include "agent/Archive.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "agent/AgentTexts.hpp"
#include "core/CLIError.hpp"
#include "platform/File.hpp"
#include "quiv/FileSystemError.hpp"
#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivExportArchive.hpp"
#include "quiv/QuivStrings.hpp"

namespace quiv::agent {
namespace {

std::string readWholeFile(const std::filesystem::path& file) {
  auto opened = platform::File::open(file, O_RDONLY | O_CLOEXEC);
  if (!opened) throw FileSystemError(opened.error(), "open", file.string());
  auto contents = opened.readAll();
  if (contents.status != platform::FileContents::Status::read)
    throw FileSystemError(contents.error, "read", file.string());
  return std::move(contents.bytes);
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
