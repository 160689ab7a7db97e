// QuivCommand: the one request that travels from quivctl to the desktop application
// (what to do, to which task, with which texts, when it was issued), its validation, and
// the JSON of request and response files.
//
//   QuivCommand command(UUID::random(), PointInTime::now(), QuivCommandAction::add);
//   command.title = "买牛奶";
//   command.category = TaskCategory::life;
//   command.validate(PointInTime::now());       // throws QuivCommandError or TodoTextError
//   std::string bytes = command.encoded();      // the request file
//   auto same = QuivCommand::decodeRequest(bytes);            // throws QuivCommandError
//   auto response = QuivCommand::decodeResponse(responseBytes);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quiv/PointInTime.hpp"
#include "quiv/QuivCommandResponse.hpp"
#include "quiv/RawValue.hpp"
#include "quiv/TaskCategory.hpp"
#include "quiv/UUID.hpp"

namespace quiv {

enum class QuivCommandAction {
  list,      // return the tasks
  add,       // create a task
  complete,  // mark a task done (`quivctl done`)
  update,    // change a task
};

// "list", "add", "complete", "update".
std::string_view rawValue(QuivCommandAction action);

template <>
std::optional<QuivCommandAction> fromRawValue<QuivCommandAction>(std::string_view raw);

class QuivCommand {
 public:
  // The only protocol version this system makes or accepts.
  static constexpr std::int64_t protocolVersion = 1;
  // How far, in seconds and in either direction, issuedAt may lie from the checker's clock.
  static constexpr double issueTimeWindow = 300.0;

  QuivCommand(UUID id, PointInTime issuedAt, QuivCommandAction action, std::optional<UUID> taskID = std::nullopt,
              std::optional<std::string> title = std::nullopt, std::optional<std::string> note = std::nullopt,
              std::optional<TaskCategory> category = std::nullopt, std::optional<PointInTime> dueAt = std::nullopt,
              bool includeCompleted = false);

  std::int64_t version = protocolVersion;
  // Names the request and response files.
  [[nodiscard]] const UUID& id() const { return id_; }
  [[nodiscard]] PointInTime issuedAt() const { return issuedAt_; }
  [[nodiscard]] QuivCommandAction action() const { return action_; }
  std::optional<UUID> taskID;
  std::optional<std::string> title;  // as typed
  std::optional<std::string> note;   // as typed
  std::optional<TaskCategory> category;
  std::optional<PointInTime> dueAt;
  bool includeCompleted = false;  // for list: completed tasks too

  // Checks, in this order, stopping at the first failure: the version
  // (QuivCommandError::unsupportedVersion), issuedAt within 300 s of `now` either way
  // (expired), the action's own needs (complete and update: a taskID, else missingTaskID;
  // add: a title, else missingTitle, that passes TodoTextRules::title), a note that passes
  // TodoTextRules::note, a title that passes TodoTextRules::title. Text rule failures are
  // TodoTextError. Changes nothing.
  void validate(PointInTime now) const;

  // The request file's bytes: pretty printed, keys in ascending order, "/" as is, dates
  // in UTC with whole seconds, UUIDs in upper case, absent fields left out. Fails with
  // EncodingError for a date outside the years 0000 to 9999.
  [[nodiscard]] std::string encoded() const;

  // Reads a request file without validating it; fails with
  // QuivCommandError::invalidPayload(field, issue) naming the first wrong field.
  static QuivCommand decodeRequest(std::string_view bytes);
  // Reads a response file; fails with QuivCommandError::invalidResponse(field, issue).
  static QuivCommandResponse decodeResponse(std::string_view bytes);
  // Every check of decodeResponse, with the same failures, building nothing but the status.
  // Bytes held with at least responseReadPadding bytes of capacity after them are read in
  // place (bytes.reserve(size + responseReadPadding) before reading the file); others are
  // copied first.
  static QuivResponseStatus checkResponse(const std::string& bytes);
  static constexpr std::size_t responseReadPadding = 64;

 private:
  UUID id_;
  PointInTime issuedAt_;
  QuivCommandAction action_;
};

}  // namespace quiv
