/*
 * Converts the window's mode and position to a small JSON object and back. Loading starts from a
 * default-constructed value and overwrites only what reads correctly, so one bad field does not
 * cost the others. Saving builds a new object, so keys that are not written here disappear from
 * the file.
 */
#include "app/WindowSettings.hpp"

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "app/SettingsFile.hpp"
#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivPaths.hpp"

namespace quiv::app {
namespace {

// Reads as 64 bits first, so that the range test sees the number before it is narrowed: 2147483648
// gives nothing instead of wrapping to a negative coordinate. A value written as 12.0 is not an
// integer to the JSON library and is refused too.
std::optional<std::int32_t> coordinate(const nlohmann::json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  auto value = found->get<std::int64_t>();
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::filesystem::path WindowSettings::file() { return QuivPaths::supportDirectory() / "Window.json"; }

WindowSettings WindowSettings::load(const std::filesystem::path& file) {
  WindowSettings settings;
  auto object = readSettingsObject(file);
  if (!object) return settings;
  const auto& json = *object;
  if (auto mode = json.find("mode"); mode != json.end() && mode->is_string())
    settings.mode = fromRawValue<WindowPresentationMode>(mode->get<std::string>()).value_or(settings.mode);
  auto x = coordinate(json, "x");
  auto y = coordinate(json, "y");
  // Both coordinates or neither: an x with a missing or refused y leaves the position empty.
  if (x && y) settings.position = WindowPosition{*x, *y};
  return settings;
}

void WindowSettings::save(const std::filesystem::path& file) const {
  nlohmann::ordered_json json;
  json["mode"] = std::string(rawValue(mode));
  // Without a position both keys are left out, which load reads back as no position.
  if (position) {
    json["x"] = position->x;
    json["y"] = position->y;
  }
  PrivateAtomicFile::write(json.dump(2) + "\n", file);
}

}  // namespace quiv::app
