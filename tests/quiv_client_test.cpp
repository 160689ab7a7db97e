// QuivClient::send from a program of its own (this test), against the real desktop agent
// that it starts: the Quiv.app beside the test programs.
#include "quiv/QuivClient.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AgentTestSupport.hpp"
#include "quiv/QuivCommandError.hpp"
#include "quiv/TodoTextRules.hpp"

namespace quiv {
namespace {

namespace fs = std::filesystem;

// The error_code overloads do not throw, so this can be polled while the agent works in the
// directory. If the directory vanishes between the two calls, is_empty reports an error and the
// result is false, and the next poll then finds it missing.
bool isEmptyOrMissing(const fs::path& directory) {
  std::error_code error;
  return !fs::exists(directory, error) || fs::is_empty(directory, error);
}

// Members are destroyed in reverse order, so environment_ goes before sandbox_ stops the agent.
class QuivClientTest : public ::testing::Test {
 protected:
  QuivClientTest() {
    // This process is the client: it, and the agent it starts, live in the sandbox's home.
    environment_.set("HOME", sandbox_.home().string());
    environment_.set("XDG_RUNTIME_DIR", sandbox_.runtime().string());
    // An inherited XDG_DATA_HOME would take precedence over HOME and put the requests outside the
    // sandbox.
    environment_.set("XDG_DATA_HOME", std::nullopt);
    environment_.set("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    // Selects the built-in Chinese texts, which the literal messages expected below depend on.
    environment_.set("LANGUAGE", "fr");
  }

  testing::AgentSandbox sandbox_;  // stops the agent when the test ends
  testing::ScopedEnvironment environment_;
};

TEST_F(QuivClientTest, SendStartsTheApplicationAndAnswersWithItsResponse) {
  // The padding around the title is there to be trimmed: the task must come back as "买菜" without
  // the spaces.
  QuivCommand add(UUID::random(), PointInTime::now(), QuivCommandAction::add, {.title = "  买菜  "});
  auto answer = QuivClient::send(add);
  EXPECT_TRUE(answer.status.ok);
  EXPECT_EQ(answer.status.id, add.id());
  const auto added = answer.response();
  EXPECT_EQ(added.id(), add.id());
  ASSERT_EQ(added.tasks().size(), 1U);
  EXPECT_EQ(added.tasks()[0].title(), "买菜");
  // The agent removes the request just after it wrote the response.
  EXPECT_TRUE(testing::eventually([&] { return isEmptyOrMissing(sandbox_.requests()); }));
  EXPECT_TRUE(sandbox_.runningAgent().has_value());

  QuivCommand list(UUID::random(), PointInTime::now(), QuivCommandAction::list);
  auto listed = QuivClient::send(list);
  ASSERT_EQ(listed.response().tasks().size(), 1U);
  // The same task ID in the second answer shows that the list reads what the first command stored.
  EXPECT_EQ(listed.response().tasks()[0].id(), added.tasks()[0].id());

  // A fresh random ID matches no stored task. The refusal is an ordinary answer, not an exception:
  // status.ok is false and the response carries the message.
  QuivCommand unknown(UUID::random(), PointInTime::now(), QuivCommandAction::complete, {.taskID = UUID::random()});
  auto refused = QuivClient::send(unknown);
  EXPECT_FALSE(refused.status.ok);
  EXPECT_EQ(refused.response().message(), "没有找到这条任务。");
}

TEST_F(QuivClientTest, AnInvalidCommandFailsBeforeAnythingIsWritten) {
  // A title of nothing but spaces and a newline is not empty as written, so only a check that
  // ignores whitespace can refuse it.
  QuivCommand empty(UUID::random(), PointInTime::now(), QuivCommandAction::add, {.title = " \n "});
  EXPECT_THROW(QuivClient::send(empty), TodoTextError);
  QuivCommand late(UUID::random(), PointInTime::now() - 301, QuivCommandAction::list);
  EXPECT_THROW(QuivClient::send(late), QuivCommandError);
  EXPECT_TRUE(isEmptyOrMissing(sandbox_.requests()));
  // No agent may be running either: both commands are rejected before send gets as far as starting
  // the application.
  EXPECT_FALSE(sandbox_.runningAgent().has_value());
}

// Uses no sandbox, because the errors are built directly through their factories and nothing is
// sent.
TEST(QuivClientErrorTest, DescriptionsAreQuivctlsMessages) {
  testing::ScopedEnvironment environment;
  environment.set("LANGUAGE", "fr");
  const auto id = *UUID::parse("3F2504E0-4F89-41D3-9A0C-0305E82C3301");
  struct Case {
    QuivClientError error;
    QuivClientError::Kind kind;
    std::string description;
  } cases[] = {
      {QuivClientError::noResponse(id), QuivClientError::Kind::noResponse,
       "朴屿没有响应。请先打开 Quiv.app，再重试。请求 ID：3F2504E0-4F89-41D3-9A0C-0305E82C3301"},
      {QuivClientError::mismatchedResponse(), QuivClientError::Kind::mismatchedResponse, "收到不匹配的命令结果。"},
      {QuivClientError::responseNotRegularFile(), QuivClientError::Kind::responseNotRegularFile,
       "命令结果不是普通文件。"},
      {QuivClientError::responseTooLarge(256), QuivClientError::Kind::responseTooLarge, "命令结果超过 256 MiB 限制。"},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(testCase.error.kind(), testCase.kind);
    EXPECT_EQ(testCase.error.errorDescription(), testCase.description);
    // what() returns a C string, so the contents are compared rather than the pointers.
    EXPECT_STREQ(testCase.error.what(), testCase.description.c_str());
  }
}

}  // namespace
}  // namespace quiv
