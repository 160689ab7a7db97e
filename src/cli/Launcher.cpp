/*
 * Decides whether the desktop application has to be started and what to open for that.
 * launchIfNeeded probes the lock, then passes the executable's location through path resolution
 * and target selection to the platform opener. No result is kept between calls, so a repeated call
 * probes afresh.
 */
#include "cli/Launcher.hpp"

#include <cerrno>
#include <system_error>

#include "platform/ApplicationOpener.hpp"
#include "platform/ExecutablePath.hpp"
#include "platform/FileLock.hpp"
#include "quiv/DesktopApplication.hpp"
#include "quiv/QuivPaths.hpp"

namespace quiv::QuivCLI {

std::filesystem::path executableLocation() {
  if (auto location = platform::executablePath()) return *location;
  return program_invocation_name;  // glibc's copy of the first process argument
}

// The error_code overload reports failure without a file system exception. The fallback then only
// tidies the text of the path: links stay unresolved and a relative path stays relative.
std::filesystem::path resolvedPath(const std::filesystem::path& location) {
  std::error_code error;
  auto resolved = std::filesystem::weakly_canonical(location, error);
  return error ? location.lexically_normal() : resolved;
}

LaunchTarget launchTarget(const std::filesystem::path& resolvedExecutable, const ExistenceTest& exists) {
  // Three steps up from Quiv.app/Contents/MacOS/quivctl reach Quiv.app. For a shallow path such as
  // /usr/quivctl the steps stop at the root, which has no extension, and the next rule is tried.
  auto bundle = resolvedExecutable.parent_path().parent_path().parent_path();
  if (bundle.extension() == ".app") return {LaunchTarget::Kind::bundle, bundle.string()};
  auto sibling = resolvedExecutable.parent_path() / "Quiv.app";
  if (exists(sibling)) return {LaunchTarget::Kind::bundle, sibling.string()};
  return {LaunchTarget::Kind::bundleIdentifier, DesktopBundleIdentifier};
}

LaunchTarget launchTarget(const std::filesystem::path& resolvedExecutable) {
  return launchTarget(resolvedExecutable, [](const std::filesystem::path& path) {
    std::error_code error;
    // A path that cannot be examined counts as absent, so the choice moves on to the bundle
    // identifier.
    return std::filesystem::exists(path, error);
  });
}

void openInBackground(const LaunchTarget& target) {
  if (target.kind == LaunchTarget::Kind::bundle) return platform::openApplicationBundle(target.value);
  platform::openApplication(target.value);
}

bool applicationIsRunning() {
  return platform::isFileLocked(QuivPaths::supportDirectory() / DesktopApplicationLockFileName);
}

void launchIfNeeded() {
  // Probing first spares a running application's caller all the path work.
  if (applicationIsRunning()) return;
  openInBackground(launchTarget(resolvedPath(executableLocation())));
}

}  // namespace quiv::QuivCLI
