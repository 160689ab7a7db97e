#include "agent/AgentMain.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "agent/AgentError.hpp"
#include "agent/AgentFiles.hpp"
#include "agent/AgentLog.hpp"
#include "agent/AgentOptions.hpp"
#include "agent/AgentRuntime.hpp"
#include "agent/Archive.hpp"
#include "agent/FileDescriptor.hpp"
#include "agent/InstanceLock.hpp"
#include "agent/StoreBackups.hpp"
#include "agent/TaskStore.hpp"
#include "app/FaceChoice.hpp"
#include "app/PollEventLoop.hpp"
#include "platform/FileLock.hpp"
#include "quiv/BuildSettings.hpp"
#include "quiv/QuivPaths.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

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
  int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null < 0) return;
  dup2(null, STDIN_FILENO);
  ::close(null);
}

// The headless face's life once its directories are there.
int runHeadless(const AgentOptions& options, const AgentLog& log) {
  app::PollEventLoop loop;
  auto agent = AgentRuntime::start(loop, log, {.idleTimeout = options.idleTimeout});
  if (!agent) return 0;
  agent->leave(loop.run());
  return 0;
}

// The desktop face is another program (it links the toolkit, which a server install does
// not have); this process becomes it, keeping its ID for whoever started it.
void openDesktopFace(const AgentLog& log) {
  const auto program = app::desktopProgram();
  std::string name = program.string();
  char* argv[] = {name.data(), nullptr};
  execv(program.c_str(), argv);
  log.write("cannot start " + program.string() + ": " + std::strerror(errno) + "; running headless");
}

// Running, the agent has no terminal: what it has to say goes to its log (and to standard
// error only when that is a terminal, someone having started it by hand).
int run(const AgentOptions& options) {
  // Blocked before anything else, so that a stop signal during start-up waits for the loop.
  sigprocmask(SIG_BLOCK, &AgentRuntime::handledSignals(), nullptr);
  dropInheritedDescriptors();
  const AgentLog log(AgentFiles::logFile());
  if (app::chooseFace(options.headless, app::desktopProgram()) == app::Face::desktop) openDesktopFace(log);
  try {
    QuivPaths::prepareDirectories();
    return runHeadless(options, log);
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
  throw AgentError(QuivStrings::format(runningText, {owner ? std::to_string(*owner) : std::string("?")}));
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
  FileDescriptor process(openProcess(*holder));
  if (!process || platform::exclusiveLockHolder(lockFile) != holder) {
    print(stdout, QuivStrings::text(texts::agentNotRunning) + "\n");
    return 0;
  }
  const std::string pid = std::to_string(*holder);
  if (signalProcess(process.get(), SIGTERM) != 0 && errno != ESRCH) {
    print(stderr, "Quiv: " + QuivStrings::format(texts::agentDidNotStop, {pid}) + " (" + std::strerror(errno) + ")\n");
    return 1;
  }
  pollfd ended{process.get(), POLLIN, 0};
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
        // Holding the lock, an import is no agent to hand over: a desktop face waits for it.
        signal(SIGUSR1, SIG_IGN);
        QuivPaths::prepareDirectories();
        importFile(options.file);
        return 0;
      case AgentOptions::Mode::stop:
        return stopAgent();
      case AgentOptions::Mode::restore:
        signal(SIGUSR1, SIG_IGN);  // as for an import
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
