// A program outside the Quiv tree that uses QuivCore.
//   quiv-consumer TITLE [CATEGORY]   normalizes a task title with the text rules and prints it
//                                    with the title of a category ("  Buy   milk " life)
//   quiv-consumer --list             asks the desktop application for the open tasks, as
//                                    quivctl list does, and prints their titles
#include <iostream>
#include <string_view>

#include "quiv/BuildSettings.hpp"
#include "quiv/QuivClient.hpp"
#include "quiv/TaskCategory.hpp"
#include "quiv/TodoTextRules.hpp"

namespace {

int listOpenTasks() {
  quiv::QuivCommand list(quiv::UUID::random(), quiv::PointInTime::now(), quiv::QuivCommandAction::list);
  auto response = quiv::QuivClient::send(list).response();
  if (!response.ok()) {
    std::cerr << "quiv-consumer: " << response.message() << "\n";
    return 2;
  }
  std::cout << response.tasks().size() << " open:";
  for (const auto& task : response.tasks()) std::cout << " " << task.title();
  std::cout << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::cerr << "usage: quiv-consumer TITLE [inbox|work|life|learning] | quiv-consumer --list\n";
    return 1;
  }
  try {
    if (argc == 2 && std::string_view(argv[1]) == "--list") return listOpenTasks();
    auto category = quiv::fromRawValue<quiv::TaskCategory>(argc == 3 ? argv[2] : "inbox");
    if (!category) {
      std::cerr << "quiv-consumer: unknown category " << argv[2] << "\n";
      return 1;
    }
    std::cout << quiv::TodoTextRules::title(argv[1]) << " (" << quiv::title(*category) << ", QuivCore "
              << quiv::build::version << ")\n";
  } catch (const quiv::QuivError& error) {
    std::cerr << "quiv-consumer: " << error.errorDescription() << "\n";
    return 1;
  }
}
