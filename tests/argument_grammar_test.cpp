/*
 * Feeds argument lists to QuivCLI::parse and checks the command or the error that comes back,
 * without running an agent. Successful parses are compared field by field, including the fields
 * that must stay unset. Failures go through failureOf, which turns the thrown error into a pair of
 * strings, so that tables can list the error family and the exact message. Most tests expect the
 * Chinese texts through their fixture, and the last one switches to English.
 */
#include "cli/ArgumentGrammar.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ChineseTexts.hpp"
#include "cli/CLIError.hpp"
#include "quiv/Error.hpp"

namespace quiv {
namespace {

using Arguments = std::vector<std::string>;
using ArgumentGrammarTest = ChineseTextsTest;

const std::string kLowerTaskID = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";
// Parsed from the string above, which must stay defined first: globals in one source file are
// initialized in the order they are written.
const UUID kTaskID = *UUID::parse(kLowerTaskID);
// 2026-11-01T10:00:00Z, the same instant as 18:00 at +08:00, so both spellings of a due date can
// be compared with it.
const PointInTime k20261101At10(1793527200);

struct Failure {
  std::string family;  // what() of the error
  std::string message;
};

// A successful parse gives the family "none", so a case that should fail but does not shows up as
// a plain mismatch. Only QuivError is caught; an exception of another type leaves this function
// and fails the test by itself.
Failure failureOf(const Arguments& arguments) {
  try {
    (void)QuivCLI::parse(arguments);
  } catch (const QuivError& error) {
    return {error.what(), error.errorDescription()};
  }
  return {"none", ""};
}

// The issue time cannot be known exactly, so it is held between two clock readings taken around
// both parses.
TEST_F(ArgumentGrammarTest, NewCommandsHaveVersionOneAFreshIDAndTheCurrentTime) {
  auto before = PointInTime::now();
  auto first = QuivCLI::parse({"list"});
  auto second = QuivCLI::parse({"add", "x"});
  auto after = PointInTime::now();
  EXPECT_NE(first.id(), second.id());
  for (const auto* command : {&first, &second}) {
    EXPECT_EQ(command->version, 1);
    EXPECT_LE(before, command->issuedAt());
    EXPECT_LE(command->issuedAt(), after);
  }
}

TEST_F(ArgumentGrammarTest, List) {
  auto plain = QuivCLI::parse({"list"});
  EXPECT_EQ(plain.action(), QuivCommandAction::list);
  EXPECT_FALSE(plain.includeCompleted);
  // These fields are optionals, so this checks that they are unset. A field set to an empty string
  // would fail here.
  EXPECT_FALSE(plain.taskID || plain.title || plain.note || plain.category || plain.dueAt);
  EXPECT_TRUE(QuivCLI::parse({"list", "--all"}).includeCompleted);
  // Repeating the flag is allowed and changes nothing.
  EXPECT_TRUE(QuivCLI::parse({"list", "--all", "--all"}).includeCompleted);
}

TEST_F(ArgumentGrammarTest, DoneTakesAUUIDOfEitherCaseAndWritesItUpperCase) {
  auto command = QuivCLI::parse({"done", kLowerTaskID});
  EXPECT_EQ(command.action(), QuivCommandAction::complete);
  EXPECT_EQ(command.taskID, kTaskID);
  EXPECT_FALSE(command.title || command.note || command.category || command.dueAt || command.includeCompleted);
  // Searches the encoded text instead of decoding it, because comparing UUID values would not show
  // the case of the letters. The spaces around the colon are part of what is expected.
  EXPECT_NE(command.encoded().find(R"("taskID" : "3F2504E0-4F89-41D3-9A0C-0305E82C3301")"), std::string::npos);
  EXPECT_EQ(QuivCLI::parse({"done", "3F2504E0-4F89-41D3-9A0C-0305E82C3301"}).taskID, kTaskID);
}

TEST_F(ArgumentGrammarTest, AddAndUpdateWithOptions) {
  // The --title option beats the title given by position: 买菜 is replaced by 买牛奶.
  auto add = QuivCLI::parse({"add", "买菜", "--title", "买牛奶"});
  EXPECT_EQ(add.action(), QuivCommandAction::add);
  EXPECT_EQ(add.title, "买牛奶");
  EXPECT_FALSE(add.taskID || add.note || add.category || add.dueAt || add.includeCompleted);

  // An option takes the next argument as its value whatever it looks like, so --title is the note
  // here and needs no value of its own.
  auto noteLooksLikeAnOption = QuivCLI::parse({"add", "x", "--note", "--title"});
  EXPECT_EQ(noteLooksLikeAnOption.title, "x");
  EXPECT_EQ(noteLooksLikeAnOption.note, "--title");

  // Spaces at either end of the title and note must survive parsing. --category is given twice to
  // show which one counts.
  auto full = QuivCLI::parse({"add", "  a  b ", "--due", "2026-11-01T18:00:00+08:00", "--category", "work", "--note",
                              " n ", "--category", "life"});
  EXPECT_EQ(full.title, "  a  b ");  // as typed
  EXPECT_EQ(full.note, " n ");
  EXPECT_EQ(full.category, TaskCategory::life);  // the last one wins
  EXPECT_EQ(full.dueAt, k20261101At10);

  for (std::string_view name : {"inbox", "work", "life", "learning"}) {
    EXPECT_EQ(QuivCLI::parse({"add", "x", "--category", std::string(name)}).category,
              fromRawValue<TaskCategory>(name));
  }
  EXPECT_EQ(QuivCLI::parse({"add", "x", "--due", "2026-11-01T10:00:00Z"}).dueAt, k20261101At10);

  // An update without options is accepted by the parser. Every field stays unset, which differs
  // from setting it to an empty text.
  auto bare = QuivCLI::parse({"update", kLowerTaskID});
  EXPECT_EQ(bare.action(), QuivCommandAction::update);
  EXPECT_EQ(bare.taskID, kTaskID);
  EXPECT_FALSE(bare.title || bare.note || bare.category || bare.dueAt || bare.includeCompleted);

  auto update = QuivCLI::parse({"update", kLowerTaskID, "--title", "新标题", "--note", "备注", "--category",
                                "learning", "--due", "2026-11-01T10:00:00Z"});
  EXPECT_EQ(update.title, "新标题");
  EXPECT_EQ(update.note, "备注");
  EXPECT_EQ(update.category, TaskCategory::learning);
  EXPECT_EQ(update.dueAt, k20261101At10);
}

TEST_F(ArgumentGrammarTest, FailuresStopAtTheFirstWithItsMessage) {
  // One character over the limit of 10000, as the title of 281 below is one over 280.
  const std::string longNote(10001, 'n');
  // Several rows fix the order of the checks. A lone --bogus lacks its value before it is unknown,
  // yet "--bogus 1 --note" reports the unknown option, so options are read left to right. Directly
  // after add, --title is not taken as the title. With both an empty title and a long note, the
  // note is reported.
  struct Case {
    Arguments arguments;
    std::string_view family;
    std::string_view message;
  } cases[] = {
      {{"-h"}, "CLIError", "未知命令。使用 quivctl --help 查看帮助。"},
      {{"List"}, "CLIError", "未知命令。使用 quivctl --help 查看帮助。"},
      {{"complete", kLowerTaskID}, "CLIError", "未知命令。使用 quivctl --help 查看帮助。"},
      {{"list", "--All"}, "CLIError", "list 仅支持 --all。"},
      {{"list", "help"}, "CLIError", "list 仅支持 --all。"},
      {{"list", "--all", "x"}, "CLIError", "list 仅支持 --all。"},
      {{"done"}, "QuivCommandError", "请提供有效的任务 UUID。"},
      {{"done", "not-a-uuid"}, "QuivCommandError", "请提供有效的任务 UUID。"},
      {{"done", "{" + kLowerTaskID + "}"}, "QuivCommandError", "请提供有效的任务 UUID。"},
      {{"done", kLowerTaskID, "x"}, "QuivCommandError", "请提供有效的任务 UUID。"},
      {{"update"}, "QuivCommandError", "请提供有效的任务 UUID。"},
      {{"update", "买菜", "--title", "x"}, "QuivCommandError", "请提供有效的任务 UUID。"},
      {{"add"}, "QuivCommandError", "请提供任务标题。"},
      {{"add", "--title", "买菜"}, "QuivCommandError", "请提供任务标题。"},
      {{"add", "x", "--note"}, "CLIError", "--note 缺少参数。"},
      {{"add", "x", "--bogus"}, "CLIError", "--bogus 缺少参数。"},
      {{"add", "x", "--title", "y", "--due"}, "CLIError", "--due 缺少参数。"},
      {{"add", "x", "--bogus", "1"}, "CLIError", "未知选项：--bogus"},
      {{"add", "x", "--bogus", "1", "--note"}, "CLIError", "未知选项：--bogus"},
      {{"update", kLowerTaskID, "-t", "y"}, "CLIError", "未知选项：-t"},
      {{"add", "x", "--category", "Work"}, "CLIError", "分类可选 inbox、work、life、learning。"},
      {{"add", "x", "--category", "custom:" + kLowerTaskID}, "CLIError", "分类可选 inbox、work、life、learning。"},
      {{"add", "x", "--due", "2026-11-01"}, "CLIError", "日期格式示例：2026-11-01T18:00:00+08:00"},
      {{"add", "x", "--due", "2026-11-01T18:00:00.5Z"}, "CLIError", "日期格式示例：2026-11-01T18:00:00+08:00"},
      {{"add", "x", "--due", "2026-11-01T10:00:00"}, "CLIError", "日期格式示例：2026-11-01T18:00:00+08:00"},
      {{"add", "   "}, "TodoTextError", "请输入待办内容。"},
      {{"update", kLowerTaskID, "--title", ""}, "TodoTextError", "请输入待办内容。"},
      {{"add", std::string(281, 't')}, "TodoTextError", "待办标题最多支持 280 个字符，可以把更多内容放进备注。"},
      {{"update", kLowerTaskID, "--title", "", "--note", longNote}, "TodoTextError", "备注最多支持 10000 个字符。"},
  };
  for (const auto& c : cases) {
    std::string trace;
    // Cut to 40 bytes per argument so that the long note does not flood the output of a failing
    // case.
    for (const auto& argument : c.arguments) trace += argument.substr(0, 40) + " ";
    SCOPED_TRACE(trace);
    auto failure = failureOf(c.arguments);
    // The family is checked as well as the message, so an error of the wrong type fails even if
    // its text is right.
    EXPECT_EQ(failure.family, c.family);
    EXPECT_EQ(failure.message, c.message);
  }
}

// Text that is not UTF-8 is stored in no form: every argument is checked before anything
// else, and the message shows the argument with its bad bytes escaped.
TEST_F(ArgumentGrammarTest, AnArgumentThatIsNotUTF8IsRefusedFirst) {
  // The rows cover different ways of being malformed: bytes that UTF-8 never uses, a character cut
  // short (买牛\xE5\xA5 lacks the last byte of 奶), an overlong form, a surrogate and a stray
  // continuation byte. Well-formed characters around them stay readable in the message, while a
  // line break is escaped too.
  struct Case {
    Arguments arguments;
    std::string message;
  } cases[] = {
      {{"add", "\xFF\xFE"}, "参数不是有效的 UTF-8 文本：\\xFF\\xFE"},
      {{"add", "买牛\xE5\xA5"}, "参数不是有效的 UTF-8 文本：买牛\\xE5\\xA5"},
      {{"add", "x", "--note", "\xC0\xAF"}, "参数不是有效的 UTF-8 文本：\\xC0\\xAF"},
      {{"add", "x", "--title", "y", "--note", "z\xF8"}, "参数不是有效的 UTF-8 文本：z\\xF8"},
      {{"update", kLowerTaskID, "--title", "\xED\xB2\x80"}, "参数不是有效的 UTF-8 文本：\\xED\\xB2\\x80"},
      {{"add", "x", "--bogus\x80", "1"}, "参数不是有效的 UTF-8 文本：--bogus\\x80"},
      {{"add", "x", "--note"}, "--note 缺少参数。"},  // still the usual errors when all is UTF-8
      // Before the command word, a missing value or a bad category is looked at.
      {{"List", "\xFF"}, "参数不是有效的 UTF-8 文本：\\xFF"},
      {{"add", "x", "--category", "Work", "--note", "\xFF"}, "参数不是有效的 UTF-8 文本：\\xFF"},
      {{"add", "x", "--note", "\xFF\n", "--due"}, "参数不是有效的 UTF-8 文本：\\xFF\\n"},
      {{"done", kLowerTaskID + "\xFF"}, "参数不是有效的 UTF-8 文本：" + kLowerTaskID + "\\xFF"},
  };
  for (const auto& c : cases) {
    // PrintToString escapes the bad bytes, so the trace itself stays readable.
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    auto failure = failureOf(c.arguments);
    // There is no family column because the one row with valid text, the missing --note value, is
    // a CLIError as well.
    EXPECT_EQ(failure.family, "CLIError");
    EXPECT_EQ(failure.message, c.message);
  }
  // Well-formed text of every plane is taken as typed.
  auto command = QuivCLI::parse({"add", "买牛奶 🇨🇳 é", "--note", "𝄞 \u00A0 ok"});
  // The flag and the clef in the note use four-byte characters, and the no-break space must not be
  // turned into an ordinary one.
  EXPECT_EQ(command.title, "买牛奶 🇨🇳 é");
  EXPECT_EQ(command.note, "𝄞 \u00A0 ok");
}

// Uses a plain TEST rather than the Chinese fixture and picks its language itself.
TEST(ArgumentGrammarEnglishTest, MessagesComeFromTheStringTable) {
  // Set before the first parse, so that every message below is looked up in English. The 1
  // replaces a value that is already there.
  setenv("LANGUAGE", "en", 1);
  EXPECT_EQ(failureOf({"list", "--All"}).message, "list only supports --all.");
  EXPECT_EQ(failureOf({"add", "x", "--bogus", "1"}).message, "Unknown option: --bogus");
  EXPECT_EQ(failureOf({"add", "x", "--note"}).message, "--note is missing its value.");
  EXPECT_EQ(failureOf({"add"}).message, "Please provide a task title.");
  // Only the sentence is translated; the escaped bytes look the same as in Chinese.
  EXPECT_EQ(failureOf({"add", "\xFF"}).message, "An argument is not valid UTF-8 text: \\xFF");
}

}  // namespace
}  // namespace quiv
