// AgentLog: where the desktop agent says what it has to say. It runs without a terminal,
// and its standard output and error lead nowhere, so every line goes to a file in the
// support directory (mode 0600), kept small: once it reaches 1 MiB it is renamed to
// "<name>.1", replacing the older one, and a fresh file begins.
//
//   agent::AgentLog log(QuivPaths::supportDirectory() / "Agent.log");
//   log.write("started");   // "2026-11-01T10:00:00.250Z [4242] started\n"
//
// Writing never fails: a line that cannot be written is dropped.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <utility>

namespace quiv::agent {

class AgentLog {
 public:
  static constexpr std::size_t rotationSize = 1 << 20;

  explicit AgentLog(std::filesystem::path file) : file_(std::move(file)) {}

  // Appends one line with the time (UTC, milliseconds) and the process ID.
  void write(std::string_view message) const;

  [[nodiscard]] const std::filesystem::path& file() const { return file_; }

 private:
  std::filesystem::path file_;
};

}  // namespace quiv::agent
