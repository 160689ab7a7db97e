/*
 * Checks the notification that tells other processes the commands have changed. A dotted name is
 * turned into a D-Bus signal, with a path, an interface and a member, and
 * postCommandsChangedNotification() sends it on the session bus named by the environment. The
 * tests therefore set that environment first and then post, once with a listener on a private bus
 * and twice with no bus to reach.
 */
#include "quiv/DesktopApplication.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "PlatformTestSupport.hpp"
#include "SignalListener.hpp"
#include "platform/DistributedNotification.hpp"

namespace quiv {
namespace {

TEST(CommandsChangedNotificationTest, NamesFollowTheProductPrefix) {
  EXPECT_EQ(CommandsChangedNotification, std::string(build::productPrefix) + ".commands.changed");
  EXPECT_EQ(DesktopBundleIdentifier, std::string(build::productPrefix) + ".desktop");
}

// The last dot splits the name: what follows is the member, what precedes it is the interface, and
// the same part with slashes for dots is the path.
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
  // The listener must exist before the signal is posted, because D-Bus does not keep signals for
  // clients that subscribe later.
  testing::SignalListener listener(bus.address(), expected.interface);

  postCommandsChangedNotification();

  auto received = listener.next();
  ASSERT_TRUE(received);
  EXPECT_EQ(received->path, expected.path);
  EXPECT_EQ(received->interface, expected.interface);
  EXPECT_EQ(received->member, "changed");
  EXPECT_EQ(received->argument, CommandsChangedNotification);
  // No destination makes it a broadcast, which reaches whoever has subscribed.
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
    // D-Bus clients may fall back to a socket in the runtime directory when no address is set, so
    // this points to an empty one and keeps the user's real bus out.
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
