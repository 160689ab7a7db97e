/*
 * Runs CommandProcessor inside the test process, without quivctl or a running agent, on a SQLite
 * store in a temporary directory. A test encodes a QuivCommand, hands the bytes to the processor
 * with an id and a point in time, and decodes the response that comes back; where the effect on
 * the data matters, it looks into the same store as well. Because the time is an argument, expiry
 * and completion are checked with fixed offsets instead of waiting.
 */
#include "agent/CommandProcessor.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <string>

#include "PlatformTestSupport.hpp"
#include "quiv/CustomCategoryRules.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv::agent {
namespace {

using Kind = RequestContents::Kind;

class CommandProcessorTest : public ::testing::Test {
 protected:
  CommandProcessorTest() { environment_.set("LANGUAGE", "fr"); }  // the built-in Chinese texts

  // Sends the command under its own id, as a correctly named request file would, and keeps only
  // the decoded response. Tests that look at the problem flag or at the raw bytes call the
  // processor themselves.
  QuivCommandResponse respond(const QuivCommand& command, PointInTime at) {
    return QuivCommand::decodeResponse(processor_.respond(command.id(), {Kind::bytes, command.encoded()}, at).response);
  }
  QuivCommandResponse respond(const QuivCommand& command) { return respond(command, now_); }

  QuivCommand add(const std::string& title) {
    QuivCommand command(UUID::random(), now_, QuivCommandAction::add);
    command.title = title;
    return command;
  }
  // Sets only the action and the task; an update must be given its new values by the caller, and
  // whatever is left unset must stay as it is in the store.
  QuivCommand change(QuivCommandAction action, const UUID& task) {
    QuivCommand command(UUID::random(), now_, action);
    command.taskID = task;
    return command;
  }

  testing::ScopedEnvironment environment_;
  // The order of these members matters: the store's file lies in the directory and the processor
  // is built on the store, so each one is constructed after what it needs and destroyed before it.
  testing::TemporaryDirectory directory_;
  TaskStore store_{directory_.path() / "Tasks.sqlite"};
  CommandProcessor processor_{store_};
  // Whole seconds, as the wire carries them.
  const PointInTime now_{std::floor(PointInTime::now().secondsSince1970())};
};

TEST_F(CommandProcessorTest, WhatCannotBeReadAsACommandIsAnsweredUnderTheFileNamesID) {
  struct Case {
    const char* name;
    RequestContents contents;
    std::string_view message;
  };
  const Case cases[] = {
      {"not JSON", {Kind::bytes, "{ nope"}, "命令格式不正确（JSON 结构无效）。"},
      {"empty", {Kind::bytes, ""}, "命令格式不正确（JSON 结构无效）。"},
      {"no id", {Kind::bytes, R"({"action":"list","includeCompleted":false,"issuedAt":"2026-11-01T10:00:00Z","version":1})"},
       "命令格式不正确（缺少必需字段：id）。"},
      {"too large", {Kind::oversized, ""}, texts::oversized},
  };
  // None of the contents yields an id, so the answer can only be matched to its request by this
  // one.
  const UUID name = UUID::random();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto answer = processor_.respond(name, c.contents, now_);
    auto response = QuivCommand::decodeResponse(answer.response);
    EXPECT_EQ(response.id(), name);
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.message(), c.message);
    EXPECT_TRUE(response.tasks().empty());
    EXPECT_TRUE(answer.problem);
  }
}

TEST_F(CommandProcessorTest, ARefusedCommandChangesNothing) {
  // Issued 300.5 seconds before the time at which it is processed, which is enough to be refused;
  // the other two commands are issued at that very time, so lateness cannot be their reason.
  QuivCommand late(UUID::random(), now_ - 300.5, QuivCommandAction::add);
  late.title = "晚了";
  auto blank = add(" \t\n");
  // Has a usable title and a current time, so that the version alone can cause the refusal.
  auto future = add("新版本");
  future.version = 2;
  struct Case {
    const char* name;
    QuivCommand command;
    std::string message;
  };
  const Case cases[] = {
      {"issued too early", late, std::string(texts::expired)},
      {"blank title", blank, std::string(texts::emptyTitle)},
      {"another version", future, std::string(texts::unsupportedVersion)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto response = respond(c.command);
    EXPECT_EQ(response.id(), c.command.id());
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.message(), c.message);
  }
  // Checked once after all the cases: a task left behind by any of them would show here.
  EXPECT_TRUE(store_.isEmpty());
}

// The second call comes an hour after the issue time, when a new command would be refused as
// expired. Success therefore shows that the record of the id is consulted before the age is
// judged, and the raw responses are compared byte for byte.
TEST_F(CommandProcessorTest, ACommandSeenAgainIsAnsweredFromTheRecordAndAppliedOnce) {
  auto command = add("只加一次");
  const auto bytes = command.encoded();
  auto first = processor_.respond(command.id(), {Kind::bytes, bytes}, now_);
  // Seen again much later (after a crash between commit and answer): not expired, not added again.
  auto again = processor_.respond(command.id(), {Kind::bytes, bytes}, now_ + 3600);
  EXPECT_EQ(again.response, first.response);
  EXPECT_EQ(store_.allTasks().size(), 1u);
  EXPECT_FALSE(first.problem);
}

