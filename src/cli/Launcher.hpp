// Launcher: QuivCLI::launchIfNeeded, which makes sure the desktop application runs before
// quivctl wakes it. What to open follows from quivctl's own location: the bundle that
// encloses the executable, else a Quiv.app beside it, else the application registered
// under DesktopBundleIdentifier.
//
//   auto target = quiv::QuivCLI::launchTarget("/Applications/Quiv.app/Contents/MacOS/quivctl");
//   // target == {LaunchTarget::Kind::bundle, "/Applications/Quiv.app"}
//   quiv::QuivCLI::launchIfNeeded();   // never fails, prints nothing
//
// The running application holds an exclusive flock on DesktopApplicationLockFileName in
// the support directory; while some process holds it, nothing is started.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace quiv::QuivCLI {

struct LaunchTarget {
  enum class Kind { bundle, bundleIdentifier };
  Kind kind;
  std::string value;  // the bundle's path, or the bundle identifier

  friend bool operator==(const LaunchTarget&, const LaunchTarget&) = default;
};

// Whether anything (file or directory) exists at a path, following symbolic links.
using ExistenceTest = std::function<bool(const std::filesystem::path&)>;

// The running executable's location: /proc/self/exe, else the program path as typed.
std::filesystem::path executableLocation();

// `location` as an absolute path without ".", ".." or redundant separators, with every
// symbolic link resolved (std::filesystem::weakly_canonical: realpath for the part that
// exists, the rest normalized).
std::filesystem::path resolvedPath(const std::filesystem::path& location);

// The first rule that applies, for a resolved executable path: the path without its
// last three components if its extension is exactly "app"; the executable's directory
// joined with "Quiv.app" if something exists there; else DesktopBundleIdentifier.
LaunchTarget launchTarget(const std::filesystem::path& resolvedExecutable, const ExistenceTest& exists);
LaunchTarget launchTarget(const std::filesystem::path& resolvedExecutable);  // asks the file system

// Starts or wakes the application in the background; silent whatever happens.
void openInBackground(const LaunchTarget& target);

// Whether some process holds the application's lock (a quick probe that creates nothing).
bool applicationIsRunning();

// openInBackground(launchTarget(resolvedPath(executableLocation()))) unless the
// application runs: called once per run, and again while quivctl waits for the response
// (the application may have died with the request in hand).
void launchIfNeeded();

}  // namespace quiv::QuivCLI
