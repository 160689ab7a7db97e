// AgentOptions: the desktop agent's command line.
//
//   Quiv                          the desktop face when a display answers, else headless
//                                 (started by quivctl or the bus)
//   Quiv --headless               answer commands until idle, without a window
//   Quiv --idle-timeout 30        headless, leaving after 30 idle seconds instead of 600
//                                 (both options may come together, in either order)
//   Quiv export FILE              the whole task store as an export archive
//   Quiv import FILE              an export archive into an empty store
//   Quiv stop                     stops the running agent (the process that holds its lock)
//   Quiv restore [FILE]           puts a backup (the newest, or FILE) in place of the store
//   Quiv --help | --version
//
//   auto options = agent::parseOptions({"export", "tasks.json"});
//   // options.mode == AgentOptions::Mode::exportArchive, options.file == "tasks.json"
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace quiv::agent {

struct AgentOptions {
  enum class Mode { run, exportArchive, importArchive, stop, restore, help, version };

  // Without requests for this long the agent leaves.
  static constexpr std::chrono::seconds defaultIdleTimeout{600};

  Mode mode = Mode::run;
  std::filesystem::path file;  // for export and import, and restore when given
  std::chrono::seconds idleTimeout = defaultIdleTimeout;
  bool headless = false;  // asked for with --headless, or implied by --idle-timeout
};

// The options of the arguments after the program path. "--help" anywhere asks for help.
// Fails with AgentError for anything else than the forms above (a timeout must be a
// whole number of seconds from 1 to 86400).
AgentOptions parseOptions(const std::vector<std::string>& arguments);

}  // namespace quiv::agent
