// Helpers for tests that touch the file system, the environment or the session bus:
// a fresh temporary directory, scoped environment variables, and a private
// dbus-daemon that a test can point DBUS_SESSION_BUS_ADDRESS at.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include <thread>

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
