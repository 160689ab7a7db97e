#include "agent/AgentOptions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformTestSupport.hpp"
#include "agent/AgentTexts.hpp"
#include "core/CLIError.hpp"

namespace quiv::agent {
namespace {

using Mode = AgentOptions::Mode;

TEST(AgentOptionsTest, TheFormsOfTheCommandLine) {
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

// `focus` hands what follows to the focus command, which checks it (focus_e2e_test).
TEST(AgentOptionsTest, FocusTakesTheArgumentsAfterIt) {
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> cases = {
      {{"focus"}, {}},
      {{"focus", "status"}, {"status"}},
      {{"focus", "start", "--task", "3F2504E0-4F89-41D3-9A0C-0305E82C3301"},
       {"start", "--task", "3F2504E0-4F89-41D3-9A0C-0305E82C3301"}},
      {{"focus", "export", "x"}, {"export", "x"}},
  };
  for (const auto& [arguments, passed] : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    auto options = parseOptions(arguments);
    EXPECT_EQ(options.mode, Mode::focus);
    EXPECT_EQ(options.focusArguments, passed);
  }
  EXPECT_EQ(parseOptions({"focus", "--help"}).mode, Mode::help);
}

TEST(AgentOptionsTest, AnythingElseIsRefused) {
  testing::ScopedEnvironment environment;
  environment.set("LANGUAGE", "fr");
  const std::vector<std::vector<std::string>> cases = {
      {"list"},          {"export"},        {"export", ""},          {"import", "a", "b"}, {"--idle-timeout"},
      {"--idle-timeout", "0"}, {"--idle-timeout", "1.5"}, {"--idle-timeout", "86401"}, {"--version", "x"}, {"-h"},
      {"stop", "now"},   {"restore", ""},   {"restore", "a", "b"},
      {"--headless", "--headless"}, {"--headless", "x"}, {"--headless", "--idle-timeout"},
      {"--idle-timeout", "5", "--idle-timeout", "6"}, {"--headless", "export", "f"}, {"--headless", "stop"},
      {"--headless", "focus", "status"},
  };
  for (const auto& arguments : cases) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    auto error = testing::thrownError<CLIError>([&] { parseOptions(arguments); });
    EXPECT_EQ(error.errorDescription(), texts::agentUnknownArguments);
  }
}

}  // namespace
}  // namespace quiv::agent
