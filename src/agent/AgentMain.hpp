// AgentMain: the program Quiv, the desktop application on Linux. quivctl starts it
// (Quiv.app/Contents/MacOS/Quiv beside quivctl) or the session bus does (by the name
// DesktopBundleIdentifier). With a display it becomes the desktop face (the program
// QuivDesktop beside it, when installed); otherwise, or with --headless, it answers the
// command files from its own task store until it has been idle for ten minutes.
//
//   return quiv::agent::agentMain({"export", "tasks.json"});   // arguments without the program path
//
// Exit status: 0 when it ran and left (also at once, touching nothing, when another agent
// runs), 1 for a failure, which export and import describe on standard error as
// "Quiv: " and the description; running, it writes only to its log.
#pragma once

#include <string>
#include <vector>

namespace quiv::agent {

int agentMain(const std::vector<std::string>& arguments);

}  // namespace quiv::agent
