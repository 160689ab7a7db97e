#include <string>
#include <vector>

#include "agent/AgentMain.hpp"

int main(int argc, char** argv) {
  return quiv::agent::agentMain(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}
