// WindowSettings: what the desktop window keeps between runs: its presentation mode (the
// raw value, "fixed" or "orb") and its position on the screen. They live in an owner-only
// file in the support directory, written whole with PrivateAtomicFile, and no toolkit
// keeps anything elsewhere.
//
//   auto settings = app::WindowSettings::load(app::WindowSettings::file());  // defaults when absent
//   settings.mode = WindowPresentationMode::fixed;
//   settings.position = app::WindowPosition{120, 80};
//   settings.save(app::WindowSettings::file());
//
// The file is JSON: {"mode" : "orb", "x" : 120, "y" : 80}. A file that cannot be read as
// such gives the defaults (an orb, placed by the window); a field that does not read
// keeps its default, the others still count.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "quiv/WindowPresentation.hpp"

namespace quiv::app {

struct WindowPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

struct WindowSettings {
  WindowPresentationMode mode = WindowPresentationMode::orb;
  std::optional<WindowPosition> position;  // none: the window picks a place

  // Window.json in the support directory.
  static std::filesystem::path file();

  // Never fails: a missing, unreadable or malformed file gives the defaults.
  static WindowSettings load(const std::filesystem::path& file);
  // Throws FileSystemError when the file cannot be written; the old one then stays whole.
  void save(const std::filesystem::path& file) const;

  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

}  // namespace quiv::app
