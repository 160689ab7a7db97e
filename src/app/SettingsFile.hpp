// SettingsFile: reading the desktop face's small JSON settings files (Window.json,
// Clipboard.json). Each is a JSON object of a few fields, written whole with
// PrivateAtomicFile; a reader takes the fields that read and keeps its defaults for the rest.
//
//   auto object = app::readSettingsObject(file);   // nothing: the defaults, all of them
//   if (object) if (auto mode = object->find("mode"); ...) ...
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace quiv::app {

// The file's JSON object; nothing when the file is missing, unreadable, larger than a
// settings file may be (4096 bytes), not JSON, or not an object.
std::optional<nlohmann::json> readSettingsObject(const std::filesystem::path& file);

}  // namespace quiv::app
