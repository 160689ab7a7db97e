// FocusCommand: `Quiv focus start [--task ID] | pause | resume | reset | status`, the focus
// timer from a terminal or a script. It calls the running application's FocusBusInterface
// on the session bus (the bus starts the application by its name where it can, and
// otherwise this program starts its own bundle and waits for the name), prints the
// answer's FocusReport as JSON on standard output and exits with 0; every failure gives
// one line "Quiv: …" on standard error and exit code 1.
//
//   Quiv focus start --task 3F2504E0-4F89-41D3-9A0C-0305E82C3301
//   {
//     "phase": "focus",
//     "status": "running",
//     ...
//   }
#pragma once

#include <string>
#include <vector>

namespace quiv::focus {

// `arguments` are those after "focus".
int focusCommand(const std::vector<std::string>& arguments);

}  // namespace quiv::focus
