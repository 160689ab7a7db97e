#include "quiv/DesktopApplication.hpp"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <optional>

#include "PlatformTestSupport.hpp"
#include "platform/DistributedNotification.hpp"

namespace quiv {
namespace {

struct ReceivedSignal {
  std::string path, interface, member, argument;
  bool hasDestination = false;
};

// A second connection to the private bus that records every signal of one interface.
class Listener {
 public:
  Listener(const std::string& address, const std::string& interface) {
    EXPECT_GE(sd_bus_new(&bus_), 0);
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    EXPECT_GE(sd_bus_start(bus_), 0);
    const std::string rule = "type='signal',interface='" + interface + "'";
    // Synchronous: the match is in place at the bus before the test posts anything.
    EXPECT_GE(sd_bus_add_match(bus_, nullptr, rule.c_str(), &Listener::record, this), 0);
  }
  ~Listener() { sd_bus_flush_close_unref(bus_); }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  std::optional<ReceivedSignal> next() {
    for (int round = 0; round < 100 && !received_; ++round) {
      if (sd_bus_process(bus_, nullptr) > 0) continue;
      sd_bus_wait(bus_, 100'000);
    }
    return std::exchange(received_, std::nullopt);
  }

 private:
  static int record(sd_bus_message* message, void* userdata, sd_bus_error*) {
    const char* argument = nullptr;
    sd_bus_message_read(message, "s", &argument);
    static_cast<Listener*>(userdata)->received_ =
        ReceivedSignal{sd_bus_message_get_path(message), sd_bus_message_get_interface(message),
                       sd_bus_message_get_member(message), argument ? argument : "",
                       sd_bus_message_get_destination(message) != nullptr};
    return 0;
  }

  sd_bus* bus_ = nullptr;
  std::optional<ReceivedSignal> received_;
};

TEST(CommandsChangedNotificationTest, NamesFollowTheProductPrefix) {
  EXPECT_EQ(CommandsChangedNotification, std::string(build::productPrefix) + ".commands.changed");
  EXPECT_EQ(DesktopBundleIdentifier, std::string(build::productPrefix) + ".desktop");
}

TEST(CommandsChangedNotificationTest, ANameMapsToPathInterfaceAndLastLabel) {
  auto signal = platform::notificationSignal("app.quiv.commands.changed");
  EXPECT_EQ(signal.path, "/app/quiv/commands");
  EXPECT_EQ(signal.interface, "app.quiv.commands");
  EXPECT_EQ(signal.member, "changed");
}

TEST(CommandsChangedNotificationTest, IsBroadcastOnTheSessionBus) {
  testing::PrivateSessionBus bus;
  testing::ScopedEnvironment environment;
  environment.set("DBUS_SESSION_BUS_ADDRESS", bus.address());
  const auto expected = platform::notificationSignal(CommandsChangedNotification);
  Listener listener(bus.address(), expected.interface);

  postCommandsChangedNotification();

  auto received = listener.next();
  ASSERT_TRUE(received);
  EXPECT_EQ(received->path, expected.path);
  EXPECT_EQ(received->interface, expected.interface);
  EXPECT_EQ(received->member, "changed");
  EXPECT_EQ(received->argument, CommandsChangedNotification);
  EXPECT_FALSE(received->hasDestination);
}

TEST(CommandsChangedNotificationTest, WithoutASessionBusPostingReturnsQuietly) {
  testing::TemporaryDirectory runtime;
  for (bool addressSet : {true, false}) {
    SCOPED_TRACE(addressSet ? "address pointing nowhere" : "no address, empty runtime directory");
    testing::ScopedEnvironment environment;
    environment.set("DBUS_SESSION_BUS_ADDRESS",
                    addressSet ? std::optional<std::string>("unix:path=" + (runtime.path() / "none").string())
                               : std::nullopt);
    environment.set("XDG_RUNTIME_DIR", runtime.path().string());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    postCommandsChangedNotification();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  }
}

}  // namespace
}  // namespace quiv
