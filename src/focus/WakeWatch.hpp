// WakeWatch: tells the focus timer that wall-clock time jumped, so that it ticks at once
// instead of at its next second: when the machine wakes from sleep (logind's
// PrepareForSleep(false) on the system bus) and when the clock is set (a timerfd with
// TFD_TIMER_CANCEL_ON_SET, cancelled by every discontinuous change of CLOCK_REALTIME).
//
//   focus::WakeWatch wake(loop, [&] { focus.observe(); });
//   wake.hearsSleep();     // false without a system bus (or without logind): no wake signal
//
// Neither source is required: without a system bus the timer still ticks every second
// while it runs, and a phase that ended during sleep ends on the first tick after it.
#pragma once

#include <systemd/sd-bus.h>

#include <functional>

#include "app/EventLoop.hpp"

namespace quiv::focus {

class WakeWatch {
 public:
  WakeWatch(app::EventLoop& loop, std::function<void()> woke);
  ~WakeWatch();
  WakeWatch(const WakeWatch&) = delete;
  WakeWatch& operator=(const WakeWatch&) = delete;

  // Whether the subscription to PrepareForSleep is in place.
  [[nodiscard]] bool hearsSleep() const { return sleepSignal_ != nullptr; }
  // Whether clock changes are watched.
  [[nodiscard]] bool hearsClockChanges() const { return clockTimer_ >= 0; }

 private:
  static int onPrepareForSleep(sd_bus_message* message, void* watch, sd_bus_error* error);
  void armClockTimer();
  void clockChanged();
  void processSystemBus();

  app::EventLoop& loop_;
  std::function<void()> woke_;
  int clockTimer_ = -1;
  sd_bus* systemBus_ = nullptr;
  sd_bus_slot* sleepSignal_ = nullptr;
  app::EventLoop::SourceHandle clockSource_, busSource_;
};

}  // namespace quiv::focus
