#include "agent/Archive.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "agent/AgentTexts.hpp"
#include "core/CLIError.hpp"
#include "focus/FocusRecordStore.hpp"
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

// One write transaction around the task store's import and the focus records' (each of
// which then runs as a savepoint inside it): both go in, or neither.
class ImportTransaction {
 public:
  explicit ImportTransaction(sqlite3* db) : db_(db) { run("BEGIN IMMEDIATE"); }
  ~ImportTransaction() {
    if (!committed_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  ImportTransaction(const ImportTransaction&) = delete;
  ImportTransaction& operator=(const ImportTransaction&) = delete;
  void commit() {
    run("COMMIT");
    committed_ = true;
  }

 private:
  void run(const char* sql) {
    int result = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) throw TaskStoreError("import an archive", sqlite3_errmsg(db_), result);
  }
  sqlite3* db_;
  bool committed_ = false;
};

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
  QuivExportArchive archive(exportedAt, std::move(todos), {}, focusEntries(store), std::move(categories));
  PrivateAtomicFile::write(archive.encodedJSON(), file);
}

void importArchive(TaskStore& store, const std::filesystem::path& file) {
  auto archive = QuivExportArchive::decode(readWholeFile(file));
  focus::FocusRecordStore records([&store] { return store.database(); });
  if (!store.isEmpty() || !records.isEmpty()) throw CLIError(QuivStrings::text(texts::agentStoreNotEmpty));
  std::vector<StoredTask> tasks;
  tasks.reserve(archive.todos().size());
  for (const auto& todo : archive.todos())
    tasks.push_back({todo.id(), todo.title(), todo.note(), todo.categoryRaw(), std::nullopt, todo.createdAt(),
                     todo.dueAt(), todo.completedAt(), todo.isStarred()});
  std::vector<StoredCustomCategory> categories;
  for (const auto& category : archive.customCategories().value_or(std::vector<QuivExportArchive::CustomCategory>{}))
    categories.push_back({category.id(), category.name(), category.createdAt()});
  std::vector<FocusCompletion> completions;
  for (const auto& entry : archive.focusEntries())
    completions.emplace_back(FocusCompletion::Fields{.id = entry.id(),
                                                     .taskID = entry.taskID(),
                                                     .startedAt = entry.startedAt(),
                                                     .endedAt = entry.endedAt(),
                                                     .seconds = entry.seconds()});
  ImportTransaction transaction(store.database());
  store.importAll(tasks, categories);
  records.importAll(completions);
  transaction.commit();
}

}  // namespace quiv::agent
