#include "agent/AgentMain.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "agent/AgentError.hpp"
#include "agent/AgentFiles.hpp"
#include "agent/AgentLog.hpp"
#include "agent/AgentOptions.hpp"
#include "agent/AgentRuntime.hpp"
#include "agent/Archive.hpp"
#include "agent/InstanceLock.hpp"
#include "agent/TaskStore.hpp"
#include "app/FaceChoice.hpp"
#include "app/PollEventLoop.hpp"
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
        // Holding the lock, an import is no agent to hand over: a desktop face waits for it.
        signal(SIGUSR1, SIG_IGN);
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
