// FaceChoice: which face the application shows. `Quiv` opens the desktop face (the window,
// built as the program QuivDesktop beside it) when a display answers and that program is
// installed, and runs headless otherwise or when asked to with --headless.
//
//   if (app::chooseFace(options.headless, app::desktopProgram()) == app::Face::desktop)
//     execv(app::desktopProgram().c_str(), argv);   // the same process becomes the window
//
// A display answers when WAYLAND_DISPLAY names a socket that accepts a connection, or
// DISPLAY names a local X server whose socket does (a remote DISPLAY, host:N, is trusted
// as set). Only a connect is tried: no protocol is spoken.
#pragma once

#include <filesystem>
#include <string>

namespace quiv::app {

enum class Face { desktop, headless };

// The desktop face's program: QuivDesktop in the directory of the running program.
std::filesystem::path desktopProgram();

// Whether a display server of the session accepts connections, judged from the
// environment variables WAYLAND_DISPLAY, XDG_RUNTIME_DIR and DISPLAY.
bool displayAvailable();

// Headless when asked, when no display answers, or when `desktop` is not an executable file.
Face chooseFace(bool headlessRequested, const std::filesystem::path& desktop);

}  // namespace quiv::app
