/*
 * Hands the process arguments to QuivCLI::main and returns its exit code.
 */
#include <vector>
#include <string>

#include "cli/QuivCLI.hpp"

int main(int argc, char** argv) {
  return quiv::QuivCLI::main(std::vector<std::string>(argv, argv + argc));
}
