// The agent's answer to file failures it cannot prevent, made to happen through the
// system-call seam: a full disk while it writes a response, an I/O error while it reads a
// request. Each time the request stays, nothing half written is left, the log says why,
// and once the failure is gone the request is answered, its change applied once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "PlatformTestSupport.hpp"
#include "agent/AgentLog.hpp"
#include "agent/AgentLoop.hpp"
#include "agent/DiskReserve.hpp"
#include "agent/InstanceLock.hpp"
#include "agent/RequestQueue.hpp"
#include "agent/StoreKeeper.hpp"
#include "agent/TaskStore.hpp"
#include "core/CommandFiles.hpp"
#include "platform/SystemCalls.hpp"
#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivCommand.hpp"

namespace quiv::agent {
namespace {

namespace fs = std::filesystem;
using platform::systemCalls;

// Whether the descriptor is open on a file whose path contains `part`.
bool opensInto(int descriptor, const char* part) {
  std::error_code error;
  auto target = fs::read_symlink("/proc/self/fd/" + std::to_string(descriptor), error);
  return !error && target.string().find(part) != std::string::npos;
}

std::vector<std::string> entries(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
  return names;
}

class AgentFileFaultsTest : public ::testing::Test {
 protected:
  AgentFileFaultsTest() {
    environment_.set("LANGUAGE", "fr");
    fs::create_directory(requests());
    fs::create_directory(responses());
  }
  [[nodiscard]] fs::path requests() const { return directory_.path() / "Requests"; }
  [[nodiscard]] fs::path responses() const { return directory_.path() / "Responses"; }

  // An add request in the requests directory, as quivctl leaves it; answers its file name.
  std::string sendAdd(const std::string& title) {
    QuivCommand command(UUID::random(), PointInTime::now(), QuivCommandAction::add, {.title = title});
    auto name = CommandFiles::fileName(command.id());
    PrivateAtomicFile::write(command.encoded(), requests() / name);
    return name;
  }

  [[nodiscard]] std::vector<StoredTask> tasks() { return keeper_.store()->allTasks(); }

  platform::ScopedSystemCalls restore_;
  testing::ScopedEnvironment environment_;
  testing::TemporaryDirectory directory_;
  const AgentLog log_{directory_.path() / "Agent.log"};
  StoreKeeper keeper_{directory_.path() / "Tasks.sqlite",
                      DiskReserve(directory_.path() / "Agent.reserve", DiskReserve::defaultBytes), log_};
  const RequestQueue queue_{requests(), responses()};
  const std::filesystem::path lockFile_ = directory_.path() / "Agent.lock";
  std::optional<InstanceLock> lock_ = InstanceLock::acquire(lockFile_);
  AgentLoop loop_{queue_, keeper_, lock_.value(), lockFile_, log_};
};

TEST_F(AgentFileFaultsTest, AFullDiskWhileTheResponseIsWrittenLeavesTheRequestForLater) {
  const auto name = sendAdd("买菜");
  systemCalls().write = [](int descriptor, const void* bytes, size_t count) -> ssize_t {
    if (opensInto(descriptor, "/Responses/")) return errno = ENOSPC, -1;
    return ::write(descriptor, bytes, count);
  };

  EXPECT_EQ(loop_.answerWaiting(), 0U);
  EXPECT_TRUE(entries(responses()).empty());  // no response, and no temporary file either
  EXPECT_EQ(entries(requests()), std::vector<std::string>{name});
  auto logged = testing::readFile(directory_.path() / "Agent.log");
  EXPECT_NE(logged.find("cannot answer " + name + ": cannot write \""), std::string::npos) << logged;
  EXPECT_NE(logged.find("No space left on device"), std::string::npos) << logged;

  systemCalls() = platform::realSystemCalls();
  EXPECT_EQ(loop_.answerWaiting(), 1U);
  EXPECT_TRUE(entries(requests()).empty());
  auto response = QuivCommand::decodeResponse(testing::readFile(responses() / name));
  EXPECT_TRUE(response.ok());
  ASSERT_EQ(response.tasks().size(), 1U);
  EXPECT_EQ(response.tasks()[0].title(), "买菜");
  EXPECT_EQ(tasks().size(), 1U);  // applied once, answered from its record the second time
}

TEST_F(AgentFileFaultsTest, AnIOErrorWhileARequestIsReadLeavesItAloneUntilItReads) {
  const auto name = sendAdd("读书");
  systemCalls().read = [](int descriptor, void* bytes, size_t count) -> ssize_t {
    if (opensInto(descriptor, "/Requests/")) return errno = EIO, -1;
    return ::read(descriptor, bytes, count);
  };

  EXPECT_EQ(loop_.answerWaiting(), 0U);
  EXPECT_EQ(loop_.answerWaiting(), 0U);  // still failing: not logged again
  EXPECT_TRUE(entries(responses()).empty());
  EXPECT_EQ(entries(requests()), std::vector<std::string>{name});
  EXPECT_TRUE(tasks().empty());
  auto logged = testing::readFile(directory_.path() / "Agent.log");
  const std::string line = "left alone " + name + ": Input/output error";
  auto first = logged.find(line);
  EXPECT_NE(first, std::string::npos) << logged;
  EXPECT_EQ(logged.find(line, first + 1), std::string::npos) << logged;

  systemCalls() = platform::realSystemCalls();
  EXPECT_EQ(loop_.answerWaiting(), 1U);
  EXPECT_TRUE(QuivCommand::decodeResponse(testing::readFile(responses() / name)).ok());
  ASSERT_EQ(tasks().size(), 1U);
  EXPECT_EQ(tasks()[0].title, "读书");
}

}  // namespace
}  // namespace quiv::agent
