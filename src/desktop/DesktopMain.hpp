// DesktopMain: the desktop face, the program QuivDesktop that `Quiv` becomes when a display
// answers. It runs the same agent as the headless face (AgentRuntime: same files, lock,
// log and durability) on Qt's event loop, takes over from a headless agent that holds the
// lock, shows the window, and stays until quit or stopped by a signal: it has no idle exit.
//
//   int main(int argc, char** argv) { return quiv::desktop::desktopMain(argc, argv); }
//
// A second desktop face (Desktop.lock is held) leaves at once with status 0, touching
// nothing. Exit status 1 when the agent cannot start (its log says why).
#pragma once

namespace quiv::desktop {

int desktopMain(int argc, char** argv);

}  // namespace quiv::desktop
