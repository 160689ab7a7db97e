// QuivCLI: the command-line program quivctl.
#pragma once

#include <string>
#include <vector>

namespace quiv::QuivCLI {

// Runs quivctl with the process arguments (program path first) and returns the exit code.
int main(const std::vector<std::string>& processArguments);

// True when the arguments (program path removed) ask for the help text.
bool isHelpRequest(const std::vector<std::string>& arguments);

// The help text, without the final line feed.
std::string helpText();

}  // namespace quiv::QuivCLI
