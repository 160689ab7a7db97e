// The desktop notification server of the focus timer's tests (tools/
// quiv_test_notification_server) as a child process, on the session bus its environment
// names; stopped when the object goes.
//
//   NotificationServer server(directory / "notifications.jsonl", environment);
//   server.received();     // each notification so far: application, summary, body
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "AgentTestSupport.hpp"

namespace quiv::testing {

struct Notification {
  std::string appName, summary, body;
  friend bool operator==(const Notification&, const Notification&) = default;
  friend std::ostream& operator<<(std::ostream& stream, const Notification& notification) {
    return stream << notification.appName << " | " << notification.summary << " | " << notification.body;
  }
};

class NotificationServer {
 public:
  // Returns once the server has its name on the bus.
  NotificationServer(std::filesystem::path file, const std::vector<std::string>& environment) : file_(std::move(file)) {
    std::vector<std::string> texts = {(binaryDirectory / "quiv_test_notification_server").string(), file_.string()};
    std::vector<char*> arguments = {texts[0].data(), texts[1].data(), nullptr};
    std::vector<std::string> variables = environment;
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    EXPECT_EQ(posix_spawn(&pid_, texts[0].c_str(), &actions, nullptr, arguments.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    char line[16] = {};
    EXPECT_GT(read(ready[0], line, sizeof line - 1), 0) << "the server did not get ready";  // "ready\n"
    close(ready[0]);
  }
  ~NotificationServer() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  [[nodiscard]] std::vector<Notification> received() const {
    std::vector<Notification> found;
    std::istringstream lines(readFile(file_));
    for (std::string line; std::getline(lines, line);) {
      auto json = nlohmann::json::parse(line);
      found.push_back({json["appName"], json["summary"], json["body"]});
    }
    return found;
  }

 private:
  std::filesystem::path file_;
  pid_t pid_ = -1;
};

}  // namespace quiv::testing
