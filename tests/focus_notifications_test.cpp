// The focus timer's notifications reach a desktop notification server: a small program
// owning org.freedesktop.Notifications on a private session bus, which writes down each
// notification it gets.
#include "focus/DesktopNotifications.hpp"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include "FocusServiceTesting.hpp"
#include "NotificationServer.hpp"
#include "PlatformTestSupport.hpp"

namespace quiv::testing {
namespace {

// What the server received once everything `sender` sent has reached it: a call it
// answers on the same connection comes after the notifications sent before it.
std::vector<Notification> receivedFrom(sd_bus* sender, const NotificationServer& server) {
  sd_bus_message* reply = nullptr;
  sd_bus_call_method(sender, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                     "org.freedesktop.Notifications", "GetCapabilities", nullptr, &reply, "");
  sd_bus_message_unref(reply);
  return server.received();
}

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
    NotificationServer server(bench.directory() / "notifications.jsonl",
                              {"DBUS_SESSION_BUS_ADDRESS=" + bus.address()});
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
        EXPECT_EQ(receivedFrom(connection, server), expected);
        service->start();
        bench.run(cycle < 3 ? 300 : 900);
        expected.push_back(cycle < 3 ? language.shortEnded : language.longEnded);
        EXPECT_EQ(receivedFrom(connection, server), expected);
      }
      service->start();
      bench.run(60);
      service->reset();  // no phase finished: nothing more
      EXPECT_EQ(receivedFrom(connection, server).size(), 8U);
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
