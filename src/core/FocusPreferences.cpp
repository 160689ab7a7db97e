/*
 * Turns focus settings into bounded numbers and JSON and back, and maps phases and statuses to
 * their raw names. Construction puts each setting through one clamp, and reading JSON ends in that
 * same constructor, so decoded preferences are in range. The fields are written as they stand,
 * which is why the code that derives seconds clamps again. The raw names double as the stored form
 * of a phase, so changing one makes earlier JSON unreadable.
 */
#include "quiv/FocusPreferences.hpp"

#include <algorithm>
#include <utility>

#include "core/FocusJSON.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

namespace quiv {
namespace {

struct PhaseNames {
  std::string_view raw, titleKey;
};

const PhaseNames& names(FocusPhase phase) {
  static constexpr PhaseNames table[] = {
      {"focus", texts::phaseFocus},
      {"shortBreak", texts::phaseShortBreak},
      {"longBreak", texts::phaseLongBreak},
  };
  // The enumerator's number is the index, so the rows must stay in the order of the enum; a phase
  // without a row would read past the table.
  return table[static_cast<std::size_t>(phase)];
}

// The lookup from raw text walks this list, so a status left out could be written but not read
// back.
constexpr std::array allFocusStatuses = {FocusStatus::idle, FocusStatus::running, FocusStatus::paused};

// The lower bound is 1, so zero and negative values become 1; the maximum must be at least 1 for
// the clamp to be defined.
std::int64_t clamped(std::int64_t value, std::int64_t maximum) { return std::clamp<std::int64_t>(value, 1, maximum); }

}  // namespace

std::string_view rawValue(FocusPhase phase) { return names(phase).raw; }

std::string_view id(FocusPhase phase) { return rawValue(phase); }

std::string title(FocusPhase phase) { return QuivStrings::text(names(phase).titleKey); }

template <>
std::optional<FocusPhase> fromRawValue<FocusPhase>(std::string_view raw) {
  // The comparison is exact, case included: "shortBreak" is found, "shortbreak" gives none.
  for (auto phase : allFocusPhases) {
    if (rawValue(phase) == raw) return phase;
  }
  return std::nullopt;
}

std::string_view rawValue(FocusStatus status) {
  static constexpr std::string_view table[] = {"idle", "running", "paused"};
  return table[static_cast<std::size_t>(status)];
}

template <>
std::optional<FocusStatus> fromRawValue<FocusStatus>(std::string_view raw) {
  for (auto status : allFocusStatuses) {
    if (rawValue(status) == raw) return status;
  }
  return std::nullopt;
}

FocusPreferences::FocusPreferences() : FocusPreferences(Minutes{}) {}

FocusPreferences::FocusPreferences(Minutes minutes)
    : focusMinutes(clamped(minutes.focus, maximumFocusMinutes)),
      shortBreakMinutes(clamped(minutes.shortBreak, maximumShortBreakMinutes)),
      longBreakMinutes(clamped(minutes.longBreak, maximumLongBreakMinutes)),
      longBreakInterval(clamped(minutes.interval, maximumLongBreakInterval)) {}

// Goes back through the clamping constructor, so a field set out of range after construction is
// brought in; this object stays as it is.
FocusPreferences FocusPreferences::normalized() const {
  return FocusPreferences({.focus = focusMinutes,
                           .shortBreak = shortBreakMinutes,
                           .longBreak = longBreakMinutes,
                           .interval = longBreakInterval});
}

// Clamps before multiplying, so a field holding 0 gives 60 seconds and a huge one cannot overflow
// the product.
std::int64_t FocusPreferences::seconds(FocusPhase phase) const {
  switch (phase) {
    case FocusPhase::focus: return clamped(focusMinutes, maximumFocusMinutes) * 60;
    case FocusPhase::shortBreak: return clamped(shortBreakMinutes, maximumShortBreakMinutes) * 60;
    case FocusPhase::longBreak: return clamped(longBreakMinutes, maximumLongBreakMinutes) * 60;
  }
  // Reaching this is undefined behaviour, so a new phase needs its own case above.
  std::unreachable();
}

std::string FocusPreferences::encodedJSON() const {
  JSONWriter writer(focusJSONOptions);
  writeFocusPreferences(writer, *this);
  return writer.take();
}

FocusPreferences FocusPreferences::decode(std::string_view bytes) {
  return readFocusPreferences(JSONDocument::parse(bytes, focusJSONDates).root());
}

void writeFocusPreferences(JSONWriter& writer, const FocusPreferences& preferences) {
  writer.beginObject();
  writer.key("focusMinutes").integer(preferences.focusMinutes);
  writer.key("shortBreakMinutes").integer(preferences.shortBreakMinutes);
  writer.key("longBreakMinutes").integer(preferences.longBreakMinutes);
  writer.key("longBreakInterval").integer(preferences.longBreakInterval);
  writer.endObject();
}

// Each key by itself: missing or null takes its default, a whole number is clamped.
FocusPreferences readFocusPreferences(const JSONValue& value) {
  auto object = value.object();
  const FocusPreferences defaults;
  // Only a missing or null key falls back. A string or 2.5 still throws a DecodingError, while
  // 25.0 reads as 25.
  auto field = [&](std::string_view key, std::int64_t fallback) {
    return object.optional(key).transform(&JSONValue::int64).value_or(fallback);
  };
  auto focus = field("focusMinutes", defaults.focusMinutes);
  auto shortBreak = field("shortBreakMinutes", defaults.shortBreakMinutes);
  auto longBreak = field("longBreakMinutes", defaults.longBreakMinutes);
  return FocusPreferences({.focus = focus,
                           .shortBreak = shortBreak,
                           .longBreak = longBreak,
                           .interval = field("longBreakInterval", defaults.longBreakInterval)});
}

}  // namespace quiv
