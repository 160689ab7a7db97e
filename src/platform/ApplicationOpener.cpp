#include "platform/ApplicationOpener.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/SessionBus.hpp"

namespace quiv::platform {
namespace {

class SpawnSettings {
 public:
  SpawnSettings() {
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO);
    // The application outlives quivctl: hand it none of quivctl's other descriptors
    // (a caller's pipe kept open by it would make the caller wait for the application).
    posix_spawn_file_actions_addclosefrom_np(&actions_, STDERR_FILENO + 1);
    posix_spawnattr_init(&attributes_);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes_, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes_, &signals);
    posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSettings() {
    posix_spawnattr_destroy(&attributes_);
    posix_spawn_file_actions_destroy(&actions_);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;

  // glibc's posix_spawn returns once the exec has succeeded or failed.
  void spawn(char* const arguments[]) const {
    pid_t child = 0;
    posix_spawn(&child, arguments[0], &actions_, &attributes_, arguments, environ);
  }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

}  // namespace

void openApplicationBundle(const std::filesystem::path& bundle) {
  std::string executable = (bundle / "Contents/MacOS" / bundle.stem()).string();
  char* const arguments[] = {executable.data(), nullptr};
  const SpawnSettings settings;  // everything the child needs is ready before the fork

  // Double fork: the intermediate child leaves our session, starts the application and
  // exits; we reap it, and the application is handed to init (or the nearest subreaper),
  // which reaps it in turn. No zombie stays behind, and once the intermediate child is
  // gone the application has been started.
  pid_t intermediate = fork();
  if (intermediate == 0) {
    setsid();
    settings.spawn(arguments);
    _exit(0);
  }
  if (intermediate < 0) return;
  while (waitpid(intermediate, nullptr, 0) < 0 && errno == EINTR) {
  }
}

void openApplication(const std::string& bundleIdentifier) { SessionBus::startServiceByName(bundleIdentifier); }

}  // namespace quiv::platform
