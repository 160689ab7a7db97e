#include "agent/AgentLog.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/File.hpp"
#include "platform/SystemCalls.hpp"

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

// The log, open for appending, or a File that is false; a full log is first moved aside.
platform::File openLog(const std::filesystem::path& file) {
  auto log = platform::File::open(file, appendFlags, 0600);
  if (!log) return log;
  auto status = log.status();
  if (!status || !S_ISREG(status->st_mode)) return {};
  if (static_cast<std::size_t>(status->st_size) < AgentLog::rotationSize) return log;
  log.close();
  const std::filesystem::path older = file.string() + ".1";
  ::rename(file.c_str(), older.c_str());
  return platform::File::open(file, appendFlags, 0600);
}

}  // namespace

void AgentLog::write(std::string_view message) const {
  // Opened per line: lines are rare, and two agents (one leaving, one starting) may
  // write at the same time; O_APPEND keeps their lines whole.
  auto log = openLog(file_);
  if (!log) return;
  std::string line = timestamp() + " [" + std::to_string(getpid()) + "] ";
  line += message;
  line += '\n';
  // One write call, so that O_APPEND keeps the line whole; a failure loses the line.
  [[maybe_unused]] ssize_t written = platform::systemCalls().write(log.descriptor(), line.data(), line.size());
}

}  // namespace quiv::agent
