#include "cli/QuivCLI.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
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

int fail(std::string_view description) {
  std::string line = "quivctl: ";
  line += description;
  line += '\n';
  writeAll(STDERR_FILENO, line);
  return 1;
}

// Writes the bytes and a line feed in one go, without copying them.
void writeLine(int descriptor, std::string_view bytes) {
  char lineFeed = '\n';
  iovec parts[2] = {{const_cast<char*>(bytes.data()), bytes.size()}, {&lineFeed, 1}};
  iovec* next = parts;
  int left = 2;
  while (left > 0) {
    ssize_t written = ::writev(descriptor, next, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    // Skips what was written: whole parts, then the start of the next one.
    auto count = static_cast<std::size_t>(written);
    for (; left > 0 && count >= next->iov_len; --left, ++next) count -= next->iov_len;
    if (left > 0) {
      next->iov_base = static_cast<char*>(next->iov_base) + count;
      next->iov_len -= count;
    }
  }
}

// The whole file, or none when it cannot be opened or read (usually: not there yet). A
// response is written once and moved into place, so one read of the size that fstat
// gives takes it all (asking one byte more: a short read of a file is its end). The
// buffer keeps the room after the bytes that the response check reads them in.
std::optional<std::string> readWholeFile(const std::filesystem::path& path) {
  int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct stat status{};
  if (::fstat(descriptor, &status) != 0) {
    ::close(descriptor);
    return std::nullopt;
  }
  std::string bytes;
  auto wanted = static_cast<std::size_t>(status.st_size) + 1;
  for (;;) {
    std::size_t have = bytes.size();
    bytes.reserve(have + wanted + QuivCommand::responseReadPadding);
    ssize_t count = 0;
    bytes.resize_and_overwrite(have + wanted, [&](char* data, std::size_t) {
      count = ::read(descriptor, data + have, wanted);
      return have + static_cast<std::size_t>(std::max<ssize_t>(count, 0));
    });
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      ::close(descriptor);
      return std::nullopt;
    }
    if (static_cast<std::size_t>(count) < wanted) break;
    wanted = 65536;  // the file grew after fstat: read on to its end
  }
  ::close(descriptor);
  return bytes;
}

// Polls for the response every 0.1 s until the deadline, waking early when a file is
// moved into the responses directory.
std::optional<std::string> awaitResponse(const std::filesystem::path& responseFile) {
  platform::DirectoryWatch watch(responseFile.parent_path());
  auto deadline = std::chrono::steady_clock::now() + responseDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto bytes = readWholeFile(responseFile)) return bytes;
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

  writeLine(STDOUT_FILENO, *bytes);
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
