// FocusPreferences, FocusPhase, FocusStatus: the small values the focus timer is built
// from. Preferences are the minutes the user chose; the constructor, normalized() and
// seconds() clamp them to their bounds, direct assignment does not.
//
//   quiv::FocusPreferences preferences(500, 0, 15, 4);   // 180, 1, 15, 4
//   preferences.focusMinutes = 0;                          // stored as 0
//   preferences.seconds(quiv::FocusPhase::focus);          // 60: clamped to 1 minute
//   quiv::fromRawValue<quiv::FocusPhase>("shortBreak");    // FocusPhase::shortBreak
//   quiv::title(quiv::FocusPhase::longBreak);              // "长休息", or "Long Break" in English
//   quiv::FocusPreferences::decode(R"({"focusMinutes": 0})");   // 1, 5, 15, 4
#pragma once

#include "quiv/Config.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "quiv/JSONError.hpp"
#include "quiv/RawValue.hpp"

namespace quiv {

enum class FocusPhase { focus, shortBreak, longBreak };

// Every phase, in declaration order.
inline constexpr std::array allFocusPhases = {FocusPhase::focus, FocusPhase::shortBreak, FocusPhase::longBreak};

// "focus", "shortBreak", "longBreak".
QUIV_EXPORT std::string_view rawValue(FocusPhase phase);
// The identity in lists: the raw value.
QUIV_EXPORT std::string_view id(FocusPhase phase);
// The localized display name.
QUIV_EXPORT std::string title(FocusPhase phase);

template <>
QUIV_EXPORT std::optional<FocusPhase> fromRawValue<FocusPhase>(std::string_view raw);

enum class FocusStatus { idle, running, paused };

// "idle", "running", "paused".
QUIV_EXPORT std::string_view rawValue(FocusStatus status);

template <>
QUIV_EXPORT std::optional<FocusStatus> fromRawValue<FocusStatus>(std::string_view raw);

struct QUIV_EXPORT FocusPreferences {
  // Bounds of each field after normalization: 1 up to these.
  static constexpr std::int64_t maximumFocusMinutes = 180;
  static constexpr std::int64_t maximumShortBreakMinutes = 60;
  static constexpr std::int64_t maximumLongBreakMinutes = 120;
  static constexpr std::int64_t maximumLongBreakInterval = 12;

  // The four numbers by name, so that they cannot trade places; one left out keeps its
  // default.
  struct Minutes {
    std::int64_t focus = 25;
    std::int64_t shortBreak = 5;
    std::int64_t longBreak = 15;
    std::int64_t interval = 4;  // finished focus phases per long break
  };

  // The defaults.
  FocusPreferences();
  // Stores the numbers clamped to their bounds (a constructor rather than an aggregate, so
  // that nothing out of bounds is ever stored):
  //   quiv::FocusPreferences({.focus = 50, .interval = 3})
  explicit FocusPreferences(Minutes minutes);

  // A copy with every field clamped to its bounds.
  [[nodiscard]] FocusPreferences normalized() const;

  // The length of `phase` in whole seconds (60 to 10800), from the clamped minutes.
  [[nodiscard]] std::int64_t seconds(FocusPhase phase) const;

  // Keys "focusMinutes", "shortBreakMinutes", "longBreakMinutes", "longBreakInterval"
  // in that order, the stored values unclamped.
  [[nodiscard]] std::string encodedJSON() const;
  // A key that is missing or null takes its default, a whole number is clamped; a
  // number with a fraction or a value of another type fails with DecodingError.
  static FocusPreferences decode(std::string_view bytes);

  friend bool operator==(const FocusPreferences&, const FocusPreferences&) = default;

  std::int64_t focusMinutes;
  std::int64_t shortBreakMinutes;
  std::int64_t longBreakMinutes;
  // Finished focus phases per long break.
  std::int64_t longBreakInterval;
};

}  // namespace quiv
