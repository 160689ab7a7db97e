// CommandProcessor: one request file's contents in, the bytes of its response out. The
// command is decoded, checked against the agent's own clock and carried out on the task
// store; a command that changes the store is applied and its answer recorded in one
// transaction, so a request seen again (after a crash between commit and answer) is
// answered from the record instead of being applied twice.
//
//   agent::CommandProcessor processor(store);
//   auto answer = processor.respond(request.nameID, contents, PointInTime::now());
//   queue.answer(request, answer.response);
//   if (answer.problem) log.write(*answer.problem);
//
// Every request gets an answer: one that cannot be read as a command, or is refused, is
// answered with ok false and the reason as its message. Without a usable store (refuse),
// or while changes are refused (a full disk), the reason is the answer, except for a
// command that was applied before: that keeps its recorded answer.
#pragma once

#include <optional>
#include <string>

#include "agent/RequestQueue.hpp"
#include "agent/TaskStore.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/QuivCommandResponse.hpp"
#include "quiv/UUID.hpp"

namespace quiv::agent {

// A stored task as the protocol reports it: a task in a user-defined category has the
// built-in category inbox, with categoryRaw and customCategoryName saying which it is.
QuivTaskSnapshot snapshot(StoredTask task);

struct Answer {
  UUID id;                              // the response's id
  std::string response;                 // the response file's bytes
  std::optional<std::string> problem = std::nullopt;  // for the log: a malformed request or a store failure
  std::optional<TaskStoreError> failure = std::nullopt;  // the store failure, if one came
  bool recorded = false;                // the store keeps this answer (an applied or refused change)
};

class CommandProcessor {
 public:
  // `refuseChanges`: the message for every add, complete and update not applied before.
  explicit CommandProcessor(TaskStore& store, std::optional<std::string> refuseChanges = std::nullopt)
      : store_(store), refuseChanges_(std::move(refuseChanges)) {}

  // `contents` is a request's bytes or its oversized verdict; `nameID` (the UUID of the
  // file's name) is the answer's id when no command id can be read.
  Answer respond(const UUID& nameID, const RequestContents& contents, PointInTime now);

  // The answer for every request while there is no store to use: `reason` as its message.
  static Answer refuse(const UUID& nameID, const RequestContents& contents, const std::string& reason);

  // The bytes of an ok-false response with `message`.
  static std::string refusal(const UUID& id, std::string message);

 private:
  std::string list(const QuivCommand& command, PointInTime now);
  std::string apply(const QuivCommand& command, PointInTime now);
  std::optional<StoredTask> change(const QuivCommand& command, PointInTime now);

  TaskStore& store_;
  std::optional<std::string> refuseChanges_;
};

}  // namespace quiv::agent
