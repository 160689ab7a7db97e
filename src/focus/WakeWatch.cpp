#include "focus/WakeWatch.hpp"

#include <sys/timerfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>
#include <utility>

namespace quiv::focus {
namespace {

// The subscription is one call at start-up; a system bus that does not answer in this
// time is taken as none.
constexpr std::uint64_t callTimeoutMicroseconds = 2'000'000;

}  // namespace

WakeWatch::WakeWatch(app::EventLoop& loop, std::function<void()> woke) : loop_(loop), woke_(std::move(woke)) {
  clockTimer_ = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (clockTimer_ >= 0) {
    armClockTimer();
    clockSource_ = loop_.watchReadable(clockTimer_, [this] { clockChanged(); });
  }

  if (sd_bus_open_system(&systemBus_) < 0) {
    systemBus_ = nullptr;
    return;
  }
  sd_bus_set_method_call_timeout(systemBus_, callTimeoutMicroseconds);
  if (sd_bus_match_signal(systemBus_, &sleepSignal_, "org.freedesktop.login1", "/org/freedesktop/login1",
                          "org.freedesktop.login1.Manager", "PrepareForSleep", onPrepareForSleep, this) < 0) {
    sleepSignal_ = nullptr;
    systemBus_ = sd_bus_flush_close_unref(systemBus_);
    return;
  }
  busSource_ = loop_.watchReadable(sd_bus_get_fd(systemBus_), [this] { processSystemBus(); });
}

WakeWatch::~WakeWatch() {
  busSource_.reset();
  clockSource_.reset();
  sd_bus_slot_unref(sleepSignal_);
  sd_bus_flush_close_unref(systemBus_);
  if (clockTimer_ >= 0) ::close(clockTimer_);
}

// An absolute timer far in the future: it never expires, and the kernel cancels it (the
// read fails with ECANCELED) whenever the realtime clock is set.
void WakeWatch::armClockTimer() {
  itimerspec far{};
  far.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
  timerfd_settime(clockTimer_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &far, nullptr);
}

void WakeWatch::clockChanged() {
  std::uint64_t expirations = 0;
  if (::read(clockTimer_, &expirations, sizeof expirations) < 0 && errno != ECANCELED) return;
  armClockTimer();
  woke_();
}

void WakeWatch::processSystemBus() {
  for (;;) {
    int processed = sd_bus_process(systemBus_, nullptr);
    if (processed < 0) {
      // The system bus went away: no more wake signals, the ticks go on.
      busSource_.reset();
      sleepSignal_ = sd_bus_slot_unref(sleepSignal_);
      systemBus_ = sd_bus_flush_close_unref(systemBus_);
      return;
    }
    if (processed == 0) return;
  }
}

int WakeWatch::onPrepareForSleep(sd_bus_message* message, void* watch, sd_bus_error*) {
  int goingToSleep = 0;
  if (sd_bus_message_read(message, "b", &goingToSleep) < 0 || goingToSleep) return 0;
  static_cast<WakeWatch*>(watch)->woke_();
  return 0;
}

}  // namespace quiv::focus
