// X11SelectionOwner: the process behind an X11 selection, on Qt's own connection to the X
// server. The owner window's client is asked of the X-Resource extension (its local client
// PID, which the server knows for every local client); failing that, the window's
// _NET_WM_PID, or that of its WM_CLIENT_LEADER.
//
//   if (auto pid = desktop::x11SelectionOwnerPID(QClipboard::Clipboard)) ...
//
// Nothing off X11, without an owner, or for a remote client that names no process.
#pragma once

#include <sys/types.h>

#include <QClipboard>
#include <optional>

namespace quiv::desktop {

std::optional<pid_t> x11SelectionOwnerPID(QClipboard::Mode mode);

}  // namespace quiv::desktop
