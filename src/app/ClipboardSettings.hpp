// ClipboardSettings: how the clipboard history captures and how long it keeps entries:
// whether the X11 PRIMARY selection (what is merely selected) is captured besides the
// clipboard, the age limit in calendar days and the most unpinned entries kept. An
// owner-only file in the support directory, written whole with PrivateAtomicFile.
//
//   auto settings = app::ClipboardSettings::load(app::ClipboardSettings::file());
//   settings.maximumUnpinned = 500;
//   settings.save(app::ClipboardSettings::file());
//
// The file is JSON: {"captureSelection" : false, "retentionDays" : 30, "maximumUnpinned" : 200}.
// A missing or malformed file gives the defaults; a field that does not read (wrong type,
// or a number outside its range) keeps its default, the others still count.
#pragma once

#include <cstdint>
#include <filesystem>

namespace quiv::app {

struct ClipboardSettings {
  static constexpr std::int64_t maximumRetentionDays = 3650;
  static constexpr std::int64_t maximumKept = 100000;

  bool captureSelection = false;     // PRIMARY as well as CLIPBOARD (X11)
  std::int64_t retentionDays = 30;   // 0 to maximumRetentionDays
  std::int64_t maximumUnpinned = 200;  // 0 to maximumKept

  // Clipboard.json in the support directory.
  static std::filesystem::path file();

  // Never fails: a missing, unreadable or malformed file gives the defaults.
  static ClipboardSettings load(const std::filesystem::path& file);
  // Throws FileSystemError when the file cannot be written; the old one then stays whole.
  void save(const std::filesystem::path& file) const;

  friend bool operator==(const ClipboardSettings&, const ClipboardSettings&) = default;
};

}  // namespace quiv::app
