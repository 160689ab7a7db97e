/*
 * Decodes a request and sends it down one of two paths: a list reads the store directly, while
 * add, complete and update run as a callback inside the store's applyOnce, which gets back the
 * encoded answer. Failures become answers at the level where they arise. A request that does not
 * decode is answered under the file name's UUID, a command that fails its check becomes a refusal
 * in list or apply, and a store error passes through those helpers to the handlers in respond.
 */
#include "agent/CommandProcessor.hpp"

#include <sqlite3.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "agent/StoreKeeper.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/QuivCommandError.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TaskCategory.hpp"
#include "quiv/TextCatalog.hpp"
#include "quiv/TodoTextRules.hpp"

namespace quiv::agent {
namespace {

Answer malformed(const UUID& id, const QuivError& error) {
  std::string description = error.errorDescription();
  return {id, CommandProcessor::refusal(id, description), "refused a malformed request: " + description};
}

// What the user reads when the store failed: a full disk or a damaged file named as such.
std::string failureMessage(const TaskStoreError& error, const TaskStore& store) {
  // SQLite's extended result codes keep the primary code in their low byte, so the mask lets them
  // match too: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff is 11, SQLITE_CORRUPT.
  int code = error.resultCode() & 0xff;
  if (code == SQLITE_FULL || code == SQLITE_CORRUPT || code == SQLITE_NOTADB) return storeProblemText(error, store.path());
  return QuivStrings::format(texts::agentSaveFailed, {error.errorDescription()});
}

}  // namespace

std::string CommandProcessor::refusal(const UUID& id, std::string message) {
  return QuivCommandResponse(id, false, std::move(message), {}).encoded();
}

// Decodes the command for its id alone, without validating or applying it, so that the sender
// finds the reason under the id it chose. A request that decodes leaves the problem empty, since
// the fault is not its own.
Answer CommandProcessor::refuse(const UUID& nameID, const RequestContents& contents, const std::string& reason) {
  if (contents.kind == RequestContents::Kind::oversized) return malformed(nameID, QuivCommandError::oversized());
  try {
    auto id = QuivCommand::decodeRequest(contents.bytes).id();
    return {id, refusal(id, reason)};
  } catch (const QuivError& error) {
    return malformed(nameID, error);
  }
}

QuivTaskSnapshot snapshot(StoredTask task) {
  // A raw value that matches no built-in category becomes inbox. This is worked out before
  // categoryRaw is moved into the result below, which still carries the original text.
  auto category = fromRawValue<TaskCategory>(task.categoryRaw).value_or(TaskCategory::inbox);
  return QuivTaskSnapshot(task.id, std::move(task.title), std::move(task.note), category, task.createdAt, task.dueAt,
                          task.completedAt, task.isStarred, std::move(task.categoryRaw),
                          std::move(task.customCategoryName));
}

Answer CommandProcessor::respond(const UUID& nameID, const RequestContents& contents, PointInTime now) {
  if (contents.kind == RequestContents::Kind::oversized) return malformed(nameID, QuivCommandError::oversized());
  // Declared outside the try block so that decoding has handlers of its own: an error there is
  // answered under nameID, and every later one under the command's id.
  std::optional<QuivCommand> command;
  try {
    command = QuivCommand::decodeRequest(contents.bytes);
  } catch (const QuivError& error) {
    return malformed(nameID, error);
  }
  const UUID id = command->id();
  try {
    // A list changes nothing, so it goes ahead of the record lookup and the refuseChanges_ test,
    // and still works while changes are refused.
    if (command->action() == QuivCommandAction::list) return {id, list(*command, now)};
    // The record is looked up before the command is checked: a command applied before a
    // crash is answered as it was, even if its issue time has passed since.
    if (refuseChanges_) {
      if (auto recorded = store_.recordedResponse(id)) return {id, *recorded, std::nullopt, std::nullopt, true};
      // This refusal is not marked as recorded, unlike the stored answer above: it reflects the
      // agent's present state, not a decision about the command.
      return {id, refusal(id, *refuseChanges_)};
    }
    // The recorded flag is set only when applyOnce returns normally; an exception goes to the
    // handlers below, whose answers leave it false.
    return {id, store_.applyOnce(id, now, [&] { return apply(*command, now); }), std::nullopt, std::nullopt, true};
  } catch (const TaskStoreError& error) {
    return {id, refusal(id, failureMessage(error, store_)), "store failure: " + error.errorDescription(), error};
  } catch (const QuivError& error) {
    std::string description = error.errorDescription();
    return {id, refusal(id, QuivStrings::format(texts::agentSaveFailed, {description})),
            "store failure: " + description};
  }
}

std::string CommandProcessor::list(const QuivCommand& command, PointInTime now) {
  try {
    command.validate(now);
  } catch (const QuivError& error) {
    // A failed check is an ordinary answer, returned rather than thrown, so respond does not
    // report it as a store failure.
    return refusal(command.id(), error.errorDescription());
  }
  auto stored = store_.listTasks(command.includeCompleted);
  std::vector<QuivTaskSnapshot> tasks;
  tasks.reserve(stored.size());
  for (auto& task : stored) tasks.push_back(snapshot(std::move(task)));
  auto message = QuivStrings::format(texts::agentTaskCount, {static_cast<std::int64_t>(tasks.size())});
  return QuivCommandResponse(command.id(), true, std::move(message), std::move(tasks)).encoded();
}

// Runs inside applyOnce's transaction; a refusal is recorded like any other answer.
std::string CommandProcessor::apply(const QuivCommand& command, PointInTime now) {
  try {
    command.validate(now);
  } catch (const QuivError& error) {
    return refusal(command.id(), error.errorDescription());
  }
  auto task = change(command, now);
  if (!task) return refusal(command.id(), QuivCommandError::taskNotFound().errorDescription());
  // respond has already taken list out, so the last branch stands for update.
  auto message = command.action() == QuivCommandAction::add        ? texts::agentTaskAdded
                 : command.action() == QuivCommandAction::complete ? texts::agentTaskCompleted
                                                                   : texts::agentTaskUpdated;
  return QuivCommandResponse(command.id(), true, QuivStrings::text(message), {snapshot(*task)}).encoded();
}

// The task as add, complete or update (a validated command) leaves it; nothing when the
// command names no task.
std::optional<StoredTask> CommandProcessor::change(const QuivCommand& command, PointInTime now) {
  if (command.action() == QuivCommandAction::add) {
    auto category = rawValue(command.category.value_or(TaskCategory::inbox));
    // title is dereferenced without a test, as taskID is further down, so this method relies on
    // apply having validated the command first. A missing category becomes inbox and a missing
    // note an empty string.
    return store_.addTask(UUID::random(), TodoTextRules::title(*command.title), command.note.value_or(""),
                          std::string(category), now, command.dueAt);
  }
  if (command.action() == QuivCommandAction::complete) return store_.completeTask(*command.taskID, now);
  // Only what the command carries is assigned: one with just a title sets changes.title and never
  // touches categoryRaw, while the absent note and dueAt are passed on as absent.
  TaskChanges changes;
  if (command.title) changes.title = TodoTextRules::title(*command.title);
  changes.note = command.note;
  if (command.category) changes.categoryRaw = std::string(rawValue(*command.category));
  changes.dueAt = command.dueAt;
  return store_.updateTask(*command.taskID, changes);
}

}  // namespace quiv::agent
