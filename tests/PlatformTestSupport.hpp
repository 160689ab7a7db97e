// Helpers for tests that touch the file system, the environment, other processes or the
// session bus: a fresh temporary directory, scoped environment variables, the one runner
// of child programs, and a private dbus-daemon that a test can point
// DBUS_SESSION_BUS_ADDRESS at.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quiv::testing {

// A fresh directory under the system's temporary directory, removed with all it holds.
class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quiv-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryDirectory() {
    std::error_code error;
    // Give every directory its search bit back so that nothing blocks the removal.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_directory() && !it->is_symlink()) chmod(it->path().c_str(), 0700);
    }
    std::filesystem::remove_all(path_, error);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Sets or unsets environment variables and restores their old values at scope exit.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) apply(name, value);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  void set(const std::string& name, std::optional<std::string> value) {
    if (!saved_.contains(name)) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    apply(name, value);
  }

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  std::map<std::string, std::optional<std::string>> saved_;
};

// The permission bits of the item itself (a symbolic link is not followed).
inline mode_t permissionBits(const std::filesystem::path& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return static_cast<mode_t>(-1);
  return status.st_mode & 07777;
}

// The error of type Error that `operation` throws; throws std::logic_error when it
// throws none, which fails the test.
template <typename Error, typename Operation>
Error thrownError(Operation operation) {
  try {
    operation();
  } catch (const Error& error) {
    return error;
  }
  throw std::logic_error("the expected error was not thrown");
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream contents;
  contents << stream.rdbuf();
  return contents.str();
}

inline void writeFile(const std::filesystem::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

// What a finished program left: its exit code (128 plus the signal's number when a signal
// ended it), what it wrote, and how long it ran.
struct ProcessResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::chrono::duration<double> elapsed{};
};

// Where a captured child's standard output goes.
enum class ChildOutput {
  captured,                  // a pipe that the test reads
  fullDevice,                // /dev/full: every write fails with ENOSPC
  closed,                    // no descriptor 1 at all
  readerGone,                // a pipe whose reading end is closed, SIGPIPE at its default
  readerGoneSIGPIPEIgnored,  // the same, with SIGPIPE ignored, as some callers start programs
};

