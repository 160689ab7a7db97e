// End-to-end runs of the real programs: build/bin/quivctl and its sibling agent
// build/bin/Quiv.app/Contents/MacOS/Quiv, in a temporary home that no other test shares.
//
//   AgentSandbox sandbox;                         // fresh HOME, no session bus (useBus gives one)
//   auto added = sandbox.quivctl({"add", "买菜"});  // {exitCode, out, err}
//   sandbox.stopAgent(SIGKILL);                   // the agent quivctl started, via its lock file
//
// The test process becomes a subreaper, so that an agent that quivctl starts detached is
// re-parented to it and can be reaped; the sandbox stops every agent of its home when it
// goes. Children get an environment of their own: the temporary HOME, LANG=fr_FR.UTF-8
// (the built-in Chinese texts), a runtime directory without a bus socket, and a session
// bus only when the test gives one. Under tests/desktop/with_xvfb.sh (QUIV_TEST_DISPLAY
// set) they also get that X server as DISPLAY, so Quiv opens its desktop face.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "PlatformTestSupport.hpp"

namespace quiv::testing {

inline const std::filesystem::path binaryDirectory = QUIV_BINARY_DIR "/bin";
inline const std::filesystem::path quivctlProgram = binaryDirectory / "quivctl";
inline const std::filesystem::path agentProgram = binaryDirectory / "Quiv.app/Contents/MacOS/Quiv";
// What Quiv becomes when a display answers.
inline const std::filesystem::path desktopProgram = binaryDirectory / "Quiv.app/Contents/MacOS/QuivDesktop";

// The X server that tests/desktop/with_xvfb.sh started, if any.
inline std::optional<std::string> testDisplay() {
  const char* display = std::getenv("QUIV_TEST_DISPLAY");
  if (!display || !*display) return std::nullopt;
  return std::string(display);
}

struct ProcessResult {
  int exitCode = -1;  // -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// A started child with its output going to pipes; finish() collects it.
class ChildProcess {
 public:
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment) {
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    std::vector<std::string> argumentTexts{program.string()};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    auto argv = pointers(argumentTexts);
    auto envp = pointers(environment);
    int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    if (spawned != 0) throw std::runtime_error("cannot start " + program.string());
  }
  ~ChildProcess() {
    if (pid_ > 0) finish();
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Reads both outputs to their end and waits for the exit.
  ProcessResult finish() {
    ProcessResult result;
    std::array<pollfd, 2> streams = {{{out_, POLLIN, 0}, {err_, POLLIN, 0}}};
    std::array<std::string*, 2> targets = {&result.out, &result.err};
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
      if (poll(streams.data(), streams.size(), -1) < 0 && errno != EINTR) break;
      for (std::size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].fd < 0 || streams[i].revents == 0) continue;
        char buffer[65536];
        ssize_t count = read(streams[i].fd, buffer, sizeof buffer);
        if (count > 0) {
          targets[i]->append(buffer, static_cast<std::size_t>(count));
          continue;
        }
        close(streams[i].fd);
        streams[i].fd = -1;
      }
    }
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

