/*
 * Turns the argument words into one AgentOptions value or throws AgentError. The first word picks
 * the form and each form checks its own argument count, so whatever fits none falls through to the
 * refusal at the end. Only the headless form loops over its words, passing the timeout's text on
 * to be parsed.
 */
#include "agent/AgentOptions.hpp"

#include <algorithm>
#include <charconv>

#include "agent/AgentError.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv::agent {
namespace {

constexpr long maximumIdleSeconds = 86400;

[[noreturn]] void refuse() { throw AgentError(QuivStrings::text(texts::agentUnknownArguments)); }

std::chrono::seconds idleSeconds(const std::string& text) {
  long seconds = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // The number must use up the whole text: "30s" stops at the s and is refused, as is one too
  // large for long.
  if (error != std::errc() || end != text.data() + text.size() || seconds < 1 || seconds > maximumIdleSeconds)
    refuse();
  return std::chrono::seconds(seconds);
}

// Running headless: --headless and --idle-timeout SECONDS, each at most once.
AgentOptions runOptions(const std::vector<std::string>& arguments) {
  AgentOptions options;
  options.headless = true;
  bool timeoutGiven = false;
  bool headlessGiven = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--headless" && !headlessGiven) {
      headlessGiven = true;
      continue;
    }
    // A second --headless also lands here and is refused; the last test keeps ++i below inside the
    // list.
    if (arguments[i] != "--idle-timeout" || timeoutGiven || i + 1 == arguments.size()) refuse();
    options.idleTimeout = idleSeconds(arguments[++i]);
    timeoutGiven = true;
  }
  return options;
}

}  // namespace

AgentOptions parseOptions(const std::vector<std::string>& arguments) {
  AgentOptions options;
  // Searched before the forms, so "export --help" gives help, not an archive of that name.
  if (std::ranges::find(arguments, "--help") != arguments.end()) {
    options.mode = AgentOptions::Mode::help;
    return options;
  }
  if (arguments.empty()) return options;
  const auto& first = arguments.front();
  if (first == "--version" && arguments.size() == 1) {
    options.mode = AgentOptions::Mode::version;
    return options;
  }
  if (first == "--headless" || first == "--idle-timeout") return runOptions(arguments);
  if (first == "stop" && arguments.size() == 1) {
    options.mode = AgentOptions::Mode::stop;
    return options;
  }
  // An empty FILE is refused because restoreBackup takes an empty path to mean no file was given.
  if (first == "restore" && (arguments.size() == 1 || (arguments.size() == 2 && !arguments[1].empty()))) {
    options.mode = AgentOptions::Mode::restore;
    if (arguments.size() == 2) options.file = arguments[1];
    return options;
  }
  if ((first == "export" || first == "import") && arguments.size() == 2 && !arguments[1].empty()) {
    options.mode = first == "export" ? AgentOptions::Mode::exportArchive : AgentOptions::Mode::importArchive;
    options.file = arguments[1];
    return options;
  }
  refuse();
}

}  // namespace quiv::agent
