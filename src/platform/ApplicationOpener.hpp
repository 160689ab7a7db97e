// ApplicationOpener: the Linux stand-in for the macOS application opener ("open -g").
// Both calls are silent: whatever fails, nothing is reported and the caller goes on.
//
//   quiv::platform::openApplicationBundle("/opt/tools/Quiv.app");   // runs .../Contents/MacOS/Quiv
//   quiv::platform::openApplication("app.quiv.desktop");           // session-bus activation
#pragma once

#include <filesystem>
#include <string>

namespace quiv::platform {

// Starts the bundle's executable BUNDLE/Contents/MacOS/<bundle name without extension>
// detached in its own session, so that it outlives the caller and is not the caller's
// child: standard input unchanged, standard output and error on /dev/null, signal mask
// and dispositions reset. Returns once the program has been started.
void openApplicationBundle(const std::filesystem::path& bundle);

// Asks the session bus to start the application registered under `bundleIdentifier`,
// and waits a short time for the bus's answer.
void openApplication(const std::string& bundleIdentifier);

}  // namespace quiv::platform
