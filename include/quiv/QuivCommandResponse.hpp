// QuivCommandResponse: the desktop application's answer to one command (whether it
// carried the command out, a message for the user, the tasks that go with it), with
// QuivTaskSnapshot, one task as the application reports it. Both are fixed once made.
//
//   QuivTaskSnapshot task(taskID, "买牛奶", "", TaskCategory::life, createdAt, std::nullopt, std::nullopt, false);
//   QuivCommandResponse response(command.id(), true, "已添加。", {task});
//   std::string bytes = response.encoded();             // the response file
//   auto same = QuivCommand::decodeResponse(bytes);      // QuivCommand.hpp
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "quiv/PointInTime.hpp"
#include "quiv/TaskCategory.hpp"
#include "quiv/UUID.hpp"

namespace quiv {

class QuivTaskSnapshot {
 public:
  QuivTaskSnapshot(UUID id, std::string title, std::string note, TaskCategory category, PointInTime createdAt,
                   std::optional<PointInTime> dueAt, std::optional<PointInTime> completedAt, bool isStarred,
                   std::optional<std::string> categoryRaw = std::nullopt,
                   std::optional<std::string> customCategoryName = std::nullopt)
      : id_(id),
        title_(std::move(title)),
        note_(std::move(note)),
        category_(category),
        categoryRaw_(std::move(categoryRaw)),
        customCategoryName_(std::move(customCategoryName)),
        createdAt_(createdAt),
        dueAt_(dueAt),
        completedAt_(completedAt),
        isStarred_(isStarred) {}

  [[nodiscard]] const UUID& id() const { return id_; }
  [[nodiscard]] const std::string& title() const { return title_; }
  [[nodiscard]] const std::string& note() const { return note_; }
  // A built-in category; for a task in a user-defined one the application picks which.
  [[nodiscard]] TaskCategory category() const { return category_; }
  // The stored raw form: a built-in raw value or "custom:" plus the category's UUID.
  [[nodiscard]] const std::optional<std::string>& categoryRaw() const { return categoryRaw_; }
  // The display name of the user-defined category that categoryRaw() names.
  [[nodiscard]] const std::optional<std::string>& customCategoryName() const { return customCategoryName_; }
  [[nodiscard]] PointInTime createdAt() const { return createdAt_; }
  [[nodiscard]] std::optional<PointInTime> dueAt() const { return dueAt_; }
  // None while the task is open.
  [[nodiscard]] std::optional<PointInTime> completedAt() const { return completedAt_; }
  [[nodiscard]] bool isStarred() const { return isStarred_; }

 private:
  UUID id_;
  std::string title_;
  std::string note_;
  TaskCategory category_;
  std::optional<std::string> categoryRaw_;
  std::optional<std::string> customCategoryName_;
  PointInTime createdAt_;
  std::optional<PointInTime> dueAt_;
  std::optional<PointInTime> completedAt_;
  bool isStarred_;
};

// What a caller that passes a response file on as it is needs of it: whose answer it is
// and whether the command was carried out.
struct QuivResponseStatus {
  UUID id;
  bool ok;
};

class QuivCommandResponse {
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
