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
// answered with ok false and the reason as its message.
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
  std::string response;                 // the response file's bytes
  std::optional<std::string> problem = std::nullopt;  // for the log: a malformed request or a store failure
};

class CommandProcessor {
 public:
  explicit CommandProcessor(TaskStore& store) : store_(store) {}

  // `contents` is a request's bytes or its oversized verdict; `nameID` (the UUID of the
  // file's name) is the answer's id when no command id can be read.
  Answer respond(const UUID& nameID, const RequestContents& contents, PointInTime now);

 private:
  std::string list(const QuivCommand& command, PointInTime now);
  std::string apply(const QuivCommand& command, PointInTime now);
  std::optional<StoredTask> change(const QuivCommand& command, PointInTime now);

  TaskStore& store_;
};

}  // namespace quiv::agent
