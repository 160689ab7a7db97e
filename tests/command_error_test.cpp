/*
 * Pins the Chinese texts of QuivCommandError and the data its cases carry. Errors are made through
 * factory functions: invalidPayload and invalidResponse take an optional field name and an issue,
 * and the other cases take nothing. The description is built from these parts, so the tests
 * compare whole sentences as well as kind, field and issue. A last check throws an error and
 * catches it through the base class QuivError.
 */
#include "quiv/QuivCommandError.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ChineseTexts.hpp"

namespace quiv {
namespace {

using QuivCommandErrorTest = ChineseTextsTest;
using Issue = QuivCommandPayloadIssue;

// These short texts reappear inside the brackets of the longer messages tested next, so a changed
// wording must be changed in both places.
TEST_F(QuivCommandErrorTest, IssueTexts) {
  EXPECT_EQ(text(Issue::invalidJSON), "JSON 结构无效");
  EXPECT_EQ(text(Issue::missingField), "缺少必需字段");
  EXPECT_EQ(text(Issue::invalidType), "字段类型无效");
  EXPECT_EQ(text(Issue::invalidValue), "字段值无效");
}

// With a field the brackets hold issue, colon and field; with std::nullopt the colon goes too and
// the issue stands alone. Payload and response differ in the opening words.
TEST_F(QuivCommandErrorTest, MalformedFilesNameTheIssueAndTheField) {
  struct Case {
    QuivCommandError error;
    std::string_view description;
  } cases[] = {
      {QuivCommandError::invalidPayload("id", Issue::missingField), "命令格式不正确（缺少必需字段：id）。"},
      {QuivCommandError::invalidPayload("action", Issue::invalidValue), "命令格式不正确（字段值无效：action）。"},
      {QuivCommandError::invalidPayload(std::nullopt, Issue::invalidJSON), "命令格式不正确（JSON 结构无效）。"},
      {QuivCommandError::invalidResponse(std::nullopt, Issue::invalidJSON), "命令结果格式不正确（JSON 结构无效）。"},
      {QuivCommandError::invalidResponse(std::nullopt, Issue::invalidType), "命令结果格式不正确（字段类型无效）。"},
      {QuivCommandError::invalidResponse("tasks", Issue::invalidType), "命令结果格式不正确（字段类型无效：tasks）。"},
      {QuivCommandError::invalidResponse("createdAt", Issue::missingField),
       "命令结果格式不正确（缺少必需字段：createdAt）。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(c.error.errorDescription(), c.description);
  }
}

TEST_F(QuivCommandErrorTest, CasesWithoutPayloadShowTheirText) {
  struct Case {
    QuivCommandError error;
    QuivCommandError::Kind kind;
    std::string_view description;
  } cases[] = {
      {QuivCommandError::invalidDirectory(), QuivCommandError::Kind::invalidDirectory,
       "朴屿数据目录不是普通目录。请检查目录位置。"},
      {QuivCommandError::unsupportedVersion(), QuivCommandError::Kind::unsupportedVersion, "不支持的命令版本。"},
      {QuivCommandError::expired(), QuivCommandError::Kind::expired, "命令已过期，请重新提交。"},
      {QuivCommandError::missingTitle(), QuivCommandError::Kind::missingTitle, "请提供任务标题。"},
      {QuivCommandError::missingTaskID(), QuivCommandError::Kind::missingTaskID, "请提供有效的任务 UUID。"},
      {QuivCommandError::taskNotFound(), QuivCommandError::Kind::taskNotFound, "没有找到这条任务。"},
      {QuivCommandError::oversized(), QuivCommandError::Kind::oversized, "命令超过 64 KiB 限制。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(c.error.kind(), c.kind);
    EXPECT_EQ(c.error.errorDescription(), c.description);
    // Cases without a payload report an empty field and issue, so a caller can tell them from the
    // malformed ones without looking at the kind.
    EXPECT_EQ(c.error.field(), std::nullopt);
    EXPECT_EQ(c.error.issue(), std::nullopt);
  }
}

TEST_F(QuivCommandErrorTest, MalformedFileCasesCarryFieldAndIssue) {
  auto payload = QuivCommandError::invalidPayload("taskID", Issue::invalidValue);
  EXPECT_EQ(payload.kind(), QuivCommandError::Kind::invalidPayload);
  // The optional is compared directly with the value: an empty one is simply unequal, so no
  // separate check for presence is needed.
  EXPECT_EQ(payload.field(), "taskID");
  EXPECT_EQ(payload.issue(), Issue::invalidValue);

  auto response = QuivCommandError::invalidResponse(std::nullopt, Issue::invalidJSON);
  EXPECT_EQ(response.kind(), QuivCommandError::Kind::invalidResponse);
  EXPECT_EQ(response.field(), std::nullopt);
  EXPECT_EQ(response.issue(), Issue::invalidJSON);

  try {
    // Caught by reference to the base class, so the error keeps its own family and description.
    // what() must give the same text as errorDescription(), for handlers that know just
    // std::exception.
    throw QuivCommandError::taskNotFound();
  } catch (const QuivError& error) {
    EXPECT_STREQ(error.family(), "QuivCommandError");
    EXPECT_EQ(std::string(error.what()), error.errorDescription());
    EXPECT_EQ(error.errorDescription(), "没有找到这条任务。");
  }
}

}  // namespace
}  // namespace quiv
