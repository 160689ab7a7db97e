#include "quiv/QuivClient.hpp"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/CommandFiles.hpp"
#include "core/Launcher.hpp"
#include "core/ResponseFile.hpp"
#include "platform/DirectoryWatch.hpp"
#include "quiv/DesktopApplication.hpp"
#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivCommandError.hpp"
#include "quiv/QuivPaths.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {

std::string QuivClientError::errorDescription() const {
  switch (kind_) {
    case Kind::noResponse:
      return QuivStrings::format(texts::noResponse, {commandID_});
    case Kind::mismatchedResponse:
      return QuivStrings::text(texts::mismatchedResponse);
    case Kind::responseNotRegularFile:
      return QuivStrings::text(texts::responseNotRegularFile);
    case Kind::responseTooLarge:
      return QuivStrings::format(texts::responseTooLarge, {limitMiB_});
  }
  return {};
}

namespace QuivClient {
namespace {

constexpr std::chrono::milliseconds pollInterval{100};
constexpr std::chrono::milliseconds relaunchInterval{200};

// Polls for the response every 0.1 s until the deadline, waking early when a file is
// moved into the responses directory. Every relaunchInterval it starts the application
// again if it no longer runs: one that died (killed, say) with the request in hand, or
// was still dying when this exchange began, leaves the request to the next one.
std::optional<std::string> awaitResponse(const std::filesystem::path& responseFile) {
  platform::DirectoryWatch watch(responseFile.parent_path());
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(responseTimeout));
  auto nextRelaunch = start + relaunchInterval;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto bytes = readResponseFile(responseFile, maximumResponseBytes)) return bytes;
    if (std::chrono::steady_clock::now() >= nextRelaunch) {
      nextRelaunch += relaunchInterval;
      Launcher::launchIfNeeded();  // a new start answers what waits without being woken
    }
    watch.wait(std::min<std::chrono::nanoseconds>(pollInterval, deadline - std::chrono::steady_clock::now()));
  }
  return std::nullopt;
}

}  // namespace

Answer send(const QuivCommand& command) {
  command.validate(PointInTime::now());
  QuivPaths::prepareDirectories();

  const std::string fileName = CommandFiles::fileName(command.id());
  const auto requestFile = QuivPaths::requestsDirectory() / fileName;
  const auto responseFile = QuivPaths::responsesDirectory() / fileName;

  const std::string request = command.encoded();
  if (request.size() > CommandFiles::maximumRequestBytes) throw QuivCommandError::oversized();
  PrivateAtomicFile::write(request, requestFile);

  Launcher::launchIfNeeded();
  postCommandsChangedNotification();

  auto bytes = awaitResponse(responseFile);
  if (!bytes) {
    std::error_code ignored;
    std::filesystem::remove(requestFile, ignored);
    throw QuivClientError::noResponse(command.id());
  }
  auto status = QuivCommand::checkResponse(*bytes);
  if (status.id != command.id()) throw QuivClientError::mismatchedResponse();
  return {status, std::move(*bytes)};
}

}  // namespace QuivClient
}  // namespace quiv
