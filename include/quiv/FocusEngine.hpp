// FocusEngine: the focus (pomodoro) timer as a plain value. It reads no clock: every
// operation that depends on time takes the current instant from its caller. Calls that
// do not fit the current status do nothing. When a phase ends the engine moves to the
// next phase, idle, and hands back the event (with a completion for a focus phase).
//
//   quiv::FocusEngine engine(quiv::FocusPreferences(), quiv::FocusPhase::focus);
//   engine.start(now, taskID, quiv::UUID::random());     // running, 1500 s
//   engine.remainingSeconds(now + 1499.5);                // 1
//   auto finished = engine.tick(now + 1500);              // the focus phase ended
//   finished->completion()->seconds();                    // 1500
//   engine.phase();                                       // FocusPhase::shortBreak, idle
//   std::string saved = engine.encodedJSON();
//   auto restored = quiv::FocusEngine::decode(saved);     // restored == engine
//
// Only one phase ends per call, at its deadline, however late the call comes. When the
// clock goes back, the time that was left at the last observation is kept. An instant
// that is not finite (NaN, an infinity) is no reading of a clock: start, tick, pause and
// resume do nothing at one, and remainingTime answers the time left at the last
// observation, so no such instant is ever stored and the engine can always be saved.
//
// Saved form: one JSON object with the keys "preferences", "phase", "status",
// "totalSeconds", "completedCycles", "taskID", "deadline", "startedAt", "sessionID",
// "remainingDuration", "lastObservedAt", "sessionTaskID" in that order, an absent
// optional left out. Instants are JSON numbers of seconds since 1970 in the shortest
// form that reads back to the same double, so a saved engine reads back equal. Reading
// gives missing (or null) keys their defaults, clamps the numbers (a remainingDuration
// beyond the range of a double is the full phase) and repairs states the operations never
// produce; a value of a wrong type or form fails with DecodingError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quiv/FocusPreferences.hpp"
#include "quiv/FocusRecords.hpp"
#include "quiv/JSONError.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/UUID.hpp"

namespace quiv {

class FocusEngine {
 public:
  // Idle in `phase`, with the preferences normalized and no task.
  FocusEngine(FocusPreferences preferences, FocusPhase phase);

  // The durations in force; always normalized.
  [[nodiscard]] const FocusPreferences& preferences() const { return preferences_; }
  // The current phase, or the next one when idle after a finished phase.
  [[nodiscard]] FocusPhase phase() const { return phase_; }
  [[nodiscard]] FocusStatus status() const { return status_; }
  // The planned length of the current phase, fixed when it was set up or started.
  [[nodiscard]] std::int64_t totalSeconds() const { return totalSeconds_; }
  // Focus phases finished so far; never decreases, stops at the largest 64-bit value.
  [[nodiscard]] std::int64_t completedCycles() const { return completedCycles_; }
  // The task selected for focus time.
  [[nodiscard]] const std::optional<UUID>& taskID() const { return taskID_; }
  // When the running phase ends.
  [[nodiscard]] const std::optional<PointInTime>& deadline() const { return deadline_; }
  // When the current phase was started.
  [[nodiscard]] const std::optional<PointInTime>& startedAt() const { return startedAt_; }
  // What the caller passed to start() for the current phase.
  [[nodiscard]] const std::optional<UUID>& sessionID() const { return sessionID_; }

  // Seconds left at `now`, in [0, totalSeconds()].
  [[nodiscard]] double remainingTime(PointInTime now) const;
  // remainingTime(now) rounded up to a whole second.
  [[nodiscard]] std::int64_t remainingSeconds(PointInTime now) const;

  // Idle: starts the full phase for `taskID` (or the selected task when none is given).
  // Paused: resumes. Running: ticks.
  std::optional<FocusPhaseFinished> start(PointInTime now, std::optional<UUID> taskID, UUID sessionID);
  // Running: observes `now` and ends the phase when no time is left.
  std::optional<FocusPhaseFinished> tick(PointInTime now);
  // Running: ticks, then pauses unless the phase just ended.
  std::optional<FocusPhaseFinished> pause(PointInTime now);
  // Paused: runs on with the time that was left; the pause moves the deadline.
  void resume(PointInTime now);
  // Drops any running or paused phase without an event: idle in the current phase.
  void reset();
  // Drops any running or paused phase without an event: idle in `phase`.
  void selectPhase(FocusPhase phase);
  // The task for the next start; a started phase keeps counting for its own task.
  void setTask(std::optional<UUID> taskID);
  // Stores `preferences` normalized. They show at once when idle; otherwise the
  // current phase keeps its length and they apply from the next phase on.
  void updatePreferences(FocusPreferences preferences);

  // The saved form; an instant that is not finite fails with EncodingError.
  [[nodiscard]] std::string encodedJSON() const;
  // Reads the saved form; fails with DecodingError and gives no engine then.
  static FocusEngine decode(std::string_view bytes);

  friend bool operator==(const FocusEngine&, const FocusEngine&) = default;

 private:
  [[nodiscard]] double clampedRemaining(double seconds) const;
  void becomeCleanIdle();
  FocusPhaseFinished finishPhase(PointInTime deadline);

  FocusPreferences preferences_;
  FocusPhase phase_;
  FocusStatus status_ = FocusStatus::idle;
  std::int64_t totalSeconds_;
  std::int64_t completedCycles_ = 0;
  std::optional<UUID> taskID_;
  std::optional<PointInTime> deadline_;
  std::optional<PointInTime> startedAt_;
  std::optional<UUID> sessionID_;
  // The time left at lastObservedAt_, in [0, totalSeconds_].
  double remainingDuration_;
  // The instant of the last start, tick, pause or resume of the current phase.
  std::optional<PointInTime> lastObservedAt_;
  // The task the current phase counts for, taken from taskID_ at its start.
  std::optional<UUID> sessionTaskID_;
};

}  // namespace quiv
