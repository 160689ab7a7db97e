/*
 * Tests the command value passed to Quiv: the raw names of its actions, what its constructor sets,
 * and above all what validate() rejects and in which order. The tests build a command, often with
 * several faults at once, and hand it to the helper validation(), which turns the thrown QuivError
 * into its description. Time is fixed at kNow both for issuing and for validating, so results do
 * not depend on the clock. The order of checks is part of the contract, since the first failing
 * rule decides the message.
 */
#include "quiv/QuivCommand.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ChineseTexts.hpp"
#include "quiv/Error.hpp"

namespace quiv {
namespace {

using QuivCommandTest = ChineseTextsTest;

const PointInTime kNow(1793527200);  // 2026-11-01T10:00:00Z
// parse() returns an optional that is dereferenced while the program's globals are set up, so the
// literal must stay a well-formed UUID.
const UUID kTaskID = *UUID::parse("3F2504E0-4F89-41D3-9A0C-0305E82C3301");

std::string repeated(std::string_view piece, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// The description of the error validate() fails with, or "" when it passes.
std::string validation(const QuivCommand& command) {
  try {
    // kNow plays the part of the current time; the tests move a command's issue time instead. An
    // exception that is not a QuivError is not caught here and fails the test.
    command.validate(kNow);
  } catch (const QuivError& error) {
    return error.errorDescription();
  }
  return "";
}

// Makes a command with a fresh id and no optional fields, so a test adds just the fields it is
// about. Left alone, an add lacks its title and a complete or update lacks its task.
QuivCommand command(QuivCommandAction action, PointInTime issuedAt = kNow) {
  return QuivCommand(UUID::random(), issuedAt, action);
}

// Goes both ways, from action to name and back, so neither direction can change alone.
TEST(QuivCommandActionTest, RawValues) {
  const std::pair<QuivCommandAction, std::string_view> cases[] = {
      {QuivCommandAction::list, "list"},
      {QuivCommandAction::add, "add"},
      {QuivCommandAction::complete, "complete"},
      {QuivCommandAction::update, "update"},
  };
  for (auto [action, raw] : cases) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(rawValue(action), raw);
    EXPECT_EQ(fromRawValue<QuivCommandAction>(raw), action);
  }
  // Names match exactly: another case ("List"), a trailing space ("add ") or an empty name gives
  // no action, not a near guess.
  for (std::string_view raw : {"done", "List", "delete", "", "add "}) {
    SCOPED_TRACE(raw);
    EXPECT_EQ(fromRawValue<QuivCommandAction>(raw), std::nullopt);
  }
}

TEST(QuivCommandConstructionTest, SetsVersionOneAndLeavesOptionalFieldsAbsent) {
  auto id = UUID::random();
  QuivCommand command(id, kNow, QuivCommandAction::list);
  EXPECT_EQ(command.version, 1);
  EXPECT_EQ(command.id(), id);
  EXPECT_EQ(command.issuedAt(), kNow);
  EXPECT_EQ(command.action(), QuivCommandAction::list);
  // One expectation covers all five optional fields: it fails as soon as one of them holds a
  // value.
  EXPECT_FALSE(command.taskID || command.title || command.note || command.category || command.dueAt);
  EXPECT_FALSE(command.includeCompleted);

  // Designated initializers must follow the order in which the fields are declared; fields left
  // out keep their defaults.
  QuivCommand full(id, kNow, QuivCommandAction::update,
                   {.taskID = kTaskID,
                    .title = "t",
                    .note = "n",
                    .category = TaskCategory::work,
                    .dueAt = kNow + 60,
                    .includeCompleted = true});
  EXPECT_EQ(full.taskID, kTaskID);
  EXPECT_EQ(full.title, "t");
  EXPECT_EQ(full.note, "n");
  EXPECT_EQ(full.category, TaskCategory::work);
  EXPECT_EQ(full.dueAt, kNow + 60);
  EXPECT_TRUE(full.includeCompleted);
}

// The title is looked at in two places. For add, a missing or blank title already fails in the
// action's check, ahead of the note; for the other actions a title that is present is checked
// last, after the note.
TEST_F(QuivCommandTest, ChecksVersionThenTimeThenActionThenNoteThenTitle) {
  const std::string longNote = repeated("x", 10001);
  auto broken = [&](QuivCommandAction action) {
    // 1000 seconds back is well outside the window of 300, so this command also breaks the time
    // rule, besides its blank title and its note of one character too many.
    auto c = command(action, kNow - 1000);
    c.title = " ";
    c.note = longNote;
    return c;
  };
  struct Case {
    const char* name;
    // A function rather than a finished command, because several cases change the command step by
    // step after building it.
    std::function<QuivCommand()> make;
    std::string_view message;
  } cases[] = {
      {"version 2, everything else broken too",
       [&] {
         auto c = broken(QuivCommandAction::add);
         // Without its title the add breaks the action's rule as well, so all the later checks
         // would fail; the version must still win.
         c.title.reset();
         c.version = 2;
         return c;
       },
       "不支持的命令版本。"},
      {"version 0",
       [] {
         auto c = command(QuivCommandAction::list);
         c.version = 0;
         return c;
       },
       "不支持的命令版本。"},
      {"expired before the action's check",
       [&] {
         auto c = broken(QuivCommandAction::add);
         // The version is valid here, so the time is the first rule to fail. If the action were
         // checked earlier, the message would ask for a title.
         c.title.reset();
         return c;
       },
       "命令已过期，请重新提交。"},
      {"complete without a task", [] { return command(QuivCommandAction::complete); }, "请提供有效的任务 UUID。"},
      {"update without a task, before its note",
       [&] {
         auto c = command(QuivCommandAction::update);
         c.note = longNote;
         return c;
       },
       "请提供有效的任务 UUID。"},
      {"add without a title, before its note",
       [&] {
         auto c = command(QuivCommandAction::add);
         c.note = longNote;
         return c;
       },
       "请提供任务标题。"},
      {"update: the note before the empty title",
       [&] {
         // An empty title is no obstacle to the action's check of an update, which asks for the
         // task. The note's message therefore comes before the title's.
         return QuivCommand(UUID::random(), kNow, QuivCommandAction::update,
                            {.taskID = kTaskID, .title = "", .note = longNote});
       },
       "备注最多支持 10000 个字符。"},
      {"add: the empty title before the note",
       [&] { return QuivCommand(UUID::random(), kNow, QuivCommandAction::add, {.title = "", .note = longNote}); },
       "请输入待办内容。"},
      {"add with a title of white space only",
       [] { return QuivCommand(UUID::random(), kNow, QuivCommandAction::add, {.title = " \n\t "}); },
       "请输入待办内容。"},
      {"add with a title over 280 characters",
       [] { return QuivCommand(UUID::random(), kNow, QuivCommandAction::add, {.title = repeated("题", 281)}); },
       "待办标题最多支持 280 个字符，可以把更多内容放进备注。"},
      {"the title rule holds for list too",
       [] { return QuivCommand(UUID::random(), kNow, QuivCommandAction::list, {.title = " "}); }, "请输入待办内容。"},
      {"the note rule holds for complete too",
       [&] {
         return QuivCommand(UUID::random(), kNow, QuivCommandAction::complete, {.taskID = kTaskID, .note = longNote});
       },
       "备注最多支持 10000 个字符。"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(validation(c.make()), c.message);
  }
}

TEST_F(QuivCommandTest, IssueTimeWindowIsThreeHundredSecondsEitherWay) {
  // The bounds themselves are inside the window. A positive offset is a command issued in the
  // future, as from a clock that runs ahead.
  for (double offset : {0.0, 300.0, -300.0, 299.5, -299.5}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(validation(command(QuivCommandAction::list, kNow + offset)), "");
  }
  // Half a second over is already too much: the difference is not cut to whole seconds, or 300.5
  // would pass as 300.
  for (double offset : {300.5, -300.5, 86400.0, -86400.0}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(validation(command(QuivCommandAction::list, kNow + offset)), "命令已过期，请重新提交。");
  }
}

// Holds the upper limits that still pass and the fields an action does not use, which are
// tolerated. The padded title has 284 characters as given but 280 once its outer spaces are gone.
// The emoji note has 10000 characters made of 50000 code points, so a count of code points would
// reject it.
TEST_F(QuivCommandTest, AcceptsWhatItDoesNotCheck) {
  struct Case {
    const char* name;
    QuivCommand command;
  } cases[] = {
      {"update with only a task", QuivCommand(UUID::random(), kNow, QuivCommandAction::update, {.taskID = kTaskID})},
      {"list with a task", QuivCommand(UUID::random(), kNow, QuivCommandAction::list, {.taskID = kTaskID})},
      {"complete with a task", QuivCommand(UUID::random(), kNow, QuivCommandAction::complete, {.taskID = kTaskID})},
      {"add with a task, category, due date", QuivCommand(UUID::random(), kNow, QuivCommandAction::add,
                                                          {.taskID = kTaskID,
                                                           .title = "x",
                                                           .category = TaskCategory::learning,
                                                           .dueAt = PointInTime(-1e12),
                                                           .includeCompleted = true})},
      {"note of exactly 10000 characters",
       QuivCommand(UUID::random(), kNow, QuivCommandAction::add, {.title = "x", .note = repeated("n", 10000)})},
      // Each a single character of several code points: man, woman, girl joined by ZWJ.
      {"note of 10000 family emoji",
       QuivCommand(UUID::random(), kNow, QuivCommandAction::update,
                   {.taskID = kTaskID, .note = repeated("\U0001F468\u200D\U0001F469\u200D\U0001F467", 10000)})},
      {"title of 280 characters after normalization",
       QuivCommand(UUID::random(), kNow, QuivCommandAction::add, {.title = "  " + repeated("题", 280) + "  "})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(validation(c.command), "");
  }
}

// The title is measured in normalized form, yet the command keeps its own text: validating must
// not trim or collapse the stored fields.
TEST_F(QuivCommandTest, ValidationChangesNothing) {
  QuivCommand command(UUID::random(), kNow, QuivCommandAction::add, {.title = "  Buy \n milk ", .note = " note "});
  command.validate(kNow);
  EXPECT_EQ(command.title, "  Buy \n milk ");
  EXPECT_EQ(command.note, " note ");
}

}  // namespace
}  // namespace quiv
