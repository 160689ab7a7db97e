// The saved form of FocusEngine (see FocusEngine.hpp).
#include "quiv/FocusEngine.hpp"

#include <algorithm>
#include <cmath>

#include "core/FocusJSON.hpp"

namespace quiv {
namespace {

constexpr std::int64_t maximumTotalSeconds = FocusPreferences::maximumFocusMinutes * 60;

}  // namespace

// Unset optionals leave their key out, so a paused engine writes no deadline. An instant that is
// not finite makes the writer throw EncodingError.
std::string FocusEngine::encodedJSON() const {
  JSONWriter writer(focusJSONOptions);
  writer.beginObject();
  writeFocusPreferences(writer.key("preferences"), preferences_);
  writer.key("phase").string(rawValue(phase_));
  writer.key("status").string(rawValue(status_));
  writer.key("totalSeconds").integer(totalSeconds_);
  writer.key("completedCycles").integer(completedCycles_);
  if (taskID_) writer.key("taskID").uuid(*taskID_);
  if (deadline_) writeInstant(writer.key("deadline"), *deadline_);
  if (startedAt_) writeInstant(writer.key("startedAt"), *startedAt_);
  if (sessionID_) writer.key("sessionID").uuid(*sessionID_);
  writer.key("remainingDuration").number(remainingDuration_);
  if (lastObservedAt_) writeInstant(writer.key("lastObservedAt"), *lastObservedAt_);
  if (sessionTaskID_) writer.key("sessionTaskID").uuid(*sessionTaskID_);
  writer.endObject();
  return writer.take();
}

// Starts from a fresh engine, overwrites its fields with the saved ones, then repairs combinations
// that do not fit together. Absent keys keep default values.
FocusEngine FocusEngine::decode(std::string_view bytes) {
  auto document = JSONDocument::parse(bytes, focusJSONDates);
  auto object = document.root().object();
  auto uuid = [&](std::string_view key) { return object.optional(key).transform(&JSONValue::uuid); };
  auto instant = [&](std::string_view key) { return object.optional(key).transform(readInstant); };

  auto preferences = object.optional("preferences").transform(readFocusPreferences).value_or(FocusPreferences());
  auto phase = object.optional("phase").transform([](const JSONValue& value) {
    return value.enumeration(fromRawValue<FocusPhase>);
  });
  // The constructor also sets totalSeconds_ to the phase's length under these preferences, the
  // fallback when the key is absent.
  FocusEngine engine(preferences, phase.value_or(FocusPhase::focus));
  auto status = object.optional("status").transform([](const JSONValue& value) {
    return value.enumeration(fromRawValue<FocusStatus>);
  });
  engine.status_ = status.value_or(FocusStatus::idle);
  auto totalSeconds = object.optional("totalSeconds").transform(&JSONValue::int64).value_or(engine.totalSeconds_);
  // At least 1, so a saved 0 or negative total cannot give a phase without length. The saved total
  // may differ from the preferences, which do not change a phase already started.
  engine.totalSeconds_ = std::clamp<std::int64_t>(totalSeconds, 1, maximumTotalSeconds);
  auto completedCycles = object.optional("completedCycles").transform(&JSONValue::int64).value_or(0);
  engine.completedCycles_ = std::max<std::int64_t>(completedCycles, 0);
  engine.taskID_ = uuid("taskID");
  engine.deadline_ = instant("deadline");
  engine.startedAt_ = instant("startedAt");
  engine.sessionID_ = uuid("sessionID");
  engine.lastObservedAt_ = instant("lastObservedAt");
  engine.sessionTaskID_ = uuid("sessionTaskID");
  auto total = static_cast<double>(engine.totalSeconds_);
  // A number beyond the range of a double (1e400) is the only way a saved file holds a
  // duration that is not finite; like a missing one it is the full phase.
  auto remaining = object.optional("remainingDuration").transform(&JSONValue::unboundedNumber).value_or(total);
  // clampedRemaining reads totalSeconds_, so the total must be set first: with a total of 1500, a
  // saved 2000 becomes 1500 and -5 becomes 0.
  engine.remainingDuration_ = std::isfinite(remaining) ? engine.clampedRemaining(remaining) : total;

  // States the operations never produce.
  if (engine.status_ == FocusStatus::idle || !engine.sessionID_ || !engine.startedAt_) {
    // Drops the session and recomputes the total and remaining time from the preferences; the
    // phase, completed cycles and task stay.
    engine.becomeCleanIdle();
  } else if (engine.status_ == FocusStatus::paused) {
    // While paused, the time left is held in remainingDuration_ alone, and resume() works out a
    // new deadline from it.
    engine.deadline_.reset();
  } else if (!engine.deadline_) {
    // Without a deadline tick() returns early and the phase would never finish. As paused it keeps
    // its remaining time, and start() can resume it.
    engine.status_ = FocusStatus::paused;
  }
  return engine;
}

}  // namespace quiv
