/*
 * Pins down which command lines the agent accepts and what each one sets. Accepted forms go
 * through parseOptions and are compared field by field with a table. The refused ones must all
 * throw the same AgentError text, whether the word is unknown, repeated, missing its value or out
 * of range.
 */
#include "agent/AgentOptions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/AgentError.hpp"
#include "PlatformTestSupport.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv::agent {
namespace {

using Mode = AgentOptions::Mode;

TEST(AgentOptionsTest, TheFormsOfTheCommandLine) {
  // The defaults are what parsing must leave when an option is not given, so a row names only what
  // differs. An idle timeout also turns headless on: "--idle-timeout 30" alone gives 30 and true.
  struct Case {
    std::vector<std::string> arguments;
    Mode mode;
    std::string file = "";
    long idleSeconds = 600;
    bool headless = false;
  };
  const Case cases[] = {
      {{}, Mode::run},
      {{"--idle-timeout", "30"}, Mode::run, "", 30, true},
      {{"--headless"}, Mode::run, "", 600, true},
      {{"--headless", "--idle-timeout", "30"}, Mode::run, "", 30, true},
      {{"--idle-timeout", "45", "--headless"}, Mode::run, "", 45, true},
      {{"export", "tasks.json"}, Mode::exportArchive, "tasks.json"},
      {{"import", "/tmp/a b.json"}, Mode::importArchive, "/tmp/a b.json"},
      {{"--version"}, Mode::version},
      {{"--help"}, Mode::help},
      {{"import", "--help"}, Mode::help},
      {{"stop"}, Mode::stop},
      {{"restore"}, Mode::restore},
      {{"restore", "Tasks.backup-20261231T000000Z.sqlite"}, Mode::restore, "Tasks.backup-20261231T000000Z.sqlite"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    auto options = parseOptions(c.arguments);
    EXPECT_EQ(options.mode, c.mode);
    EXPECT_EQ(options.file, c.file);
    EXPECT_EQ(options.idleTimeout.count(), c.idleSeconds);
    EXPECT_EQ(options.headless, c.headless);
  }
}

// Options do not mix with commands, and none may be repeated. Restore may go without a file name
// but not with an empty one, so an empty file field after parsing means that no name was given.
// The timeout must be a whole number: 0 is too small, and 86401, one second over a day, too large.
TEST(AgentOptionsTest, AnythingElseIsRefused) {
  testing::ScopedEnvironment environment;
  environment.set("LANGUAGE", "fr");
  const std::vector<std::vector<std::string>> cases = {
      {"list"},          {"export"},        {"export", ""},          {"import", "a", "b"}, {"--idle-timeout"},
      {"--idle-timeout", "0"}, {"--idle-timeout", "1.5"}, {"--idle-timeout", "86401"}, {"--version", "x"}, {"-h"},
      {"stop", "now"},   {"restore", ""},   {"restore", "a", "b"},
      {"--headless", "--headless"}, {"--headless", "x"}, {"--headless", "--idle-timeout"},
      {"--idle-timeout", "5", "--idle-timeout", "6"}, {"--headless", "export", "f"}, {"--headless", "stop"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    auto error = testing::thrownError<AgentError>([&] { parseOptions(arguments); });
    EXPECT_EQ(error.errorDescription(), texts::agentUnknownArguments);
  }
}

}  // namespace
}  // namespace quiv::agent
