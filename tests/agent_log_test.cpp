/*
 * Runs the agent's log against real files: the form of its lines, its rotation and its refusal to
 * follow a link. Lines go in through write and are checked by reading the files back.
 */
#include "agent/AgentLog.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "PlatformTestSupport.hpp"

namespace quiv::agent {
namespace {

namespace fs = std::filesystem;

TEST(AgentLogTest, LinesCarryTheTimeAndTheProcessInAPrivateFile) {
  testing::TemporaryDirectory directory;
  AgentLog log(directory.path() / "Agent.log");

  log.write("started");
  log.write("stopped: idle");

  const std::regex lines("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z \\[" + std::to_string(getpid()) +
                         "\\] started\n"
                         "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z \\[\\d+\\] stopped: idle\n");
  EXPECT_TRUE(std::regex_match(testing::readFile(log.file()), lines)) << testing::readFile(log.file());
  EXPECT_EQ(testing::permissionBits(log.file()), 0600u);
}

TEST(AgentLogTest, AFullLogIsMovedAsideAndAFreshOneBegins) {
  testing::TemporaryDirectory directory;
  AgentLog log(directory.path() / "Agent.log");
  const std::string line(1000, 'x');
  const auto older = directory.path() / "Agent.log.1";
  // Each line takes over 1000 bytes, so 2000 of them pass 2,000,000. The bound ends the loop if no
  // rotation ever comes, and the size check below then fails.
  for (int lines = 0; lines < 2000 && !fs::exists(older); ++lines) log.write(line);

  log.write("after");

  EXPECT_GE(fs::file_size(older), AgentLog::rotationSize);
  // The fresh log has room here for a few lines of about 1000 bytes, not for a copy of the old
  // one.
  EXPECT_LT(fs::file_size(log.file()), 4096u);
  EXPECT_NE(testing::readFile(log.file()).find("after"), std::string::npos);
}

TEST(AgentLogTest, ALinkInPlaceOfTheLogIsNotWrittenThrough) {
  testing::TemporaryDirectory directory;
  const auto target = directory.path() / "target";
  testing::writeFile(target, "untouched");
  fs::create_symlink(target, directory.path() / "Agent.log");

  // The line is lost without an exception, which would fail the test.
  AgentLog(directory.path() / "Agent.log").write("dropped");

  EXPECT_EQ(testing::readFile(target), "untouched");
}

}  // namespace
}  // namespace quiv::agent
