#include "quiv/FocusEngine.hpp"

#include <cmath>
#include <limits>
#include <utility>

namespace quiv {
namespace {

// No clock reads an instant that is not finite, and the saved form cannot hold one: the
// operations take it for no reading at all.
bool isClockReading(PointInTime now) { return std::isfinite(now.secondsSince1970()); }

// `instant` moved `seconds` earlier, kept finite: at the far end of the range a start
// moved back by a clock set back from one end to the other stops at the earliest instant.
PointInTime earlierBy(PointInTime instant, double seconds) {
  auto moved = instant - seconds;
  return isClockReading(moved) ? moved : PointInTime::distantPast();
}

}  // namespace

FocusEngine::FocusEngine(FocusPreferences preferences, FocusPhase phase)
    : preferences_(preferences.normalized()), phase_(phase) {
  becomeCleanIdle();
}

double FocusEngine::remainingTime(PointInTime now) const {
  if (status_ != FocusStatus::running || !deadline_ || !isClockReading(now)) return remainingDuration_;
  // The clock went back: what was left at the last observation still holds.
  if (lastObservedAt_ && now < *lastObservedAt_) return remainingDuration_;
  return clampedRemaining(*deadline_ - now);
}

std::int64_t FocusEngine::remainingSeconds(PointInTime now) const {
  return static_cast<std::int64_t>(std::ceil(remainingTime(now)));
}

std::optional<FocusPhaseFinished> FocusEngine::start(PointInTime now, std::optional<UUID> taskID, UUID sessionID) {
  if (!isClockReading(now)) return std::nullopt;
  if (status_ == FocusStatus::paused) {
    resume(now);
    return std::nullopt;
  }
  if (status_ == FocusStatus::running) return tick(now);
  if (taskID) taskID_ = taskID;
  totalSeconds_ = preferences_.seconds(phase_);
  remainingDuration_ = static_cast<double>(totalSeconds_);
  sessionID_ = sessionID;
  sessionTaskID_ = taskID_;
  startedAt_ = now;
  deadline_ = now + remainingDuration_;
  lastObservedAt_ = now;
  status_ = FocusStatus::running;
  return std::nullopt;
}

std::optional<FocusPhaseFinished> FocusEngine::tick(PointInTime now) {
  if (status_ != FocusStatus::running || !deadline_ || !isClockReading(now)) return std::nullopt;
  auto deadline = *deadline_;
  if (lastObservedAt_ && now < *lastObservedAt_) {
    // The clock went back: keep the time that was left and count on from the new clock,
    // moving the start back by as much as the clock.
    deadline = now + remainingDuration_;
    deadline_ = deadline;
    if (startedAt_) startedAt_ = earlierBy(*startedAt_, *lastObservedAt_ - now);
  }
  remainingDuration_ = clampedRemaining(deadline - now);
  lastObservedAt_ = now;
  if (remainingDuration_ > 0) return std::nullopt;
  return finishPhase(deadline);
}

std::optional<FocusPhaseFinished> FocusEngine::pause(PointInTime now) {
  if (status_ != FocusStatus::running || !isClockReading(now)) return std::nullopt;
  if (auto finished = tick(now)) return finished;
  status_ = FocusStatus::paused;
  deadline_.reset();
  return std::nullopt;
}

void FocusEngine::resume(PointInTime now) {
  if (status_ != FocusStatus::paused || !isClockReading(now)) return;
  if (lastObservedAt_ && now < *lastObservedAt_ && startedAt_) {
    startedAt_ = earlierBy(*startedAt_, *lastObservedAt_ - now);
  }
  deadline_ = now + remainingDuration_;
  lastObservedAt_ = now;
  status_ = FocusStatus::running;
}

void FocusEngine::reset() { becomeCleanIdle(); }

void FocusEngine::selectPhase(FocusPhase phase) {
  phase_ = phase;
  becomeCleanIdle();
}

void FocusEngine::setTask(std::optional<UUID> taskID) { taskID_ = taskID; }

void FocusEngine::updatePreferences(FocusPreferences preferences) {
  preferences_ = preferences.normalized();
  if (status_ == FocusStatus::idle) becomeCleanIdle();
}

double FocusEngine::clampedRemaining(double seconds) const {
  if (seconds <= 0) return 0;
  auto total = static_cast<double>(totalSeconds_);
  return seconds > total ? total : seconds;
}

void FocusEngine::becomeCleanIdle() {
  status_ = FocusStatus::idle;
  totalSeconds_ = preferences_.seconds(phase_);
  remainingDuration_ = static_cast<double>(totalSeconds_);
  deadline_.reset();
  startedAt_.reset();
  sessionID_.reset();
  sessionTaskID_.reset();
  lastObservedAt_.reset();
}

// The phase ended at `deadline`, its planned end, whenever the end was noticed.
FocusPhaseFinished FocusEngine::finishPhase(PointInTime deadline) {
  auto finished = phase_;
  // Every started phase has a session identifier; a random one stands in otherwise.
  auto eventID = sessionID_ ? *sessionID_ : UUID::random();
  std::optional<FocusCompletion> completion;
  auto next = FocusPhase::focus;
  if (finished == FocusPhase::focus) {
    auto total = static_cast<double>(totalSeconds_);
    completion.emplace(eventID, sessionTaskID_, startedAt_.value_or(deadline - total), deadline, totalSeconds_);
    if (completedCycles_ < std::numeric_limits<std::int64_t>::max()) ++completedCycles_;
    // On the running total, so a changed interval counts the phases finished before it.
    next = completedCycles_ % preferences_.longBreakInterval == 0 ? FocusPhase::longBreak : FocusPhase::shortBreak;
  }
  phase_ = next;
  becomeCleanIdle();
  return FocusPhaseFinished(eventID, finished, std::move(completion));
}

}  // namespace quiv
