// ProcessApplication: which application a process belongs to, for naming the source of a
// clipboard item: its executable's name and, where the session recorded it, the ID of the
// desktop file it was started from (the Linux counterpart of a bundle identifier).
//
//   auto app = quiv::platform::processApplication(pid);
//   // app->name == "keepassxc", app->desktopFileID == "org.keepassxc.KeePassXC"
//
// The desktop-file ID comes from what launchers leave behind: GLib's
// GIO_LAUNCHED_DESKTOP_FILE in the process's environment, or the systemd scope that a
// desktop session starts an application in ("app-<launcher>-<ID>-<random>.scope",
// "app-flatpak-<ID>-<n>.scope"). Only processes of the same user can be read.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace quiv::platform {

struct ProcessApplication {
  std::string name;                          // the executable's file name
  std::optional<std::string> desktopFileID;  // without ".desktop"

  // The desktop-file ID where known, else the executable's name.
  [[nodiscard]] const std::string& identifier() const { return desktopFileID ? *desktopFileID : name; }

  friend bool operator==(const ProcessApplication&, const ProcessApplication&) = default;
};

// Nothing when the process is gone or not readable.
std::optional<ProcessApplication> processApplication(pid_t pid);

// The desktop-file ID in one line of /proc/PID/cgroup, if it names an application scope
// or service ("0::/user.slice/.../app-gnome-org.gnome.Calculator-1234.scope").
std::optional<std::string> desktopFileIDFromCgroup(std::string_view line);

}  // namespace quiv::platform
