#include "cli/QuivCLI.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "cli/ArgumentGrammar.hpp"
#include "cli/CLIError.hpp"
#include "cli/Launcher.hpp"
#include "cli/ResponseFile.hpp"
#include "core/Unicode.hpp"
#include "platform/DirectoryWatch.hpp"
#include "quiv/DesktopApplication.hpp"
#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivCommand.hpp"
#include "quiv/QuivCommandError.hpp"
#include "quiv/QuivPaths.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv::QuivCLI {
namespace {

constexpr std::size_t maximumRequestBytes = 65536;
constexpr std::chrono::milliseconds responseDeadline{12000};
constexpr std::chrono::milliseconds pollInterval{100};

// Writes every byte to a descriptor; a failure (a closed pipe, say) leaves the rest unwritten.
void writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// The failure as one line of UTF-8: text echoed from the arguments or the system (an
// option name, a path) shows its control characters and invalid bytes escaped.
std::string failureLine(std::string_view description) {
  return "quivctl: " + unicode::withControlsEscaped(description) + "\n";
}

int fail(std::string_view description) {
  writeAll(STDERR_FILENO, failureLine(description));
  return 1;
}

// Polls for the response every 0.1 s until the deadline, waking early when a file is
// moved into the responses directory.
std::optional<std::string> awaitResponse(const std::filesystem::path& responseFile) {
  platform::DirectoryWatch watch(responseFile.parent_path());
  auto deadline = std::chrono::steady_clock::now() + responseDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto bytes = readResponseFile(responseFile, maximumResponseBytes)) return bytes;
    watch.wait(std::min<std::chrono::nanoseconds>(pollInterval, deadline - std::chrono::steady_clock::now()));
  }
  return std::nullopt;
}

// Steps 3 to 16 of a run: everything after the help check. Throws on failure.
int send(const std::vector<std::string>& arguments) {
  QuivCommand command = parse(arguments);
  QuivPaths::prepareDirectories();

  std::string fileName = command.id().uuidString() + ".json";
  auto requestFile = QuivPaths::requestsDirectory() / fileName;
  auto responseFile = QuivPaths::responsesDirectory() / fileName;

  std::string request = command.encoded();
  if (request.size() > maximumRequestBytes) throw QuivCommandError::oversized();
  PrivateAtomicFile::write(request, requestFile);

  launchIfNeeded();
  postCommandsChangedNotification();

  auto bytes = awaitResponse(responseFile);
  if (!bytes) {
    std::error_code ignored;
    std::filesystem::remove(requestFile, ignored);
    throw CLIError(QuivStrings::format(texts::noResponse, {command.id().uuidString()}));
  }
  QuivCommandResponse response = QuivCommand::decodeResponse(*bytes);
  if (response.id() != command.id()) throw CLIError(QuivStrings::text(texts::mismatchedResponse));

  writeAll(STDOUT_FILENO, *bytes + "\n");
  return response.ok() ? 0 : 2;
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
