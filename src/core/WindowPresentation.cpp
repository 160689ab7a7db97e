/*
 * Tracks how the window is shown through three pieces of state: mode, hidden and expanded. The
 * transitions keep a hidden window from being expanded. Pinning goes with the fixed mode, which
 * blocks the automatic collapse but gives way to an explicit one. hide() leaves the mode alone, so
 * restore() can bring a pinned window back expanded.
 */
#include "quiv/WindowPresentation.hpp"

namespace quiv {

std::string_view rawValue(WindowPresentationMode mode) {
  return mode == WindowPresentationMode::fixed ? "fixed" : "orb";
}

template <>
std::optional<WindowPresentationMode> fromRawValue<WindowPresentationMode>(std::string_view raw) {
  if (raw == "fixed") return WindowPresentationMode::fixed;
  if (raw == "orb") return WindowPresentationMode::orb;
  return std::nullopt;
}

WindowPresentation::WindowPresentation(WindowPresentationMode mode, bool isHidden)
    : mode_(mode), isHidden_(isHidden), isExpanded_(!isHidden && mode == WindowPresentationMode::fixed) {}

void WindowPresentation::expand() {
  isHidden_ = false;
  isExpanded_ = true;
}

void WindowPresentation::togglePin() {
  if (isHidden_ || !isExpanded_) return;
  mode_ = isPinned() ? WindowPresentationMode::orb : WindowPresentationMode::fixed;
}

void WindowPresentation::collapseExplicitly() {
  if (isHidden_) return;
  mode_ = WindowPresentationMode::orb;
  isExpanded_ = false;
}

void WindowPresentation::collapseAutomatically() {
  if (isHidden_ || isPinned()) return;
  isExpanded_ = false;
}

void WindowPresentation::hide() {
  isHidden_ = true;
  isExpanded_ = false;
}

void WindowPresentation::restore() {
  isHidden_ = false;
  isExpanded_ = isPinned();
}

// Answers true when the shortcut leaves the window expanded; collapsing this way also drops a pin.
bool WindowPresentation::toggleShortcut() {
  if (!isHidden_ && isExpanded_) {
    collapseExplicitly();
    return false;
  }
  expand();
  return true;
}

}  // namespace quiv