// A program started with an explicit argument list and environment and standard input on
// /dev/null; its standard output and error go to pipes (standard output elsewhere when
// `where` says so), or with `capture` false to the test's own. SIGPIPE starts at its
// default unless `where` asks for it ignored. finish() reads the pipes to their end and
// waits for the exit; a child still running when the object goes is killed.
class ChildProcess {
 public:
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, bool capture = true,
               ChildOutput where = ChildOutput::captured)
      : started_(std::chrono::steady_clock::now()) {
    std::array<int, 2> out{-1, -1};
    std::array<int, 2> err{-1, -1};
    if (capture && (pipe2(out.data(), O_CLOEXEC) != 0 || pipe2(err.data(), O_CLOEXEC) != 0))
      throw std::runtime_error("pipe failed");
    if (capture && where != ChildOutput::captured) {
      close(out[0]);  // no reader, before the child can write
      out[0] = -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (capture) {
      if (where == ChildOutput::fullDevice) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
      } else if (where == ChildOutput::closed) {
        posix_spawn_file_actions_addclose(&actions, STDOUT_FILENO);
      } else {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
      }
      posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    }
    // An ignored signal stays ignored across exec; a default one is set back explicitly.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    struct sigaction ignore {}, previous{};
    ignore.sa_handler = SIG_IGN;
    const bool ignorePipe = where == ChildOutput::readerGoneSIGPIPEIgnored;
    if (ignorePipe) {
      sigaction(SIGPIPE, &ignore, &previous);
    } else {
      sigaddset(&defaults, SIGPIPE);
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> argumentTexts{program.string()};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    auto argv = pointers(argumentTexts);
    auto envp = pointers(environment);
    int spawned = posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    if (ignorePipe) sigaction(SIGPIPE, &previous, nullptr);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (capture) {
      close(out[1]);
      close(err[1]);
      out_ = out[0];
      err_ = err[0];
    }
    if (spawned != 0) {
      pid_ = -1;
      throw std::runtime_error("cannot start " + program.string());
    }
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int descriptor : {out_, err_})
      if (descriptor >= 0) close(descriptor);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  [[nodiscard]] pid_t pid() const { return pid_; }

  // Reads the captured standard output until `text` has appeared in it (answers true) or
  // the child closed it (false), for a program that says when it is ready.
  bool waitForOutput(std::string_view text) {
    std::string seen;
    while (seen.find(text) == std::string::npos) {
      char buffer[256];
      ssize_t count = read(out_, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      seen.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
  }

  ProcessResult finish() {
    ProcessResult result;
    std::array<pollfd, 2> streams = {{{out_, POLLIN, 0}, {err_, POLLIN, 0}}};
    std::array<std::string*, 2> targets = {&result.out, &result.err};
    while (streams[0].fd >= 0 || streams[1].fd >= 0) {
      if (poll(streams.data(), streams.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      for (std::size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].fd < 0 || streams[i].revents == 0) continue;
        char buffer[65536];
        ssize_t count = read(streams[i].fd, buffer, sizeof buffer);
        if (count > 0) {
          targets[i]->append(buffer, static_cast<std::size_t>(count));
          continue;
        }
        if (count < 0 && errno == EINTR) continue;
        close(streams[i].fd);
        streams[i].fd = -1;  // end of file
      }
    }
    out_ = err_ = -1;
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    result.elapsed = std::chrono::steady_clock::now() - started_;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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
  std::chrono::steady_clock::time_point started_;
};

// Waits until `ready` answers true or about ten seconds have passed; answers `ready()`.
// For things another process does, never as a measure of speed.
template <typename Ready>
bool eventually(Ready ready) {
  for (int attempt = 0; attempt < 1000 && !ready(); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return ready();
}

// A private session bus: dbus-daemon with its own configuration, listening in a
// temporary directory, with `serviceDirectory` as its only directory of activatable
// services. Stopped when the object goes.
class PrivateSessionBus {
 public:
  PrivateSessionBus() {
    std::filesystem::create_directory(serviceDirectory());
    writeFile(directory_.path() / "bus.conf",
              "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
              " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
              "<busconfig>\n"
              "  <type>session</type>\n"
              "  <listen>unix:path=" + (directory_.path() / "bus").string() + "</listen>\n"
              "  <servicedir>" + serviceDirectory().string() + "</servicedir>\n"
              "  <policy context=\"default\">\n"
              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
              "    <allow eavesdrop=\"true\"/>\n"
              "    <allow own=\"*\"/>\n"
              "  </policy>\n"
              "</busconfig>\n");
    int output[2];
    if (pipe(output) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);  // its warnings as root
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
    std::string program = "dbus-daemon";
    std::string config = "--config-file=" + (directory_.path() / "bus.conf").string();
    std::string print = "--print-address";
    std::string nofork = "--nofork";
    char* arguments[] = {program.data(), config.data(), print.data(), nofork.data(), nullptr};
    int spawned = posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
      close(output[0]);
      throw std::runtime_error("cannot start dbus-daemon");
    }
    std::FILE* stream = fdopen(output[0], "r");
    char line[1024] = {};
    bool got = std::fgets(line, sizeof line, stream) != nullptr;
    std::fclose(stream);
    address_ = line;
    if (!address_.empty() && address_.back() == '\n') address_.pop_back();
    if (!got || address_.empty()) throw std::runtime_error("dbus-daemon printed no address");
  }
  ~PrivateSessionBus() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  PrivateSessionBus(const PrivateSessionBus&) = delete;
  PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

  [[nodiscard]] const std::string& address() const { return address_; }
  [[nodiscard]] std::filesystem::path serviceDirectory() const { return directory_.path() / "services"; }

 private:
  TemporaryDirectory directory_;
  pid_t pid_ = -1;
  std::string address_;
};

}  // namespace quiv::testing
