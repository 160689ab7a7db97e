#include "agent/AgentMain.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "agent/AgentBus.hpp"
#include "agent/AgentFiles.hpp"
#include "agent/AgentLog.hpp"
#include "agent/AgentLoop.hpp"
#include "agent/AgentOptions.hpp"
#include "agent/AgentTexts.hpp"
#include "agent/HeapReuse.hpp"
#include "agent/Archive.hpp"
#include "agent/DiskReserve.hpp"
#include "agent/InstanceLock.hpp"
#include "agent/RequestQueue.hpp"
#include "agent/StoreBackups.hpp"
#include "agent/StoreKeeper.hpp"
#include "agent/TaskStore.hpp"
#include "core/CLIError.hpp"
#include "platform/File.hpp"
#include "platform/FileLock.hpp"
#include "quiv/BuildSettings.hpp"
#include "quiv/DesktopApplication.hpp"
#include "quiv/QuivPaths.hpp"
#include "quiv/QuivStrings.hpp"

namespace quiv::agent {
namespace {

void print(std::FILE* stream, const std::string& text) {
  std::fputs(text.c_str(), stream);
  std::fflush(stream);
}

std::string describe(const std::exception& error) {
  if (const auto* ours = dynamic_cast<const QuivError*>(&error)) return ours->errorDescription();
  return error.what();
}

// The agent outlives the quivctl run that started it and inherits its descriptors: its
// standard input (a terminal or a pipe) and whatever else was open without close-on-exec
// (a build tool's pipe, say). Holding them would keep a reader of that pipe waiting for
// its end for as long as the agent runs.
void dropInheritedDescriptors() {
  close_range(3, ~0U, 0);
  auto null = platform::File::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (!null) return;
  dup2(null.descriptor(), STDIN_FILENO);
}

// A dying agent keeps its lock until the kernel has wholly ended it, a moment after a
// SIGKILL; an agent started in that moment waits for it.
constexpr auto lockPatience = std::chrono::milliseconds(1000);
// An agent that has lost its store to a new data directory leaves at its next wake, at
// the latest a rescan interval later; the new agent waits that long for the bus name.
constexpr auto busNamePatience = AgentLoop::rescanInterval + std::chrono::seconds(2);
constexpr auto busNameRetryInterval = std::chrono::milliseconds(100);

// Claims the bus name, waiting while another process owns it; false when it still does.
bool claimBusName(std::optional<AgentBus>& bus) {
  const auto giveUpAt = std::chrono::steady_clock::now() + busNamePatience;
  for (;;) {
    bus.emplace(DesktopBundleIdentifier);
    if (bus->claim() != AgentBus::Claim::taken) return true;
    if (std::chrono::steady_clock::now() >= giveUpAt) return false;
    bus.reset();
    std::this_thread::sleep_for(busNameRetryInterval);
  }
}

// The agent's life once its directories are there.
int runUntilIdle(const AgentOptions& options, const AgentLog& log) {
  const auto lockFile = AgentFiles::lockFile();
  auto lock = InstanceLock::acquire(lockFile, lockPatience);
  if (!lock) return 0;
  std::optional<AgentBus> bus;
  if (!claimBusName(bus)) {
    log.write("the bus name " + DesktopBundleIdentifier + " belongs to another process; leaving");
    return 0;
  }
  HeapReuse::keepFreedMemory();
  StoreKeeper keeper(AgentFiles::storeFile(), DiskReserve(AgentFiles::reserveFile(), DiskReserve::defaultBytes), log);
  const RequestQueue queue(QuivPaths::requestsDirectory(), QuivPaths::responsesDirectory());
  AgentLoop loop(queue, keeper, *lock, lockFile, log);
  log.write(std::string("started, version ") + std::string(build::version) +
            (bus->claim() == AgentBus::Claim::owned ? ", on the session bus" : ", without a session bus"));
  auto reason = loop.run(*bus, options.idleTimeout);
  // Leaving without losing a request: once the agent no longer listens, owns the name or
  // holds the lock, quivctl's launch starts a new agent for anything it sends; what came
  // before that is answered here. Both may answer the same request, which the store's
  // record of applied commands makes harmless. A displaced agent answers nothing more.
  bus->close();
  lock->release();
  if (!loop.displaced()) loop.answerWaiting();
  log.write("stopped: " + reason);
  return 0;
}

// Running, the agent has no terminal: what it has to say goes to its log (and to standard
// error only when that is a terminal, someone having started it by hand).
int run(const AgentOptions& options) {
  // Blocked before anything else, so that a stop signal during start-up waits for the loop.
  sigprocmask(SIG_BLOCK, &stopSignals(), nullptr);
  dropInheritedDescriptors();
  const AgentLog log(AgentFiles::logFile());
  try {
    QuivPaths::prepareDirectories();
    return runUntilIdle(options, log);
  } catch (const std::exception& error) {
    log.write("stopped: " + describe(error));
    if (isatty(STDERR_FILENO)) print(stderr, "Quiv: " + describe(error) + "\n");
    return 1;
  }
}

// The lock that keeps agents away while the store is changed from the command line.
InstanceLock lockOutAgents(std::string_view runningText) {
  auto lock = InstanceLock::acquire(AgentFiles::lockFile());
  if (lock) return std::move(*lock);
  auto owner = platform::exclusiveLockHolder(AgentFiles::lockFile());
  throw CLIError(QuivStrings::format(runningText, {owner ? std::to_string(*owner) : std::string("?")}));
}

void importFile(const std::filesystem::path& file) {
  auto lock = lockOutAgents(texts::agentRunning);
  TaskStore store(AgentFiles::storeFile());
  importArchive(store, file);
}

void restoreBackup(const std::filesystem::path& file) {
  auto lock = lockOutAgents(texts::agentRunningRestore);
  auto outcome = StoreBackups::restore(AgentFiles::storeFile(),
                                       file.empty() ? std::nullopt : std::optional<std::filesystem::path>(file));
  print(stdout, (outcome.keptAs ? QuivStrings::format(texts::restoreDone, {outcome.from.string(), outcome.keptAs->string()})
                                : QuivStrings::format(texts::restoreDoneNoPrevious, {outcome.from.string()})) +
                    "\n");
}

// Debian 12's <sys/pidfd.h> declares these without C linkage, so they are called directly.
int openProcess(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }
int signalProcess(int process, int signal) {
  return static_cast<int>(syscall(SYS_pidfd_send_signal, process, signal, nullptr, 0));
}

// Stops the agent that holds the lock, as the kernel says, not whatever process the lock
// file names: after a SIGKILL that number may belong to another process by now. The
// process is pinned with a pidfd before it is checked once more and signalled, so that a
// number reused in between is never signalled either.
int stopAgent() {
  constexpr int waitMilliseconds = 10000;
  const auto lockFile = AgentFiles::lockFile();
  auto holder = platform::exclusiveLockHolder(lockFile);
  if (!holder) {
    print(stdout, QuivStrings::text(texts::agentNotRunning) + "\n");
    return 0;
  }
  platform::File process(openProcess(*holder));
  if (!process || platform::exclusiveLockHolder(lockFile) != holder) {
    print(stdout, QuivStrings::text(texts::agentNotRunning) + "\n");
    return 0;
  }
  const std::string pid = std::to_string(*holder);
  if (signalProcess(process.descriptor(), SIGTERM) != 0 && errno != ESRCH) {
    print(stderr, "Quiv: " + QuivStrings::format(texts::agentDidNotStop, {pid}) + " (" + std::strerror(errno) + ")\n");
    return 1;
  }
  pollfd ended{process.descriptor(), POLLIN, 0};
  while (poll(&ended, 1, waitMilliseconds) < 0 && errno == EINTR) {
  }
  if (!(ended.revents & POLLIN)) {
    print(stderr, "Quiv: " + QuivStrings::format(texts::agentDidNotStop, {pid}) + "\n");
    return 1;
  }
  print(stdout, QuivStrings::format(texts::agentStopped, {pid}) + "\n");
  return 0;
}

}  // namespace

int agentMain(const std::vector<std::string>& arguments) {
  try {
    auto options = parseOptions(arguments);
    switch (options.mode) {
      case AgentOptions::Mode::run:
        return run(options);
      case AgentOptions::Mode::help:
        print(stdout, QuivStrings::text(texts::agentHelpKey, texts::agentHelpFallback) + "\n");
        return 0;
      case AgentOptions::Mode::version:
        print(stdout, "Quiv " + std::string(build::version) + "\n");
        return 0;
      case AgentOptions::Mode::exportArchive: {
        QuivPaths::prepareDirectories();
        TaskStore store(AgentFiles::storeFile());
        exportArchive(store, options.file, PointInTime::now());
        return 0;
      }
      case AgentOptions::Mode::importArchive:
        QuivPaths::prepareDirectories();
        importFile(options.file);
        return 0;
      case AgentOptions::Mode::stop:
        return stopAgent();
      case AgentOptions::Mode::restore:
        QuivPaths::prepareDirectories();
        restoreBackup(options.file);
        return 0;
    }
  } catch (const std::exception& error) {
    print(stderr, "Quiv: " + describe(error) + "\n");
  }
  return 1;
}

}  // namespace quiv::agent
