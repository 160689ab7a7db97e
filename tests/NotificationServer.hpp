// The desktop notification server of the focus timer's tests (tools/
// quiv_test_notification_server) as a child process, on the session bus its environment
// names; stopped when the object goes.
//
//   NotificationServer server(directory / "notifications.jsonl", environment);
//   server.received();     // each notification so far: application, summary, body
#pragma once

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "AgentTestSupport.hpp"
#include "PlatformTestSupport.hpp"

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
  NotificationServer(std::filesystem::path file, const std::vector<std::string>& environment)
      : file_(std::move(file)),
        process_(binaryDirectory / "quiv_test_notification_server", {file_.string()}, environment) {
    EXPECT_TRUE(process_.waitForOutput("ready\n")) << "the server did not get ready";
  }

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
  ChildProcess process_;  // killed when the object goes
};

}  // namespace quiv::testing