TEST_F(CommandProcessorTest, CompleteSetsTheTimeOnceAndUpdateChangesOnlyWhatItCarries) {
  auto added = respond(add("原来的"));
  const auto id = added.tasks()[0].id();

  auto completed = respond(change(QuivCommandAction::complete, id), now_ + 10);
  EXPECT_EQ(completed.message(), texts::agentTaskCompleted);
  EXPECT_EQ(completed.tasks()[0].completedAt(), now_ + 10);
  // Completing a completed task succeeds but keeps the first time: now_ + 10 stays, although this
  // call comes at now_ + 20.
  auto again = respond(change(QuivCommandAction::complete, id), now_ + 20);
  EXPECT_TRUE(again.ok());
  EXPECT_EQ(again.tasks()[0].completedAt(), now_ + 10);

  auto noteOnly = change(QuivCommandAction::update, id);
  noteOnly.note = "  留着空格  ";
  auto updated = respond(noteOnly);
  EXPECT_EQ(updated.message(), texts::agentTaskUpdated);
  EXPECT_EQ(updated.tasks()[0].note(), "  留着空格  ");
  EXPECT_EQ(updated.tasks()[0].title(), "原来的");
  EXPECT_EQ(updated.tasks()[0].category(), TaskCategory::inbox);

  auto rest = change(QuivCommandAction::update, id);
  // The title loses its outer spaces and its line break becomes a space, while the note set above
  // must keep its spaces exactly.
  rest.title = " 新的\n标题 ";
  rest.category = TaskCategory::learning;
  rest.dueAt = PointInTime(1793527200);
  auto task = respond(rest).tasks()[0];
  EXPECT_EQ(task.title(), "新的 标题");
  EXPECT_EQ(task.category(), TaskCategory::learning);
  EXPECT_EQ(task.categoryRaw(), "learning");
  EXPECT_EQ(task.dueAt(), PointInTime(1793527200));
  EXPECT_EQ(task.note(), "  留着空格  ");
  EXPECT_EQ(task.completedAt(), now_ + 10);

  for (auto action : {QuivCommandAction::complete, QuivCommandAction::update}) {
    // The update carries no new value at all, and still the unknown task is what gets reported.
    auto unknown = respond(change(action, UUID::random()));
    EXPECT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.message(), texts::taskNotFound);
  }
}

TEST_F(CommandProcessorTest, ATaskInAUserDefinedCategoryIsReportedAsInboxWithItsRawTextAndName) {
  const UUID reading = UUID::random();
  store_.addCustomCategory(reading, "阅读", now_);
  store_.addTask(UUID::random(), "读书", "", CustomCategoryRules::rawValue(reading), now_, std::nullopt);
  // A raw value whose UUID was never added as a category, just as a task looks when its category
  // has been removed. The time one second later tells the two tasks apart in the list, since the
  // checks go by index.
  store_.addTask(UUID::random(), "无主", "", CustomCategoryRules::rawValue(UUID::random()), now_ + 1, std::nullopt);

  QuivCommand list(UUID::random(), now_, QuivCommandAction::list);
  auto response = respond(list);
  EXPECT_EQ(response.message(), "共 2 条任务。");
  ASSERT_EQ(response.tasks().size(), 2u);
  EXPECT_EQ(response.tasks()[0].category(), TaskCategory::inbox);
  EXPECT_EQ(response.tasks()[0].categoryRaw(), CustomCategoryRules::rawValue(reading));
  EXPECT_EQ(response.tasks()[0].customCategoryName(), "阅读");
  EXPECT_EQ(response.tasks()[1].category(), TaskCategory::inbox);
  EXPECT_EQ(response.tasks()[1].customCategoryName(), std::nullopt);  // its category is gone
}

TEST_F(CommandProcessorTest, AStoreFailureIsAnsweredAsNotSavedAndRecordsNothing) {
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((directory_.path() / "Tasks.sqlite").c_str(), &other), SQLITE_OK);
  // Dropped through a second connection, so the store under test stays open and meets the failure
  // only when it tries to save the task.
  ASSERT_EQ(sqlite3_exec(other, "DROP TABLE tasks", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  auto command = add("存不下");

  auto answer = processor_.respond(command.id(), {Kind::bytes, command.encoded()}, now_);

  auto response = QuivCommand::decodeResponse(answer.response);
  EXPECT_FALSE(response.ok());
  EXPECT_TRUE(response.message().starts_with("保存失败：")) << response.message();
  EXPECT_NE(response.message().find("tasks"), std::string::npos);
  EXPECT_TRUE(answer.problem);
  // With no record of the failure, the same command can be tried again; a recorded one would be
  // answered from the record for good.
  EXPECT_EQ(store_.recordedResponse(command.id()), std::nullopt);
}

}  // namespace
}  // namespace quiv::agent
