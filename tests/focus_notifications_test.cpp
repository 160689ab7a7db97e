// The focus timer's notifications reach a desktop notification server: a small program
// owning org.freedesktop.Notifications on a private session bus, which writes down each
// notification it gets.
#include "focus/DesktopNotifications.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "AgentTestSupport.hpp"
#include "FocusServiceTesting.hpp"
#include "PlatformTestSupport.hpp"

namespace quiv::testing {
namespace {

const std::filesystem::path notificationServer = binaryDirectory / "quiv_test_notification_server";

struct Notification {
  std::string appName, summary, body;
  friend bool operator==(const Notification&, const Notification&) = default;
};

std::ostream& operator<<(std::ostream& stream, const Notification& notification) {
  return stream << notification.appName << " | " << notification.summary << " | " << notification.body;
}

// The server on the bus of DBUS_SESSION_BUS_ADDRESS, from its start until the object goes.
class NotificationServer {
 public:
  explicit NotificationServer(std::filesystem::path file) : file_(std::move(file)) {
    std::string program = notificationServer.string();
    std::string path = file_.string();
    char* arguments[] = {program.data(), path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_GE(sd_bus_open_user(&bus_), 0);
    EXPECT_TRUE(eventually([&] {
      return sd_bus_get_name_creds(bus_, "org.freedesktop.Notifications", 0, nullptr) >= 0;
    })) << "the server did not take its name";
  }
  ~NotificationServer() {
    sd_bus_flush_close_unref(bus_);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  // Everything received so far. A call answered on this connection comes after whatever
  // `sender` sent before it, so once it returns, the file holds all of that.
  std::vector<Notification> received(sd_bus* sender) {
    sd_bus_flush(sender);
    sd_bus_message* reply = nullptr;
    sd_bus_call_method(sender, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                       "org.freedesktop.Notifications", "GetCapabilities", nullptr, &reply, "");
    sd_bus_message_unref(reply);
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
  sd_bus* bus_ = nullptr;
};

TEST(FocusNotificationsTest, OneNotificationPerFinishedPhaseInTheUsersLanguage) {
  struct Language {
    const char* setting;
    Notification focusEnded, shortEnded, lastFocusEnded, longEnded;
  };
  const Language languages[] = {
      {"en", {"Quiv", "Focus finished", "Next: Short Break"}, {"Quiv", "Short Break finished", "Next: Focus"},
       {"Quiv", "Focus finished", "Next: Long Break"}, {"Quiv", "Long Break finished", "Next: Focus"}},
      {"zh_CN", {"朴屿", "专注结束", "下一阶段：短休息"}, {"朴屿", "短休息结束", "下一阶段：专注"},
       {"朴屿", "专注结束", "下一阶段：长休息"}, {"朴屿", "长休息结束", "下一阶段：专注"}},
      // A language without a table: the built-in Chinese texts.
      {"fr_FR", {"朴屿", "专注结束", "下一阶段：短休息"}, {"朴屿", "短休息结束", "下一阶段：专注"},
       {"朴屿", "专注结束", "下一阶段：长休息"}, {"朴屿", "长休息结束", "下一阶段：专注"}},
  };
  PrivateSessionBus bus;
  ScopedEnvironment environment;
  environment.set("DBUS_SESSION_BUS_ADDRESS", bus.address());
  for (const auto& language : languages) {
    SCOPED_TRACE(language.setting);
    environment.set("LANGUAGE", language.setting);
    FocusBench bench;
    NotificationServer server(bench.directory() / "notifications.jsonl");
    sd_bus* connection = nullptr;
    ASSERT_GE(sd_bus_open_user(&connection), 0);
    {
      focus::DesktopNotifications notifications(connection);
      auto service = bench.service(Calendar::utc(), &notifications);
      std::vector<Notification> expected;
      for (int cycle = 0; cycle < 4; ++cycle) {
        service->start();
        bench.run(1500);
        expected.push_back(cycle < 3 ? language.focusEnded : language.lastFocusEnded);
        EXPECT_EQ(server.received(connection), expected);
        service->start();
        bench.run(cycle < 3 ? 300 : 900);
        expected.push_back(cycle < 3 ? language.shortEnded : language.longEnded);
        EXPECT_EQ(server.received(connection), expected);
      }
      service->start();
      bench.run(60);
      service->reset();  // no phase finished: nothing more
      EXPECT_EQ(server.received(connection).size(), 8U);
    }
    sd_bus_flush_close_unref(connection);
  }
}

TEST(FocusNotificationsTest, WithoutABusOrAServerNothingFails) {
  FocusBench bench;
  focus::DesktopNotifications none(nullptr);
  auto service = bench.service(Calendar::utc(), &none);
  service->start();
  bench.run(1500);
  EXPECT_EQ(bench.records().all().size(), 1U);

  PrivateSessionBus bus;  // a bus, but nobody serving notifications
  ScopedEnvironment environment;
  environment.set("DBUS_SESSION_BUS_ADDRESS", bus.address());
  sd_bus* connection = nullptr;
  ASSERT_GE(sd_bus_open_user(&connection), 0);
  {
    focus::DesktopNotifications unheard(connection);
    service.reset();
    service = bench.service(Calendar::utc(), &unheard);
    service->start();
    bench.run(300);
    EXPECT_EQ(service->engine().phase(), FocusPhase::focus);
  }
  sd_bus_flush_close_unref(connection);
}

}  // namespace
}  // namespace quiv::testing
