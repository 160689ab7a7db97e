#include "app/ClipboardSettings.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivPaths.hpp"

namespace quiv::app {
namespace {

// The file is small; anything beyond this is not ours.
constexpr std::streamsize maximumBytes = 4096;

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
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return settings;
  std::string text(maximumBytes + 1, '\0');
  stream.read(text.data(), maximumBytes + 1);
  if (stream.gcount() > maximumBytes) return settings;
  text.resize(static_cast<std::size_t>(stream.gcount()));
  auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return settings;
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
