#include "cli/QuivCLI.hpp"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "cli/ArgumentGrammar.hpp"
#include "cli/CLITexts.hpp"
#include "core/CLIError.hpp"
#include "core/Unicode.hpp"
#include "platform/File.hpp"
#include "quiv/QuivClient.hpp"
#include "quiv/QuivStrings.hpp"

namespace quiv::QuivCLI {
namespace {

// Writes every byte to a descriptor; a failure leaves the rest unwritten.
void writeAll(int descriptor, std::string_view bytes) { (void)platform::writeAll(descriptor, bytes); }

// A standard output or error that the caller closed keeps its number, held by /dev/null
// opened for reading: writes to it fail with EBADF as before, and no file that quivctl
// opens later can take the number and receive what was meant for the caller.
void holdClosedOutputDescriptors() {
  for (int descriptor : {STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    auto held = platform::File::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (!held) continue;
    if (held.descriptor() == descriptor) {
      held.release();  // it took the number itself: kept open there
      continue;
    }
    ::dup3(held.descriptor(), descriptor, O_CLOEXEC);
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
  if (int code = platform::File(STDOUT_FILENO).close(); code != 0 && code != EINTR) throwOutputFailed(code);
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

int send(const std::vector<std::string>& arguments) {
  auto answer = QuivClient::send(parse(arguments));
  printLine(answer.bytes);
  return answer.status.ok ? 0 : 2;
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
