// A second connection to a private session bus (PlatformTestSupport.hpp) that records the
// signals of one interface, for tests of the wake-up signal.
//
//   quiv::testing::SignalListener listener(bus.address(), "app.quiv.commands");
//   postCommandsChangedNotification();
//   auto received = listener.next();   // waits up to about ten seconds
#pragma once

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <optional>
#include <string>
#include <utility>

namespace quiv::testing {

struct ReceivedSignal {
  std::string path, interface, member, argument;
  bool hasDestination = false;
};

class SignalListener {
 public:
  SignalListener(const std::string& address, const std::string& interface) {
    EXPECT_GE(sd_bus_new(&bus_), 0);
    sd_bus_set_address(bus_, address.c_str());
    sd_bus_set_bus_client(bus_, 1);
    EXPECT_GE(sd_bus_start(bus_), 0);
    const std::string rule = "type='signal',interface='" + interface + "'";
    // Synchronous: the match is in place at the bus before the test posts anything.
    EXPECT_GE(sd_bus_add_match(bus_, nullptr, rule.c_str(), &SignalListener::record, this), 0);
  }
  ~SignalListener() { sd_bus_flush_close_unref(bus_); }
  SignalListener(const SignalListener&) = delete;
  SignalListener& operator=(const SignalListener&) = delete;

  // The next signal, or none when nothing came within about ten seconds.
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
    static_cast<SignalListener*>(userdata)->received_ =
        ReceivedSignal{sd_bus_message_get_path(message), sd_bus_message_get_interface(message),
                       sd_bus_message_get_member(message), argument ? argument : "",
                       sd_bus_message_get_destination(message) != nullptr};
    return 0;
  }

  sd_bus* bus_ = nullptr;
  std::optional<ReceivedSignal> received_;
};

}  // namespace quiv::testing
