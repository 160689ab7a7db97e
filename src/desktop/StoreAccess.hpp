// StoreAccess: the window's way to the agent's task store, which StoreKeeper may hold
// closed (damaged, unreadable) or read-only (the disk is full). The panels read and change
// tasks through these calls inside their usual `catch (const QuivError&)`, so a store that
// cannot serve shows its reason where any refusal shows, and a failure is reported to the
// keeper as the command path reports it.
//
//   try {
//     desktop::writableStore(keeper).addTask(...);
//   } catch (const QuivError& error) {
//     desktop::noteStoreFailure(keeper, error);
//     showInline(error.errorDescription());
//   }
#pragma once

#include <string>
#include <utility>

#include "agent/StoreKeeper.hpp"
#include "quiv/Error.hpp"

namespace quiv::desktop {

// The keeper's reason for not serving, localized as in the answers to quivctl.
class StoreUnavailable : public QuivError {
 public:
  explicit StoreUnavailable(std::string reason) : reason_(std::move(reason)) {}
  [[nodiscard]] std::string errorDescription() const override { return reason_; }
  [[nodiscard]] const char* what() const noexcept override { return "StoreUnavailable"; }

 private:
  std::string reason_;
};

// The open store; throws StoreUnavailable while it is closed.
inline agent::TaskStore& readableStore(agent::StoreKeeper& keeper) {
  keeper.refresh();
  if (auto* store = keeper.store()) return *store;
  throw StoreUnavailable(keeper.problem().value_or(std::string()));
}

// The open store for a change; throws StoreUnavailable also while changes are refused.
inline agent::TaskStore& writableStore(agent::StoreKeeper& keeper) {
  auto& store = readableStore(keeper);
  if (auto refused = keeper.changesRefused()) throw StoreUnavailable(*refused);
  return store;
}

// Tells the keeper of a failed store operation (a full disk, damage), as the agent does.
inline void noteStoreFailure(agent::StoreKeeper& keeper, const QuivError& error) {
  if (const auto* failure = dynamic_cast<const agent::TaskStoreError*>(&error)) keeper.noteFailure(*failure);
}

}  // namespace quiv::desktop
