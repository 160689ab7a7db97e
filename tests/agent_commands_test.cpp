// The desktop agent answering the real quivctl: both programs as built, in a temporary home.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "AgentTestSupport.hpp"
#include "agent/AgentTexts.hpp"
#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {
namespace {

using testing::AgentSandbox;
using testing::ProcessResult;

// Also fits a run that was refused, since the agent's answer goes to standard output then too; the
// exit code is left to the caller. The checks don't stop the test, so output that is no response
// still reaches the decoder.
QuivCommandResponse responseOf(const ProcessResult& run) {
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.ends_with("}\n")) << run.out;
  return QuivCommand::decodeResponse(run.out);
}

// Keeps the order of the response, so comparing the result with a list checks the sorting as well
// as the contents.
std::vector<std::string> titles(const QuivCommandResponse& response) {
  std::vector<std::string> out;
  for (const auto& task : response.tasks()) out.push_back(task.title());
  return out;
}

TEST(AgentCommandsTest, AddListCompleteAndUpdateATask) {
  AgentSandbox sandbox;

  // The title has spaces at both ends and a space, a line break and a space in the middle; the
  // outer ones go and the inner three become one space. The slash in the note is there for the
  // check of the raw output below.
  auto added = sandbox.quivctl({"add", "  买菜 \n 和水果 ", "--category", "work", "--note", "早上 / 晚上", "--due",
                                "2026-11-01T18:00:00+08:00"});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  auto addResponse = responseOf(added);
  EXPECT_TRUE(addResponse.ok());
  EXPECT_EQ(addResponse.message(), texts::agentTaskAdded);
  ASSERT_EQ(addResponse.tasks().size(), 1u);
  const auto& task = addResponse.tasks()[0];
  EXPECT_EQ(task.title(), "买菜 和水果");
  EXPECT_EQ(task.note(), "早上 / 晚上");
  EXPECT_EQ(task.category(), TaskCategory::work);
  EXPECT_EQ(task.categoryRaw(), "work");
  EXPECT_EQ(task.customCategoryName(), std::nullopt);
  // 18:00 at +08:00 is 10:00 UTC on 2026-11-01, which is 1793527200 seconds after 1970.
  EXPECT_EQ(task.dueAt(), PointInTime(1793527200));
  EXPECT_EQ(task.completedAt(), std::nullopt);
  EXPECT_FALSE(task.isStarred());
  // quivctl prints the agent's file as it is: the agent writes "/" unescaped.
  EXPECT_NE(added.out.find("\"早上 / 晚上\""), std::string::npos);

  // Given neither category nor note, the task goes to the inbox with an empty note.
  auto other = responseOf(sandbox.quivctl({"add", "没有期限"}));
  EXPECT_EQ(other.tasks()[0].category(), TaskCategory::inbox);
  EXPECT_EQ(other.tasks()[0].note(), "");

  auto listed = responseOf(sandbox.quivctl({"list"}));
  EXPECT_EQ(listed.message(), "共 2 条任务。");
  EXPECT_EQ(titles(listed), (std::vector<std::string>{"买菜 和水果", "没有期限"}));  // due first

  const auto id = task.id().uuidString();
  auto completed = sandbox.quivctl({"done", id});
  ASSERT_EQ(completed.exitCode, 0) << completed.err;
  auto completion = responseOf(completed);
  EXPECT_EQ(completion.message(), texts::agentTaskCompleted);
  // Must hold before the comparisons further down: two missing times would compare equal and prove
  // nothing.
  ASSERT_TRUE(completion.tasks()[0].completedAt());
  auto again = responseOf(sandbox.quivctl({"done", id}));
  EXPECT_TRUE(again.ok());
  EXPECT_EQ(again.tasks()[0].completedAt(), completion.tasks()[0].completedAt());  // the first completion stays

  // Without --all the completed task is left out, though it is still stored, as the next run
  // shows.
  EXPECT_EQ(titles(responseOf(sandbox.quivctl({"list"}))), std::vector<std::string>{"没有期限"});
  auto all = responseOf(sandbox.quivctl({"list", "--all"}));
  EXPECT_EQ(all.message(), "共 2 条任务。");
  EXPECT_EQ(titles(all), (std::vector<std::string>{"没有期限", "买菜 和水果"}));  // completed last

  // Changes a task that is already completed. The tab inside the title becomes a space, and the
  // values not given here, the completion time among them, must survive.
  auto updated = sandbox.quivctl({"update", id, "--title", " 买\t牛奶 ", "--category", "life"});
  ASSERT_EQ(updated.exitCode, 0) << updated.err;
  auto update = responseOf(updated);
  EXPECT_EQ(update.message(), texts::agentTaskUpdated);
  const auto& changed = update.tasks()[0];
  EXPECT_EQ(changed.title(), "买 牛奶");
  EXPECT_EQ(changed.category(), TaskCategory::life);
  EXPECT_EQ(changed.note(), "早上 / 晚上");  // not in the command: kept
  EXPECT_EQ(changed.dueAt(), task.dueAt());
  EXPECT_EQ(changed.completedAt(), completion.tasks()[0].completedAt());
  EXPECT_EQ(changed.createdAt(), task.createdAt());
}

