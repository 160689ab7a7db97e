// QuivCommandResponse: the desktop application's answer to one command (whether it
// carried the command out, a message for the user, the tasks that go with it), with
// QuivTaskSnapshot, one task as the application reports it. Both are fixed once made.
//
//   QuivTaskSnapshot task({.id = taskID, .title = "买牛奶", .note = "", .category = TaskCategory::life,
//                          .createdAt = createdAt, .isStarred = false});
//   QuivCommandResponse response(command.id(), true, "已添加。", {task});
//   std::string bytes = response.encoded();             // the response file
//   auto same = QuivCommand::decodeResponse(bytes);      // QuivCommand.hpp
#pragma once

#include "quiv/Config.hpp"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quiv/PointInTime.hpp"
#include "quiv/TaskCategory.hpp"
#include "quiv/UUID.hpp"

namespace quiv {

class QUIV_EXPORT QuivTaskSnapshot {
 public:
  // Named fields: title and note, dueAt and completedAt, or categoryRaw and
  // customCategoryName cannot trade places. A constructor remains because the snapshot is
  // fixed once made.
  struct Fields {
    UUID id;
    std::string title;
    std::string note;
    TaskCategory category;
    PointInTime createdAt;
    std::optional<PointInTime> dueAt = std::nullopt;
    std::optional<PointInTime> completedAt = std::nullopt;
    bool isStarred;
    std::optional<std::string> categoryRaw = std::nullopt;
    std::optional<std::string> customCategoryName = std::nullopt;

    friend bool operator==(const Fields&, const Fields&) = default;
  };
  explicit QuivTaskSnapshot(Fields fields) : fields_(std::move(fields)) {}

  [[nodiscard]] const UUID& id() const { return fields_.id; }
  [[nodiscard]] const std::string& title() const { return fields_.title; }
  [[nodiscard]] const std::string& note() const { return fields_.note; }
  // A built-in category; for a task in a user-defined one the application picks which.
  [[nodiscard]] TaskCategory category() const { return fields_.category; }
  // The stored raw form: a built-in raw value or "custom:" plus the category's UUID.
  [[nodiscard]] const std::optional<std::string>& categoryRaw() const { return fields_.categoryRaw; }
  // The display name of the user-defined category that categoryRaw() names.
  [[nodiscard]] const std::optional<std::string>& customCategoryName() const { return fields_.customCategoryName; }
  [[nodiscard]] PointInTime createdAt() const { return fields_.createdAt; }
  [[nodiscard]] std::optional<PointInTime> dueAt() const { return fields_.dueAt; }
  // None while the task is open.
  [[nodiscard]] std::optional<PointInTime> completedAt() const { return fields_.completedAt; }
  [[nodiscard]] bool isStarred() const { return fields_.isStarred; }

 private:
  Fields fields_;
};

// What a caller that passes a response file on as it is needs of it: whose answer it is
// and whether the command was carried out.
struct QuivResponseStatus {
  UUID id;
  bool ok;
};

class QUIV_EXPORT QuivCommandResponse {
 public:
  QuivCommandResponse(UUID id, bool ok, std::string message, std::vector<QuivTaskSnapshot> tasks)
      : id_(id), ok_(ok), message_(std::move(message)), tasks_(std::move(tasks)) {}

  // The id of the command this answers.
  [[nodiscard]] const UUID& id() const { return id_; }
  // True when the command was carried out; false when it was refused or could not be saved.
  [[nodiscard]] bool ok() const { return ok_; }
  [[nodiscard]] const std::string& message() const { return message_; }
  [[nodiscard]] const std::vector<QuivTaskSnapshot>& tasks() const { return tasks_; }

  // The response file's bytes, written like a request file (QuivCommand::encoded()).
  // Fails with EncodingError for a date outside the years 0000 to 9999.
  [[nodiscard]] std::string encoded() const;

 private:
  UUID id_;
  bool ok_;
  std::string message_;
  std::vector<QuivTaskSnapshot> tasks_;
};

}  // namespace quiv
