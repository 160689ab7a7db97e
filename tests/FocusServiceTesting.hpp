// What the focus service's tests run it on: a loop whose timers fire only when the test
// moves its time on, a wall clock the test sets, a real task store's database in a fresh
// directory, and an announcer that remembers what it was told.
//
//   quiv::testing::FocusBench bench;                 // wall clock at T
//   auto service = bench.service();                  // reads bench.stateFile(), if any
//   service->start();
//   bench.run(1500);                                 // 1500 s of ticks, wall clock along
//   bench.records().all().size();                    // 1
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FocusTesting.hpp"
#include "PlatformTestSupport.hpp"
#include "agent/TaskStore.hpp"
#include "app/EventLoop.hpp"
#include "focus/FocusRecordStore.hpp"
#include "focus/FocusService.hpp"

namespace quiv::testing {

// Timers on a virtual monotonic clock in milliseconds; descriptors are never ready.
class ManualLoop final : public app::EventLoop {
 public:
  SourceHandle watchReadable(int, Callback) override { return std::make_unique<Source>(); }
  SourceHandle watchWritable(int, Callback) override { return std::make_unique<Source>(); }
  SourceHandle repeat(std::chrono::milliseconds interval, Callback tick) override {
    return add(interval, interval, std::move(tick));
  }
  SourceHandle once(std::chrono::milliseconds delay, Callback fire) override { return add(delay, {}, std::move(fire)); }
  void quit(std::string reason) override { quitReason = std::move(reason); }

  // Fires, in time order, every timer due within the next `duration`; `between` runs
  // after each firing with the virtual time that passed since the last one.
  void advance(std::chrono::milliseconds duration, const std::function<void(std::chrono::milliseconds)>& between) {
    const auto end = now_ + duration;
    for (;;) {
      auto next = timers_.begin();
      for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->second.due < next->second.due) next = it;
      if (next == timers_.end() || next->second.due > end) break;
      const auto step = next->second.due - now_;
      now_ = next->second.due;
      between(step);
      auto callback = next->second.callback;  // the callback may drop its own timer
      if (next->second.interval.count() > 0) next->second.due += next->second.interval;
      else timers_.erase(next);
      callback();
    }
    between(end - now_);
    now_ = end;
  }

  [[nodiscard]] std::size_t timerCount() const { return timers_.size(); }
  std::string quitReason;

 private:
  struct Timer {
    std::chrono::milliseconds due, interval;
    Callback callback;
  };
  class TimerSource : public Source {
   public:
    TimerSource(ManualLoop& loop, int id) : loop_(loop), id_(id) {}
    ~TimerSource() override { loop_.timers_.erase(id_); }

   private:
    ManualLoop& loop_;
    int id_;
  };
  SourceHandle add(std::chrono::milliseconds delay, std::chrono::milliseconds interval, Callback callback) {
    timers_[++lastID_] = Timer{now_ + delay, interval, std::move(callback)};
    return std::make_unique<TimerSource>(*this, lastID_);
  }

  std::chrono::milliseconds now_{0};
  int lastID_ = 0;
  std::map<int, Timer> timers_;
};

struct Announcement {
  FocusPhaseFinished finished;
  FocusPhase next;
};

class RecordingAnnouncer : public focus::FocusAnnouncer {
 public:
  void announce(const FocusPhaseFinished& finished, FocusPhase next) override { heard.push_back({finished, next}); }
  std::vector<Announcement> heard;
};

class FocusBench {
 public:
  FocusBench()
      : tasks_(directory_.path() / "Tasks.sqlite"), records_([this] { return storeOpen ? tasks_.database() : nullptr; }) {}

  [[nodiscard]] std::filesystem::path stateFile() const { return directory_.path() / "Focus.json"; }
  [[nodiscard]] std::filesystem::path preferencesFile() const { return directory_.path() / "FocusPreferences.json"; }
  [[nodiscard]] const std::filesystem::path& directory() const { return directory_.path(); }

  // A service on this bench's loop, clock, records and files (the calendar in UTC unless
  // given), telling `told` (by default the bench's recording one).
  std::unique_ptr<focus::FocusService> service(std::optional<Calendar> calendar = Calendar::utc(),
                                               focus::FocusAnnouncer* told = nullptr) {
    return std::make_unique<focus::FocusService>(
        loop, records_,
        focus::FocusService::Settings{.stateFile = stateFile(), .preferencesFile = preferencesFile(),
                                      .clock = [this] { return wallClock; }, .calendar = calendar,
                                      .announcer = told ? told : &announcer,
                                      .log = [this](const std::string& line) { log.push_back(line); }});
  }

  // `seconds` of running time: the loop's timers fire and the wall clock moves with them.
  void run(double seconds) {
    loop.advance(std::chrono::milliseconds(static_cast<std::int64_t>(seconds * 1000)), [this](auto step) {
      wallClock = wallClock + static_cast<double>(step.count()) / 1000;
    });
  }

  // What the state file reads back as.
  [[nodiscard]] FocusEngine savedEngine() const { return FocusEngine::decode(readFile(stateFile())); }

  [[nodiscard]] focus::FocusRecordStore& records() { return records_; }
  [[nodiscard]] agent::TaskStore& tasks() { return tasks_; }

  PointInTime wallClock = T;
  bool storeOpen = true;  // false: the records' connection is gone (a store that cannot be used)
  ManualLoop loop;
  RecordingAnnouncer announcer;
  std::vector<std::string> log;

 private:
  TemporaryDirectory directory_;
  agent::TaskStore tasks_;
  focus::FocusRecordStore records_;
};

}  // namespace quiv::testing
