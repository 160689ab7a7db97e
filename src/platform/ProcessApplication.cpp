/*
 * Turns a process ID into its executable's name and, where one can be found, a desktop-file ID,
 * all read from /proc. The environment is tried first, and the cgroup lines are parsed only when
 * it yields no ID. Failing to resolve the executable ends the lookup with nothing, while an
 * unreadable environment or cgroup file merely leaves the ID unset.
 */
#include "platform/ProcessApplication.hpp"

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/File.hpp"

namespace quiv::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view desktopSuffix = ".desktop";

std::string withoutDesktopSuffix(std::string_view file) {
  if (file.ends_with(desktopSuffix)) file.remove_suffix(desktopSuffix.size());
  return std::string(file);
}

// The file's bytes; empty when it cannot be read (another user's process, one that ended).
std::string readFile(const fs::path& path) {
  auto contents = readWholeFile(path);
  return contents.status == FileContents::Status::read ? std::move(contents.bytes) : std::string();
}

// GIO_LAUNCHED_DESKTOP_FILE=/usr/share/applications/ID.desktop, as GLib sets it for what
// it launches from a desktop file, with GIO_LAUNCHED_DESKTOP_FILE_PID: the children of that
// process inherit both, and belong to another program unless the PID is theirs.
std::optional<std::string> desktopFileIDFromEnvironment(const std::string& environment, pid_t pid) {
  constexpr std::string_view fileKey = "GIO_LAUNCHED_DESKTOP_FILE=";
  constexpr std::string_view pidKey = "GIO_LAUNCHED_DESKTOP_FILE_PID=";
  std::optional<std::string> id;
  bool launchedItself = false;
  for (std::size_t start = 0; start < environment.size();) {
    std::size_t end = environment.find('\0', start);
    if (end == std::string::npos) end = environment.size();
    std::string_view entry(environment.data() + start, end - start);
    // The key ends in "=", so the _PID entry cannot match here and reaches the branch below.
    if (entry.starts_with(fileKey)) {
      auto file = fs::path(std::string(entry.substr(fileKey.size()))).filename().string();
      // A file named just ".desktop" would give an empty ID, so the name must be longer than the
      // suffix.
      if (file.ends_with(desktopSuffix) && file.size() > desktopSuffix.size()) id = withoutDesktopSuffix(file);
    } else if (entry.starts_with(pidKey)) {
      launchedItself = entry.substr(pidKey.size()) == std::to_string(pid);
    }
    start = end + 1;
  }
  // Decided only after the whole block is read, because the two variables may come in either
  // order.
  return launchedItself ? id : std::nullopt;
}

}  // namespace

std::optional<std::string> desktopFileIDFromCgroup(std::string_view line) {
  auto slash = line.rfind('/');
  std::string_view unit = slash == std::string_view::npos ? line : line.substr(slash + 1);
  while (!unit.empty() && (unit.back() == '\n' || unit.back() == '\r')) unit.remove_suffix(1);
  if (!unit.starts_with("app-")) return std::nullopt;
  std::string_view rest = unit.substr(4);
  // app-<launcher>-<ID>-<random>.scope, app-<launcher>-<ID>@<random>.service,
  // app-<ID>-<random>.scope; a launcher name has no dots, an ID has at least one.
  if (rest.ends_with(".scope")) {
    rest.remove_suffix(6);
    // The random part follows the last dash: "gnome-org.gnome.Calculator-1234" becomes
    // "gnome-org.gnome.Calculator".
    auto last = rest.rfind('-');
    if (last == std::string_view::npos) return std::nullopt;
    rest = rest.substr(0, last);
  } else if (rest.ends_with(".service")) {
    rest.remove_suffix(8);
    if (auto at = rest.find('@'); at != std::string_view::npos) rest = rest.substr(0, at);
  } else {
    return std::nullopt;
  }
  // The text before the first dash is dropped only if it has no dot and the remainder has one:
  // "gnome-org.gnome.Calculator" becomes "org.gnome.Calculator", while "org.example.My-App" stays
  // whole.
  auto first = rest.find('-');
  if (first != std::string_view::npos && rest.substr(0, first).find('.') == std::string_view::npos &&
      rest.substr(first + 1).find('.') != std::string_view::npos)
    rest = rest.substr(first + 1);
  if (rest.empty() || rest.find('.') == std::string_view::npos) return std::nullopt;
  // systemd escapes "-" in unit names as \x2d.
  std::string id;
  // Unescaping comes after the splitting, so an escaped dash is never taken for a separator. The
  // extra 3 and the loop's own step together pass the four characters of the escape.
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest.substr(i).starts_with("\\x2d")) {
      id += '-';
      i += 3;
    } else {
      id += rest[i];
    }
  }
  return id;
}

std::optional<ProcessApplication> processApplication(pid_t pid) {
  if (pid <= 0) return std::nullopt;
  const fs::path process = fs::path("/proc") / std::to_string(pid);
  std::error_code error;
  fs::path executable = fs::read_symlink(process / "exe", error);
  if (error) return std::nullopt;
  std::string name = executable.filename().string();
  // A replaced or removed executable reads as "/usr/bin/name (deleted)".
  if (constexpr std::string_view deleted = " (deleted)"; name.ends_with(deleted)) name.resize(name.size() - deleted.size());
  ProcessApplication application{name, desktopFileIDFromEnvironment(readFile(process / "environ"), pid)};
  if (!application.desktopFileID) {
    const std::string cgroups = readFile(process / "cgroup");
    // With cgroup v1 the file has a line for each hierarchy, so lines are tried in turn until one
    // gives an ID.
    for (std::size_t start = 0; !application.desktopFileID && start < cgroups.size();) {
      std::size_t end = cgroups.find('\n', start);
      if (end == std::string::npos) end = cgroups.size();
      application.desktopFileID = desktopFileIDFromCgroup(std::string_view(cgroups).substr(start, end - start));
      start = end + 1;
    }
  }
  return application;
}

}  // namespace quiv::platform
