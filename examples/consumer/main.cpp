// Normalizes a task title with QuivCore's text rules and prints it with the title of a
// category: quiv-consumer TITLE [CATEGORY], for example quiv-consumer "  Buy   milk " life.
#include <iostream>

#include "quiv/BuildSettings.hpp"
#include "quiv/TaskCategory.hpp"
#include "quiv/TodoTextRules.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: quiv-consumer TITLE [inbox|work|life|learning]\n";
    return 1;
  }
  auto category = quiv::fromRawValue<quiv::TaskCategory>(argc == 3 ? argv[2] : "inbox");
  if (!category) {
    std::cerr << "quiv-consumer: unknown category " << argv[2] << "\n";
    return 1;
  }
  try {
    std::cout << quiv::TodoTextRules::title(argv[1]) << " (" << quiv::title(*category) << ", QuivCore "
              << quiv::build::version << ")\n";
  } catch (const quiv::QuivError& error) {
    std::cerr << "quiv-consumer: " << error.errorDescription() << "\n";
    return 1;
  }
}
