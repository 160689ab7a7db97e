// QuivCommandError: the errors of the command exchange (malformed request or response
// files, an unusable data directory, commands that fail validation, an unknown task, a
// request that is too large). QuivCommandPayloadIssue says what is wrong with a
// malformed file.
//
//   auto error = quiv::QuivCommandError::invalidPayload("id", quiv::QuivCommandPayloadIssue::missingField);
//   error.errorDescription();   // "命令格式不正确（缺少必需字段：id）。"
//   quiv::QuivCommandError::expired().errorDescription();   // "命令已过期，请重新提交。"
#pragma once

#include "quiv/Config.hpp"

#include <optional>
#include <string>
#include <utility>

#include "quiv/Error.hpp"

namespace quiv {

enum class QuivCommandPayloadIssue {
  invalidJSON,   // the bytes are not JSON
  missingField,  // a required key is missing
  invalidType,   // a value has the wrong JSON type, or is null where a value is required
  invalidValue,  // a value has the right JSON type but is not acceptable
};

// The issue's localized text, e.g. "缺少必需字段".
QUIV_EXPORT std::string text(QuivCommandPayloadIssue issue);

// There is no equality: callers look at kind(), field() and issue().
class QUIV_EXPORT QuivCommandError : public QuivError {
 public:
  enum class Kind {
    invalidPayload,      // a request file that does not decode
    invalidResponse,     // a response file that does not decode
    invalidDirectory,    // a data directory that is not a plain directory
    unsupportedVersion,  // a command of another version
    expired,             // a command older than it may be
    missingTitle,
    missingTaskID,
    taskNotFound,        // the task that a command names does not exist
    oversized,           // an encoded request over 64 KiB
  };

  // `field` is the JSON key of the failing value, spelled as in the file.
  static QuivCommandError invalidPayload(std::optional<std::string> field, QuivCommandPayloadIssue issue) {
    return {Kind::invalidPayload, std::move(field), issue};
  }
  static QuivCommandError invalidResponse(std::optional<std::string> field, QuivCommandPayloadIssue issue) {
    return {Kind::invalidResponse, std::move(field), issue};
  }
  static QuivCommandError invalidDirectory() { return {Kind::invalidDirectory}; }
  static QuivCommandError unsupportedVersion() { return {Kind::unsupportedVersion}; }
  static QuivCommandError expired() { return {Kind::expired}; }
  static QuivCommandError missingTitle() { return {Kind::missingTitle}; }
  static QuivCommandError missingTaskID() { return {Kind::missingTaskID}; }
  static QuivCommandError taskNotFound() { return {Kind::taskNotFound}; }
  static QuivCommandError oversized() { return {Kind::oversized}; }

  [[nodiscard]] Kind kind() const { return kind_; }
  // Set only for invalidPayload and invalidResponse (the field only when one was named).
  [[nodiscard]] const std::optional<std::string>& field() const { return field_; }
  [[nodiscard]] std::optional<QuivCommandPayloadIssue> issue() const { return issue_; }

  // Computed afresh at each call from the current string tables.
  [[nodiscard]] std::string errorDescription() const override;
  [[nodiscard]] const char* family() const noexcept override { return "QuivCommandError"; }

 private:
  QuivCommandError(Kind kind, std::optional<std::string> field = std::nullopt,
                   std::optional<QuivCommandPayloadIssue> issue = std::nullopt)
      : kind_(kind), field_(std::move(field)), issue_(issue) {}

  Kind kind_;
  std::optional<std::string> field_;
  std::optional<QuivCommandPayloadIssue> issue_;
};

}  // namespace quiv
