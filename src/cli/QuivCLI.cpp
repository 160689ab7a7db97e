#include "cli/QuivCLI.hpp"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "cli/ArgumentGrammar.hpp"
#include "cli/CLITexts.hpp"
#include "core/Unicode.hpp"
#include "platform/File.hpp"
#include "quiv/QuivClient.hpp"
#include "quiv/QuivStrings.hpp"

namespace quiv::QuivCLI {
namespace {

// Writes every byte to a descriptor; a failure (a closed pipe, say) leaves the rest unwritten.
void writeAll(int descriptor, std::string_view bytes) { (void)platform::writeAll(descriptor, bytes); }

// The failure as one line of UTF-8: text echoed from the arguments or the system (an
// option name, a path) shows its control characters and invalid bytes escaped.
std::string failureLine(std::string_view description) {
  return "quivctl: " + unicode::withControlsEscaped(description) + "\n";
}

int fail(std::string_view description) {
  writeAll(STDERR_FILENO, failureLine(description));
  return 1;
}

int send(const std::vector<std::string>& arguments) {
  auto answer = QuivClient::send(parse(arguments));
  writeAll(STDOUT_FILENO, answer.bytes + "\n");
  return answer.response.ok() ? 0 : 2;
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
    writeAll(STDOUT_FILENO, helpText() + "\n");
    return 0;
  }
  try {
    return send(arguments);
  } catch (const QuivError& error) {
    return fail(error.errorDescription());
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}

}  // namespace quiv::QuivCLI
