/*
 * Decides whether the task store may be used and remembers why not. An attempt to open tests the
 * file at the path, opens it and checks its integrity; the result is either an open store with no
 * problem text or a closed one with a text, and later failures reported by callers can turn the
 * first into the second. A closed store is tried again only when the file differs from the
 * snapshot taken at the last attempt, or when the last error was of a passing kind. The disk
 * reserve is tracked separately, so a full disk refuses changes without closing the store.
 */
#include "agent/StoreKeeper.hpp"

#include <sqlite3.h>

#include <cerrno>
#include <cstdint>

#include "agent/StoreBackups.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv::agent {
namespace {

// Extended result codes carry the primary one in their low byte: SQLITE_IOERR_READ is 266, and 266
// & 0xff is 10, SQLITE_IOERR.
int primaryCode(const TaskStoreError& error) { return error.resultCode() & 0xff; }

bool isDiskFull(const TaskStoreError& error) { return primaryCode(error) == SQLITE_FULL; }

// Failures after which the file itself may be at fault.
bool callsForCheck(const TaskStoreError& error) {
  int code = primaryCode(error);
  return code == SQLITE_IOERR || code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// Failures that can pass without the file changing.
bool mayPass(const TaskStoreError& error) {
  int code = primaryCode(error);
  return code == SQLITE_FULL || code == SQLITE_BUSY || code == SQLITE_LOCKED || code == SQLITE_IOERR ||
         code == SQLITE_NOMEM;
}

// The quick check's findings, or the failure of the check itself; nothing when sound.
std::optional<std::string> damageOf(TaskStore& store) {
  try {
    return store.damage();
  } catch (const TaskStoreError& error) {
    // A check that cannot finish counts as damage, so a store that fails it is not kept open.
    return error.message();
  }
}

}  // namespace

std::string storeProblemText(const TaskStoreError& error, const std::filesystem::path& store) {
  const std::string path = store.string();
  if (const auto* newer = dynamic_cast<const NewerSchemaError*>(&error))
    return QuivStrings::format(texts::storeNewerSchema, {path, newer->version()});
  // Compared whole, since the low byte alone would be the general SQLITE_CANTOPEN.
  if (error.resultCode() == SQLITE_CANTOPEN_SYMLINK) return QuivStrings::format(texts::storeSymbolicLink, {path});
  switch (primaryCode(error)) {
    case SQLITE_NOTADB:
      return QuivStrings::format(texts::storeNotDatabase, {path});
    case SQLITE_CORRUPT:
      return QuivStrings::format(texts::storeDamaged, {path, error.message()});
    case SQLITE_FULL:
      return QuivStrings::format(texts::diskFull, {path});
    default:
      return QuivStrings::format(texts::storeUnusable, {path, error.message()});
  }
}

bool StoreKeeper::FileState::sameAs(const FileState& other) const {
  if (exists != other.exists) return false;
  // With both files missing, the status fields hold nothing to compare.
  if (!exists) return true;
  const auto& x = status;
  const auto& y = other.status;
  return x.st_dev == y.st_dev && x.st_ino == y.st_ino && x.st_mode == y.st_mode && x.st_size == y.st_size &&
         x.st_mtim.tv_sec == y.st_mtim.tv_sec && x.st_mtim.tv_nsec == y.st_mtim.tv_nsec &&
         x.st_ctim.tv_sec == y.st_ctim.tv_sec && x.st_ctim.tv_nsec == y.st_ctim.tv_nsec;
}

StoreKeeper::StoreKeeper(std::filesystem::path storeFile, DiskReserve reserve, const AgentLog& log)
    : storeFile_(std::move(storeFile)), reserve_(std::move(reserve)), log_(log) {
  reserve_.take();
  open();
}

std::optional<std::string> StoreKeeper::changesRefused() const {
  if (reserve_.held()) return std::nullopt;
  return QuivStrings::format(texts::diskFull, {storeFile_.string()});
}

bool StoreKeeper::replaced() const { return store_ && store_->hasMoved(); }

void StoreKeeper::refresh() {
  if (!reserve_.held() && reserve_.take()) log_.write("the disk has room again; changes are accepted");
  if (store_) return;
  if (!retryAlways_ && currentState().sameAs(triedState_)) return;
  open();
}

StoreKeeper::FileState StoreKeeper::currentState() const {
  FileState state;
  // lstat, so that a symbolic link is seen as itself and not as its target; any failure counts as
  // no file.
  state.exists = lstat(storeFile_.c_str(), &state.status) == 0;
  return state;
}

void StoreKeeper::open() {
  const bool wasUnusable = problem_.has_value();
  const FileState state = currentState();
  triedState_ = state;
  retryAlways_ = false;
  const std::string path = storeFile_.string();
  // Checked here rather than left to SQLite, for a reason the user can act on.
  if (state.exists && S_ISLNK(state.status.st_mode))
    return closeBecause(QuivStrings::format(texts::storeSymbolicLink, {path}));
  if (state.exists && !S_ISREG(state.status.st_mode))
    return closeBecause(QuivStrings::format(texts::storeNotRegularFile, {path}));
  // SQLite takes an empty file for a new, empty store; with backups beside it, an empty
  // file is far more likely a store that lost its contents.
  if (state.exists && state.status.st_size == 0 && !StoreBackups::list(storeFile_.parent_path()).empty())
    return closeBecause(QuivStrings::format(texts::storeEmptied, {path}));
  // A missing file gets this far too, and TaskStore creates it.
  try {
    auto store = std::make_unique<TaskStore>(storeFile_);
    if (auto damage = damageOf(*store)) {
      // Must come before the connection closes, or closing could write the log into the damaged
      // file.
      store->leaveFileAsIs();
      return closeBecause(QuivStrings::format(texts::storeDamaged, {path, *damage}));
    }
    store_ = std::move(store);
    problem_.reset();
    if (wasUnusable) log_.write("the task store " + path + " is usable again");
  } catch (const TaskStoreError& error) {
    retryAlways_ = mayPass(error);
    closeBecause(storeProblemText(error, storeFile_));
  }
}

void StoreKeeper::closeBecause(std::string problem) {
  store_.reset();
  // The file as this attempt left it: only a change by someone else brings another try.
  triedState_ = currentState();
  // A retry that fails for the same reason at every wake is logged once.
  if (problem_ != problem) log_.write("cannot use the task store: " + problem);
  problem_ = std::move(problem);
}

void StoreKeeper::noteFailure(const TaskStoreError& error) {
  if (isDiskFull(error)) {
    if (releaseReserve()) log_.write("the disk is full; changes are refused and a piece of the reserve is given up");
    return;
  }
  // A busy or locked store says nothing about the file, so it stays open.
  if (!store_ || !callsForCheck(error)) return;
  auto damage = damageOf(*store_);
  // The operation failed but the file is sound, so the store stays open.
  if (!damage) return;
  store_->leaveFileAsIs();
  closeBecause(QuivStrings::format(texts::storeDamaged, {storeFile_.string(), *damage}));
}

bool StoreKeeper::releaseReserve() { return reserve_.release(); }

}  // namespace quiv::agent
