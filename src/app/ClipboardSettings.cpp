#include "app/ClipboardSettings.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/SettingsFile.hpp"
#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivPaths.hpp"

namespace quiv::app {
namespace {

std::optional<std::int64_t> number(const nlohmann::json& object, const char* key, std::int64_t maximum) {
  auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  auto value = found->get<std::int64_t>();
  if (value < 0 || value > maximum) return std::nullopt;
  return value;
}

}  // namespace

std::filesystem::path ClipboardSettings::file() { return QuivPaths::supportDirectory() / "Clipboard.json"; }

ClipboardSettings ClipboardSettings::load(const std::filesystem::path& file) {
  ClipboardSettings settings;
  auto object = readSettingsObject(file);
  if (!object) return settings;
  const auto& json = *object;
  if (auto selection = json.find("captureSelection"); selection != json.end() && selection->is_boolean())
    settings.captureSelection = selection->get<bool>();
  settings.retentionDays = number(json, "retentionDays", maximumRetentionDays).value_or(settings.retentionDays);
  settings.maximumUnpinned = number(json, "maximumUnpinned", maximumKept).value_or(settings.maximumUnpinned);
  return settings;
}

void ClipboardSettings::save(const std::filesystem::path& file) const {
  nlohmann::ordered_json json;
  json["captureSelection"] = captureSelection;
  json["retentionDays"] = retentionDays;
  json["maximumUnpinned"] = maximumUnpinned;
  PrivateAtomicFile::write(json.dump(2) + "\n", file);
}

}  // namespace quiv::app
