#include "agent/AgentLog.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

namespace quiv::agent {
namespace {

constexpr int appendFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

std::string timestamp() {
  const auto now = std::chrono::system_clock::now();
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(milliseconds));
  return text;
}

// An open descriptor of the log, or -1; a full log is first moved aside.
int openLog(const std::filesystem::path& file) {
  int descriptor = ::open(file.c_str(), appendFlags, 0600);
  if (descriptor < 0) return -1;
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(descriptor);
    return -1;
  }
  if (static_cast<std::size_t>(status.st_size) < AgentLog::rotationSize) return descriptor;
  ::close(descriptor);
  const std::filesystem::path older = file.string() + ".1";
  ::rename(file.c_str(), older.c_str());
  return ::open(file.c_str(), appendFlags, 0600);
}

}  // namespace

void AgentLog::write(std::string_view message) const {
  // Opened per line: lines are rare, and two agents (one leaving, one starting) may
  // write at the same time; O_APPEND keeps their lines whole.
  int descriptor = openLog(file_);
  if (descriptor < 0) return;
  std::string line = timestamp() + " [" + std::to_string(getpid()) + "] ";
  line += message;
  line += '\n';
  [[maybe_unused]] ssize_t written = ::write(descriptor, line.data(), line.size());
  ::close(descriptor);
}

}  // namespace quiv::agent