TEST(AgentCommandsTest, ACommandForAnUnknownTaskIsRefusedWithExitCode2) {
  AgentSandbox sandbox;
  // The sandbox starts with an empty store, so any well-formed id is unknown.
  const std::string unknown = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";
  for (const auto& arguments : {std::vector<std::string>{"done", unknown},
                                std::vector<std::string>{"update", unknown, "--note", "x"}}) {
    SCOPED_TRACE(arguments[0]);
    auto run = sandbox.quivctl(arguments);
    EXPECT_EQ(run.exitCode, 2);
    // A refusal is still a full response on standard output with nothing on standard error; only
    // the exit code and the ok flag set it apart from success.
    auto response = responseOf(run);
    EXPECT_FALSE(response.ok());
    EXPECT_EQ(response.message(), texts::taskNotFound);
    EXPECT_TRUE(response.tasks().empty());
  }
  // An update of an unknown id must not create the task, so the store is still empty after both
  // runs.
  EXPECT_EQ(responseOf(sandbox.quivctl({"list", "--all"})).message(), "共 0 条任务。");
}

// Writes a request file as quivctl does, last changed `age` seconds ago (file times are
// coarse: files written one after the other may carry the same time).
void drop(const AgentSandbox& sandbox, const std::string& fileName, const std::string& bytes, int age = 0) {
  const auto path = sandbox.requests() / fileName;
  PrivateAtomicFile::write(bytes, path);
  // Sets both the access and the modification time, in whole seconds, and only after the write,
  // which would otherwise leave the current time on the file.
  timespec times[2] = {{time(nullptr) - age, 0}, {time(nullptr) - age, 0}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// The issue time is part of the command and independent of the file's age set by drop. The expired
// request below relies on this: its file is fresh, but the command in it is 1000 seconds old.
std::string addRequest(const UUID& id, const std::string& title, PointInTime issuedAt = PointInTime::now()) {
  QuivCommand command(id, issuedAt, QuivCommandAction::add);
  command.title = title;
  return command.encoded();
}

TEST(AgentCommandsTest, RequestsWaitingBeforeTheAgentStartsAreAnsweredOnce) {
  AgentSandbox sandbox;
  // Nothing has run in this sandbox yet, so the requests directory has to be made before files can
  // be dropped into it.
  sandbox.makeDirectories();
  const UUID first = UUID::random(), second = UUID::random(), expired = UUID::random(), broken = UUID::random();
  // Ages of 2 and 1 seconds give the two good requests a definite order, which their random ids
  // could not.
  drop(sandbox, first.uuidString() + ".json", addRequest(first, "先来的"), 2);
  drop(sandbox, second.uuidString() + ".json", addRequest(second, "后来的"), 1);
  drop(sandbox, expired.uuidString() + ".json", addRequest(expired, "过期的", PointInTime::now() - 1000));
  drop(sandbox, broken.uuidString() + ".json", "{ not json");

  // The agent that this run starts answers what waits first, oldest first, then the list.
  auto listed = responseOf(sandbox.quivctl({"list"}));
  // Exactly two tasks: the expired and the broken request were answered without adding anything.
  EXPECT_EQ(titles(listed), (std::vector<std::string>{"先来的", "后来的"}));

  struct Expected {
    UUID name;
    bool ok;
    std::string message;
  };
  const Expected cases[] = {
      {first, true, std::string(texts::agentTaskAdded)},
      {second, true, std::string(texts::agentTaskAdded)},
      {expired, false, std::string(texts::expired)},
      {broken, false, "命令格式不正确（JSON 结构无效）。"},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.message);
    const auto fileName = expected.name.uuidString() + ".json";
    // An answered request is removed, so it cannot be picked up again, and its answer lies under
    // the same file name in the responses directory.
    EXPECT_FALSE(std::filesystem::exists(sandbox.requests() / fileName));
    auto response = QuivCommand::decodeResponse(testing::readFile(sandbox.responses() / fileName));
    // For the broken request this id can only come from the file name, as its contents hold none.
    EXPECT_EQ(response.id(), expected.name);
    EXPECT_EQ(response.ok(), expected.ok);
    EXPECT_EQ(response.message(), expected.message);
    EXPECT_EQ(testing::permissionBits(sandbox.responses() / fileName), 0600u);
  }
}

TEST(AgentCommandsTest, ASecondAgentLeavesAtOnceAndTouchesNothing) {
  AgentSandbox sandbox;
  // Any command would do here; the run is made to get an agent started.
  ASSERT_EQ(sandbox.quivctl({"list"}).exitCode, 0);
  const auto first = sandbox.runningAgent();
  // Without a first agent, the comparison at the end could hold between two empty values.
  ASSERT_TRUE(first);
  const auto lockBefore = testing::readFile(sandbox.lockFile());
  const auto logBefore = testing::readFile(sandbox.support() / "Agent.log");

  // Run directly and waited for, so this returns only because the second agent leaves by itself.
  // The lock file and the log are then compared with the copies taken before, so even one added
  // log line would fail the test.
  auto second = sandbox.agent({});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(second.err, "");
  EXPECT_EQ(testing::readFile(sandbox.lockFile()), lockBefore);
  EXPECT_EQ(testing::readFile(sandbox.support() / "Agent.log"), logBefore);
  EXPECT_EQ(sandbox.runningAgent(), first);
  // The first agent must not just be alive but still serve commands after the second one's visit.
  EXPECT_EQ(sandbox.quivctl({"add", "还在"}).exitCode, 0);
}

TEST(AgentCommandsTest, AnIdleAgentAnswersWhatCameAndLeavesWithTheLockFileEmptied) {
  AgentSandbox sandbox;
  sandbox.makeDirectories();
  const UUID waiting = UUID::random();
  // Waits there before the agent starts, with no quivctl involved, so the agent has to find it by
  // itself before its idle time runs out.
  drop(sandbox, waiting.uuidString() + ".json", addRequest(waiting, "临走前"));

  auto run = sandbox.agent({"--idle-timeout", "1"});

  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out + run.err, "");
  // While an agent runs, this file names its process. Leaving in good order empties it, whereas a
  // killed agent may leave its number behind.
  EXPECT_EQ(testing::readFile(sandbox.lockFile()), "");
  EXPECT_TRUE(std::filesystem::exists(sandbox.responses() / (waiting.uuidString() + ".json")));
  // The logged reason shows that the agent left because it was idle and not for some other cause
  // that also ends with exit code 0.
  EXPECT_NE(testing::readFile(sandbox.support() / "Agent.log").find("stopped: idle"), std::string::npos);
  EXPECT_EQ(testing::permissionBits(sandbox.support() / "Agent.log"), 0600u);
  EXPECT_EQ(testing::permissionBits(sandbox.lockFile()), 0600u);
}

}  // namespace
}  // namespace quiv
