#include "app/SettingsFile.hpp"

#include "platform/File.hpp"

namespace quiv::app {
namespace {

// The files are small; anything beyond this is not ours.
constexpr std::size_t maximumBytes = 4096;

}  // namespace

std::optional<nlohmann::json> readSettingsObject(const std::filesystem::path& file) {
  auto contents = platform::readWholeFile(file, maximumBytes);
  if (contents.status != platform::FileContents::Status::read) return std::nullopt;
  auto json = nlohmann::json::parse(contents.bytes, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  return json;
}

}  // namespace quiv::app
