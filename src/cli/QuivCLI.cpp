#include "cli/QuivCLI.hpp"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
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
constexpr std::chrono::milliseconds relaunchInterval{200};

// Writes every byte to a descriptor; a failure leaves the rest unwritten.
void writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// A standard output or error that the caller closed keeps its number, held by /dev/null
// opened for reading: writes to it fail with EBADF as before, and no file that quivctl
// opens later can take the number and receive what was meant for the caller.
void holdClosedOutputDescriptors() {
  for (int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    int held = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (held < 0 || held == descriptor) continue;
    ::dup3(held, descriptor, O_CLOEXEC);
    ::close(held);
  }
}

[[noreturn]] void throwOutputFailed(int code) {
  throw CLIError(QuivStrings::format(texts::outputFailed, {std::strerror(code)}));
}

// Writes `text` and a line feed to standard output and closes it, so that an error the system
// reports only at close is seen too. Throws CLIError when any part fails (a full disk, an
// I/O error, no standard output at all): then nothing printed can be trusted. A reader
// that went away raises SIGPIPE, which ends quivctl silently unless the caller ignores
// it; then the EPIPE is such a failure.
void printLine(std::string_view text) {
  // The text and its line feed in one writev, without copying the text.
  char lineFeed = '\n';
  iovec parts[2] = {{const_cast<char*>(text.data()), text.size()}, {&lineFeed, 1}};
  iovec* next = parts;
  int left = 2;
  while (left > 0) {
    ssize_t written = ::writev(STDOUT_FILENO, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) throwOutputFailed(errno);
    if (written == 0) throwOutputFailed(EIO);
    // Skips what was written: whole parts, then the start of the next one.
    auto count = static_cast<std::size_t>(written);
    for (; left > 0 && count >= next->iov_len; --left, ++next) count -= next->iov_len;
    if (left > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + count;
      next->iov_len -= count;
    }
  }
  // After an EINTR the descriptor is closed all the same (Linux), and nothing was lost.
  if (::close(STDOUT_FILENO) != 0 && errno != EINTR) throwOutputFailed(errno);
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
// moved into the responses directory. Every relaunchInterval it starts the application
// again if it no longer runs: one that died (killed, say) with the request in hand, or
// was still dying when this run began, leaves the request to the next one.
std::optional<std::string> awaitResponse(const std::filesystem::path& responseFile) {
  platform::DirectoryWatch watch(responseFile.parent_path());
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + responseDeadline;
  auto nextRelaunch = start + relaunchInterval;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto bytes = readResponseFile(responseFile, maximumResponseBytes)) return bytes;
    if (std::chrono::steady_clock::now() >= nextRelaunch) {
      nextRelaunch += relaunchInterval;
      launchIfNeeded();  // a new start answers what waits without being woken
    }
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
  auto response = QuivCommand::checkResponse(*bytes);
  if (response.id != command.id()) throw CLIError(QuivStrings::text(texts::mismatchedResponse));

  printLine(*bytes);
  return response.ok ? 0 : 2;
}

}  // namespace

bool isHelpRequest(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return true;
  if (arguments.front() == "help") return true;
  return std::ranges::find(arguments, "--help") != arguments.end();
}

std::string helpText() { return QuivStrings::text(texts::cliHelpKey, texts::cliHelpFallback); }

int main(const std::vector<std::string>& processArguments) {
  holdClosedOutputDescriptors();
  std::vector<std::string> arguments(processArguments.begin() + (processArguments.empty() ? 0 : 1),
                                     processArguments.end());
  try {
    if (isHelpRequest(arguments)) {
      printLine(helpText());
      return 0;
    }
    return send(arguments);
  } catch (const QuivError& error) {
    return fail(error.errorDescription());
  } catch (const std::exception& error) {
    return fail(error.what());
  }
}

}  // namespace quiv::QuivCLI
