// FocusService: the application's one focus timer, the same in both faces. It owns the
// FocusEngine and drives it with the wall clock (an injected clock in tests): a tick once
// a second while a phase runs and no timer at all otherwise, and observe() whenever the
// face hears that the machine woke or the clock was set (WakeWatch). It saves the engine
// after every operation and every few seconds while running, and reads it back at start
// (repairs included), so a timer survives a restart, a crash and a sleeping machine.
//
//   focus::FocusRecordStore records([&] { return taskStore.database(); });
//   focus::DesktopNotifications notifications(agent->bus().connection());
//   focus::FocusService focus(loop, records, {.announcer = &notifications, .log = ...});
//   focus::WakeWatch wake(loop, [&] { focus.observe(); });
//   focus.start(taskID);        // a session for that task (or the selected one)
//   focus.today();              // today's FocusSummary in the user's time zone
//
// A finished phase is handled in this order: its completion is kept in the record store
// (once per record id), the engine is saved, the announcer and the listeners hear of it.
// A state past a completion is never saved before the completion is kept, so a crash at
// any point gives exactly one record: the saved state either still has the phase
// running, and ends it again with the same id, or it is past it and the record is there.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/EventLoop.hpp"
#include "focus/FocusFiles.hpp"
#include "focus/FocusRecordStore.hpp"
#include "quiv/Calendar.hpp"
#include "quiv/FocusEngine.hpp"
#include "quiv/FocusSummary.hpp"

namespace quiv::focus {

// Hears of every finished phase (desktop notifications; a fake in tests).
class FocusAnnouncer {
 public:
  virtual ~FocusAnnouncer() = default;
  // `next` is the phase the engine now waits in, idle.
  virtual void announce(const FocusPhaseFinished& finished, FocusPhase next) = 0;
};

// The system's time zone, as ICU finds it (TZ, then /etc/localtime); UTC when unknown.
Calendar systemCalendar();

class FocusService {
 public:
  static constexpr std::chrono::seconds tickInterval{1};
  // While running, the engine is saved every this many ticks; a completion that could not
  // be kept is tried again (with the save) this often.
  static constexpr int ticksPerSave = 5;
  static constexpr std::chrono::seconds retryInterval{5};

  struct Settings {
    std::filesystem::path stateFile = FocusFiles::stateFile();
    std::filesystem::path preferencesFile = FocusFiles::preferencesFile();
    std::function<PointInTime()> clock = [] { return PointInTime::now(); };
    std::optional<Calendar> calendar = std::nullopt;  // what "today" is; none: systemCalendar()
    FocusAnnouncer* announcer = nullptr;
    std::function<void(const std::string&)> log = nullptr;
  };

  // Reads the saved engine and the preferences and observes the clock at once (a phase
  // that ended meanwhile ends now). Never fails: what cannot be read or kept is logged.
  FocusService(app::EventLoop& loop, FocusRecordStore& records, Settings settings);
  // Saves the engine a last time.
  ~FocusService();
  FocusService(const FocusService&) = delete;
  FocusService& operator=(const FocusService&) = delete;

  [[nodiscard]] const FocusEngine& engine() const { return engine_; }
  [[nodiscard]] PointInTime now() const { return settings_.clock(); }
  // The task the running or paused phase counts for (the engine's saved "sessionTaskID").
  [[nodiscard]] std::optional<UUID> sessionTaskID() const;

  // The engine's operations at the clock's instant, each followed by the save.
  void start(std::optional<UUID> taskID = std::nullopt);
  void pause();
  void resume();
  void reset();
  void selectPhase(FocusPhase phase);
  void setTask(std::optional<UUID> taskID);
  // Also kept in the preferences file.
  void updatePreferences(const FocusPreferences& preferences);
  // Ticks at once: after a wake from sleep or a change of the clock.
  void observe();

  // Today in the calendar: focus minutes and cycles, and the day's records.
  [[nodiscard]] FocusSummary today();
  [[nodiscard]] std::vector<FocusCompletion> todaysCompletions();
  // The focus time kept for a task, in seconds.
  [[nodiscard]] std::int64_t focusSeconds(const UUID& taskID);

  // After every change of the engine (and after a finished phase).
  void onChange(std::function<void()> changed) { changeListeners_.push_back(std::move(changed)); }
  void onFinished(std::function<void(const FocusPhaseFinished&)> finished) {
    finishedListeners_.push_back(std::move(finished));
  }

 private:
  // Keeps the finished phase's record, saves, and tells everyone.
  void after(std::optional<FocusPhaseFinished> finished);
  void onTick();
  // Keeps what waits to be kept; answers whether nothing waits any more.
  bool keepPending();
  void save();
  void log(const std::string& message) const;

  app::EventLoop& loop_;
  FocusRecordStore& records_;
  Settings settings_;
  Calendar calendar_;
  FocusEngine engine_;
  std::vector<FocusCompletion> pending_;  // finished, not yet in the store
  app::EventLoop::SourceHandle tick_;
  app::EventLoop::SourceHandle retry_;  // while a completion waits to be kept
  int ticksSinceSave_ = 0;
  bool saveFailing_ = false;
  std::vector<std::function<void()>> changeListeners_;
  std::vector<std::function<void(const FocusPhaseFinished&)>> finishedListeners_;
};

}  // namespace quiv::focus
