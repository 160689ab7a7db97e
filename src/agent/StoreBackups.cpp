/*
 * Copies a task store into dated files in a directory, and puts one of those files back in the
 * store's place. The date is part of each name, so the newest backup, whether one is due and which
 * to delete all follow from sorting names, with no other record kept. Both directions write under
 * a temporary name in the same directory and then rename, so the final name appears only on a
 * finished database. Restoring checks the chosen file first, and moves the old store and its log
 * aside before the rename.
 */
#include "agent/StoreBackups.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "agent/AgentError.hpp"
#include "agent/FileDescriptor.hpp"
#include "quiv/FileSystemError.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"
#include "quiv/UUID.hpp"

namespace quiv::agent::StoreBackups {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view backupPrefix = "Tasks.backup-";
constexpr std::string_view replacedPrefix = "Tasks.replaced-";
constexpr std::string_view suffix = ".sqlite";

// "20261231T092500Z": names in time order sort in name order.
std::string timeStamp(PointInTime time) {
  auto seconds = static_cast<std::time_t>(time.secondsSince1970());
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

fs::path backupName(const fs::path& directory, PointInTime time) {
  return directory / (std::string(backupPrefix) + timeStamp(time) + std::string(suffix));
}

// Makes a rename survive a power cut. The rename has already taken effect by then, so a failure
// here is ignored rather than reported.
void syncDirectory(const fs::path& directory) {
  FileDescriptor descriptor(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (descriptor) ::fsync(descriptor.get());
}

void renameOrThrow(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) throw FileSystemError(errno, "rename", from.string(), to.string());
}

// Why `file` cannot be restored, or nothing: it must open read-only as a database, pass
// the integrity check, and have a schema no newer than ours with the tasks in it.
std::optional<std::string> unusableBecause(const fs::path& file) {
  sqlite3* db = nullptr;
  int opened = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  // SQLite can hand out a connection even when opening fails, so it is owned before the result is
  // looked at; the message is copied into the answer before the connection closes.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> closing(db, sqlite3_close);
  if (opened != SQLITE_OK) return db ? sqlite3_errmsg(db) : sqlite3_errstr(opened);
  // The first column of the first row, or nothing (SQLite's message in `error`).
  std::string error;
  auto single = [&](const char* sql) -> std::optional<std::string> {
    sqlite3_stmt* statement = nullptr;
    std::optional<std::string> value;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
      value = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    if (!value) error = sqlite3_errmsg(db);
    sqlite3_finalize(statement);
    return value;
  };
  auto check = single("PRAGMA quick_check(1)");
  if (!check) return error;
  if (*check != "ok") return *check;
  auto version = single("PRAGMA user_version");
  if (!version) return error;
  if (std::stoll(*version) > TaskStore::schemaVersion)
    return "its schema version " + *version + " is newer than this program's " + std::to_string(TaskStore::schemaVersion);
  // An empty table still gives one row, "0", so this fails only when the table is missing or
  // unreadable.
  if (!single("SELECT count(*) FROM tasks")) return error;
  return std::nullopt;
}

}  // namespace

std::vector<fs::path> list(const fs::path& directory) {
  std::vector<fs::path> found;
  std::error_code error;
  // With the error code, a missing or unreadable directory gives no entries instead of throwing.
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(backupPrefix) && name.ends_with(suffix) && entry.is_regular_file(error))
      found.push_back(entry.path());
  }
  std::ranges::sort(found);
  return found;
}

std::optional<fs::path> makeIfDue(TaskStore& store, const fs::path& directory, PointInTime now) {
  auto existing = list(directory);
  // With now at 20261231T092500Z the bound is the name for 20261230T092500Z: a backup from 092501Z
  // that day is too recent, while one from exactly 092500Z makes a new one due.
  if (!existing.empty() && existing.back() > backupName(directory, now - interval)) return std::nullopt;
  const fs::path made = backupName(directory, now);
  const fs::path temporary = directory / (".quiv-backup-" + UUID::random().uuidString() + ".tmp");
  store.backUpTo(temporary);
  try {
    renameOrThrow(temporary, made);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  syncDirectory(directory);
  existing.push_back(made);
  std::ranges::sort(existing);
  // Adding kept to i, not subtracting it from the size, avoids unsigned wraparound with fewer than
  // seven files; with eight, only index 0, the oldest, goes.
  for (std::size_t i = 0; i + kept < existing.size(); ++i) ::unlink(existing[i].c_str());
  return made;
}

}  // namespace quiv::agent::StoreBackups

namespace quiv::agent::StoreBackups {

RestoreOutcome restore(const fs::path& storeFile, const std::optional<fs::path>& backup) {
  const fs::path directory = storeFile.parent_path();
  fs::path from;
  if (backup) {
    from = *backup;
  } else {
    auto backups = list(directory);
    if (backups.empty()) throw AgentError(QuivStrings::text(texts::restoreNoBackup));
    from = backups.back();
  }
  if (auto problem = unusableBecause(from))
    throw AgentError(QuivStrings::format(texts::restoreBadBackup, {from.string(), *problem}));

  const fs::path temporary = directory / (".quiv-restore-" + UUID::random().uuidString() + ".tmp");
  // Outside the try because a failed copy removes its own file.
  copyDatabaseFile(from, temporary);
  RestoreOutcome outcome{from, std::nullopt};
  try {
    // The replaced store is kept whole: its file (linked, so the store's name never goes
    // missing) and the log that may hold its latest changes, which must not be applied
    // to the restored file.
    const std::string keptName = std::string(replacedPrefix) + timeStamp(PointInTime::now()) + std::string(suffix);
    const fs::path keptAs = directory / keptName;
    const std::string wal = storeFile.string() + "-wal";
    // A link never overwrites, so a name already taken by a restore in the same second ends in an
    // exception.
    if (::link(storeFile.c_str(), keptAs.c_str()) == 0) {
      outcome.keptAs = keptAs;
      // No log means there is nothing to keep, so ENOENT is no failure.
      if (::rename(wal.c_str(), (keptAs.string() + "-wal").c_str()) != 0 && errno != ENOENT)
        throw FileSystemError(errno, "rename", wal, keptAs.string() + "-wal");
    } else if (errno != ENOENT) {
      throw FileSystemError(errno, "link", storeFile.string(), keptAs.string());
    } else {
      ::unlink(wal.c_str());
    }
    ::unlink((storeFile.string() + "-shm").c_str());
    // Last, because SQLite would apply a log still lying under the store's name to the restored
    // file.
    renameOrThrow(temporary, storeFile);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  syncDirectory(directory);
  return outcome;
}

}  // namespace quiv::agent::StoreBackups
