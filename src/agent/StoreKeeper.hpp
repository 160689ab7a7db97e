// StoreKeeper: the agent's hold on its task store, which is not always usable. It opens
// the store when it can, after a quick integrity check; otherwise it keeps the reason,
// localized and naming the path, for the answers, and tries again once the file at the
// path has changed (or, after a full disk, at every wake). A store found damaged, at
// opening or after an I/O error, is closed and not written again. It also holds the disk
// reserve: while the reserve is not held (the disk is full) changes are refused.
//
//   agent::StoreKeeper keeper(AgentFiles::storeFile(), AgentFiles::reserveFile(), log);
//   keeper.refresh();                                 // at every wake
//   if (auto* store = keeper.store()) ...;            // else answer with *keeper.problem()
//   if (keeper.changesRefused()) ...;                 // the disk is full
//   keeper.noteFailure(error);                        // a store operation failed
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "agent/AgentLog.hpp"
#include "agent/DiskReserve.hpp"
#include "agent/TaskStore.hpp"

namespace quiv::agent {

// The answer's message for a store that cannot be opened or has failed: localized, with
// the store's path and the cause.
std::string storeProblemText(const TaskStoreError& error, const std::filesystem::path& store);

class StoreKeeper {
 public:
  StoreKeeper(std::filesystem::path storeFile, DiskReserve reserve, const AgentLog& log);

  // Takes the reserve back when the disk has room, and opens the store when it is closed
  // and worth another try. Never fails.
  void refresh();

  // The open store, or nothing while it cannot be used.
  [[nodiscard]] TaskStore* store() { return store_.get(); }
  // Why the store cannot be used; nothing while it is open.
  [[nodiscard]] const std::optional<std::string>& problem() const { return problem_; }
  // Why changes are refused although the store is open (the disk is full); else nothing.
  [[nodiscard]] std::optional<std::string> changesRefused() const;

  // Whether the path no longer names the store that is open (removed or replaced).
  [[nodiscard]] bool replaced() const;

  // After a store operation failed: a full disk gives up the reserve; an I/O error or
  // damage brings an integrity check, and a failed one closes the store for good.
  void noteFailure(const TaskStoreError& error);
  // A response could not be written for lack of space: gives up the reserve; answers
  // whether there was one to give up.
  bool releaseReserve();

  [[nodiscard]] const std::filesystem::path& storeFile() const { return storeFile_; }

 private:
  // What identifies the file at the path for "has it changed since".
  struct FileState {
    bool exists = false;
    struct stat status {};
    [[nodiscard]] bool sameAs(const FileState& other) const;
  };
  [[nodiscard]] FileState currentState() const;
  void open();
  void closeBecause(std::string problem);

  std::filesystem::path storeFile_;
  DiskReserve reserve_;
  const AgentLog& log_;
  std::unique_ptr<TaskStore> store_;
  std::optional<std::string> problem_;
  FileState triedState_;      // the file as it was when opening last failed
  bool retryAlways_ = false;  // the last failure may pass by itself (a full disk, a busy file)
};

}  // namespace quiv::agent
