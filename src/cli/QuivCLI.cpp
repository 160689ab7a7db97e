#include "cli/QuivCLI.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv::QuivCLI {
namespace {

void writeAll(std::FILE* stream, std::string_view bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

int fail(std::string_view description) {
  std::string line = "quivctl: ";
  line += description;
  line += '\n';
  writeAll(stderr, line);
  return 1;
}

}  // namespace

bool isHelpRequest(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return true;
  if (arguments.front() == "help") return true;
  return std::ranges::find(arguments, "--help") != arguments.end();
}

std::string helpText() { return QuivStrings::text(texts::cliHelpKey, texts::cliHelpFallback); }

int main(const std::vector<std::string>& processArguments) {
  std::vector<std::string> arguments(processArguments.begin() + (processArguments.empty() ? 0 : 1),
                                     processArguments.end());
  if (isHelpRequest(arguments)) {
    writeAll(stdout, helpText() + "\n");
    return 0;
  }
  return fail(QuivStrings::text(texts::unknownCommand));
}

}  // namespace quiv::QuivCLI