 private:
  static std::vector<char*> pointers(const std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (const auto& text : texts) list.push_back(const_cast<char*>(text.c_str()));
    list.push_back(nullptr);
    return list;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
};

class AgentSandbox {
 public:
  AgentSandbox() {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    std::filesystem::create_directories(home());
    std::filesystem::create_directories(runtime());
    std::filesystem::permissions(runtime(), std::filesystem::perms::owner_all);  // as the session's own
    environment_ = {"PATH=/usr/bin:/bin", "HOME=" + home().string(), "XDG_RUNTIME_DIR=" + runtime().string(),
                    "LANG=fr_FR.UTF-8"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
      if (const char* value = std::getenv(name)) environment_.push_back(std::string(name) + "=" + value);
    if (auto display = testDisplay()) environment_.push_back("DISPLAY=" + *display);
  }
  ~AgentSandbox() {
    stopEveryAgent();
    // Agents that left by themselves (second starts among them) wait here to be reaped.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }
  AgentSandbox(const AgentSandbox&) = delete;
  AgentSandbox& operator=(const AgentSandbox&) = delete;

  [[nodiscard]] std::filesystem::path home() const { return directory_.path() / "home"; }
  [[nodiscard]] std::filesystem::path runtime() const { return directory_.path() / "runtime"; }
  [[nodiscard]] std::filesystem::path outside() const { return directory_.path(); }  // not below the data directory
  [[nodiscard]] std::filesystem::path support() const { return home() / ".local/share/Quiv"; }
  [[nodiscard]] std::filesystem::path requests() const { return support() / "Commands/Requests"; }
  [[nodiscard]] std::filesystem::path responses() const { return support() / "Commands/Responses"; }
  [[nodiscard]] std::filesystem::path lockFile() const { return support() / "Agent.lock"; }
  [[nodiscard]] const std::vector<std::string>& environment() const { return environment_; }

  // Gives the children a session bus (none by default).
  void useBus(const std::string& address) { environment_.push_back("DBUS_SESSION_BUS_ADDRESS=" + address); }

  // The four data directories, made as quivctl makes them (before a test writes requests by hand).
  void makeDirectories() const {
    for (const auto& directory : {support(), support() / "Commands", requests(), responses()}) {
      std::filesystem::create_directories(directory);
      std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
    }
  }

  ProcessResult quivctl(const std::vector<std::string>& arguments) const {
    return ChildProcess(quivctlProgram, arguments, environment_).finish();
  }
  // The agent's own command line (export, import, --help), run to its end.
  ProcessResult agent(const std::vector<std::string>& arguments) const {
    return ChildProcess(agentProgram, arguments, environment_).finish();
  }

  // The agent named in the lock file, while that process is alive.
  [[nodiscard]] std::optional<pid_t> runningAgent() const {
    auto text = readFile(lockFile());
    if (text.empty()) return std::nullopt;
    const auto pid = static_cast<pid_t>(std::stol(text));
    if (!isAgent(pid)) return std::nullopt;
    return pid;
  }

  // Sends `signal` to the agent named in the lock file, if any, and waits until it is gone.
  void stopAgent(int signal = SIGTERM) const {
    auto pid = runningAgent();
    if (!pid) return;
    kill(*pid, signal);
    eventually([&] {
      waitpid(*pid, nullptr, WNOHANG);  // a child of this subreaper, or else not ours to reap
      return !isAgent(*pid) && !holdsLock(*pid);
    });
  }

  // How many agent processes of this home are alive.
  [[nodiscard]] std::size_t agentCount() const { return agentProcesses().size(); }

  // Stops every agent process of this home: the one holding the lock, and any still
  // starting (a second start that quivctl launched may come to the lock after the first
  // agent has let it go, and then stays as the new agent).
  void stopEveryAgent() const {
    eventually([&] {
      auto agents = agentProcesses();
      for (pid_t pid : agents) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, WNOHANG);
      }
      return agents.empty();
    });
  }

 private:
  // Whether the process still holds its flock on the lock file, as /proc/locks says. A
  // dying process lets its files go only after /proc no longer shows its executable.
  [[nodiscard]] bool holdsLock(pid_t pid) const {
    struct stat status {};
    if (stat(lockFile().c_str(), &status) != 0) return false;
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%lu", major(status.st_dev), minor(status.st_dev),
                  static_cast<unsigned long>(status.st_ino));
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      std::istringstream fields(line);
      std::string number, kind, mode, access, owner, locked;
      fields >> number >> kind >> mode >> access >> owner >> locked;
      if (kind == "FLOCK" && owner == std::to_string(pid) && locked == file) return true;
    }
    return false;
  }

  // A live process running the agent, in either face (a zombie no longer counts).
  static bool isAgent(pid_t pid) {
    std::error_code error;
    auto executable = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
    if (error) return false;
    if (executable == std::filesystem::canonical(agentProgram)) return true;
    return std::filesystem::exists(desktopProgram) && executable == std::filesystem::canonical(desktopProgram);
  }

  // The agent processes started with this sandbox's HOME.
  [[nodiscard]] std::vector<pid_t> agentProcesses() const {
    std::vector<pid_t> found;
    const std::string home = "HOME=" + this->home().string();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
      const auto name = entry.path().filename().string();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      const auto pid = static_cast<pid_t>(std::stol(name));
      if (!isAgent(pid)) continue;
      auto environment = readFile(entry.path() / "environ");
      for (std::size_t start = 0; start < environment.size();) {
        auto end = environment.find('\0', start);
        if (environment.compare(start, end - start, home) == 0) found.push_back(pid);
        start = end == std::string::npos ? environment.size() : end + 1;
      }
    }
    return found;
  }

  TemporaryDirectory directory_;
  std::vector<std::string> environment_;
};

}  // namespace quiv::testing
