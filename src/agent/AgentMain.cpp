#include "agent/AgentMain.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "agent/AgentBus.hpp"
#include "agent/AgentError.hpp"
#include "agent/AgentFiles.hpp"
#include "agent/AgentLog.hpp"
#include "agent/AgentLoop.hpp"
#include "agent/AgentOptions.hpp"
#include "agent/HeapReuse.hpp"
#include "agent/Archive.hpp"
#include "agent/CommandProcessor.hpp"
#include "agent/InstanceLock.hpp"
#include "agent/RequestQueue.hpp"
#include "agent/TaskStore.hpp"
#include "quiv/BuildSettings.hpp"
#include "quiv/DesktopApplication.hpp"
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

// The agent's life once its directories are there.
int runUntilIdle(const AgentOptions& options, const AgentLog& log) {
  auto lock = InstanceLock::acquire(AgentFiles::lockFile());
  if (!lock) return 0;
  AgentBus bus(DesktopBundleIdentifier);
  if (bus.claim() == AgentBus::Claim::taken) {
    log.write("the bus name " + DesktopBundleIdentifier + " belongs to another process; leaving");
    return 0;
  }
  HeapReuse::keepFreedMemory();
  TaskStore store(AgentFiles::storeFile());
  const RequestQueue queue(QuivPaths::requestsDirectory(), QuivPaths::responsesDirectory());
  CommandProcessor processor(store);
  AgentLoop loop(queue, processor, store, log);
  log.write(std::string("started, version ") + std::string(build::version) +
            (bus.claim() == AgentBus::Claim::owned ? ", on the session bus" : ", without a session bus"));
  auto reason = loop.run(bus, options.idleTimeout);
  // Leaving without losing a request: once the agent no longer listens, owns the name or
  // holds the lock, quivctl's launch starts a new agent for anything it sends; what came
  // before that is answered here. Both may answer the same request, which the store's
  // record of applied commands makes harmless.
  bus.close();
  lock->release();
  loop.answerWaiting();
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

void importFile(const std::filesystem::path& file) {
  auto lock = InstanceLock::acquire(AgentFiles::lockFile());
  if (!lock) {
    auto owner = InstanceLock::recordedOwner(AgentFiles::lockFile());
    throw AgentError(QuivStrings::format(texts::agentRunning, {owner ? std::to_string(*owner) : std::string("?")}));
  }
  TaskStore store(AgentFiles::storeFile());
  importArchive(store, file);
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
    }
  } catch (const std::exception& error) {
    print(stderr, "Quiv: " + describe(error) + "\n");
  }
  return 1;
}

}  // namespace quiv::agent
