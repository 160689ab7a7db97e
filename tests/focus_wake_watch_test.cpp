// WakeWatch hears logind's PrepareForSleep on the system bus: a private bus stands in for
// it here, with a test connection owning org.freedesktop.login1.
#include "focus/WakeWatch.hpp"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include "PlatformTestSupport.hpp"
#include "app/PollEventLoop.hpp"

namespace quiv::testing {
namespace {

// A connection to `address` that owns logind's name and sends its signal.
class FakeLogind {
 public:
  explicit FakeLogind(const std::string& address) {
    EXPECT_GE(sd_bus_new(&bus_), 0);
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    EXPECT_GE(sd_bus_start(bus_), 0);
    EXPECT_GE(sd_bus_request_name(bus_, "org.freedesktop.login1", 0), 0);
  }
  ~FakeLogind() { sd_bus_flush_close_unref(bus_); }

  void prepareForSleep(bool goingToSleep) {
    EXPECT_GE(sd_bus_emit_signal(bus_, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
                                 "b", goingToSleep ? 1 : 0),
              0);
    sd_bus_flush(bus_);
  }

 private:
  sd_bus* bus_ = nullptr;
};

TEST(FocusWakeWatchTest, WakingFromSleepIsHeardAndGoingToSleepIsNot) {
  PrivateSessionBus systemBus;
  ScopedEnvironment environment;
  environment.set("DBUS_SYSTEM_BUS_ADDRESS", systemBus.address());
  FakeLogind logind(systemBus.address());

  app::PollEventLoop loop;
  int wakes = 0;
  app::EventLoop::SourceHandle settle;
  focus::WakeWatch watch(loop, [&] {
    ++wakes;
    // Whatever else would come arrives well within this.
    settle = loop.once(std::chrono::milliseconds(300), [&] { loop.quit("settled"); });
  });
  ASSERT_TRUE(watch.hearsSleep());
  EXPECT_TRUE(watch.hearsClockChanges());
  auto guard = loop.once(std::chrono::seconds(10), [&] { loop.quit("nothing heard"); });

  logind.prepareForSleep(true);
  logind.prepareForSleep(false);
  EXPECT_EQ(loop.run(), "settled");
  EXPECT_EQ(wakes, 1);
}

TEST(FocusWakeWatchTest, WithoutASystemBusThereIsNoWakeSignalAndNoFailure) {
  TemporaryDirectory nowhere;
  ScopedEnvironment environment;
  environment.set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (nowhere.path() / "no-bus").string());
  app::PollEventLoop loop;
  focus::WakeWatch watch(loop, [] {});
  EXPECT_FALSE(watch.hearsSleep());
  EXPECT_TRUE(watch.hearsClockChanges());
}

}  // namespace
}  // namespace quiv::testing
