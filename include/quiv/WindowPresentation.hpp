// WindowPresentation: the state machine of the desktop window, pinned open (`fixed`)
// or resting as an orb that expands on request, possibly hidden altogether.
//
//   quiv::WindowPresentation window(quiv::WindowPresentationMode::orb, false);  // a collapsed orb
//   bool open = window.toggleShortcut();   // true: the orb is open
//   window.togglePin();                    // now pinned open
//
// Every operation keeps two invariants: a hidden window is never expanded, and a
// visible window in `fixed` mode is always expanded.
#pragma once

#include "quiv/Config.hpp"

#include <optional>
#include <string_view>

#include "quiv/RawValue.hpp"

namespace quiv {

enum class WindowPresentationMode { fixed, orb };

// "fixed" or "orb".
QUIV_EXPORT std::string_view rawValue(WindowPresentationMode mode);

// The mode whose raw value is exactly raw: "fixed" or "orb".
template <>
QUIV_EXPORT std::optional<WindowPresentationMode> fromRawValue<WindowPresentationMode>(std::string_view raw);

class QUIV_EXPORT WindowPresentation {
 public:
  // Expanded exactly when visible and in `fixed` mode.
  WindowPresentation(WindowPresentationMode mode, bool isHidden);

  [[nodiscard]] WindowPresentationMode mode() const { return mode_; }
  [[nodiscard]] bool isHidden() const { return isHidden_; }
  [[nodiscard]] bool isExpanded() const { return isExpanded_; }
  [[nodiscard]] bool isPinned() const { return mode_ == WindowPresentationMode::fixed; }

  // Shows and expands the window; the mode stays.
  void expand();
  // Switches between `fixed` and `orb` while the window is visible and expanded.
  void togglePin();
  // While visible: collapses to an orb, which also unpins.
  void collapseExplicitly();
  // While visible in `orb` mode: collapses; a pinned window stays open.
  void collapseAutomatically();
  // Hides the window, collapsed; the mode stays.
  void hide();
  // Shows the window, expanded exactly when pinned: an orb comes back collapsed.
  void restore();
  // Closes a visible, expanded window to a collapsed orb (unpinning it) and returns
  // false; otherwise shows and expands the window in its mode and returns true.
  bool toggleShortcut();

  friend bool operator==(const WindowPresentation&, const WindowPresentation&) = default;

 private:
  WindowPresentationMode mode_;
  bool isHidden_;
  bool isExpanded_;
};

}  // namespace quiv
