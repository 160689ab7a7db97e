#include "app/SettingsFile.hpp"

#include <fstream>
#include <string>

namespace quiv::app {
namespace {

// The files are small; anything beyond this is not ours.
constexpr std::streamsize maximumBytes = 4096;

}  // namespace

std::optional<nlohmann::json> readSettingsObject(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  std::string text(maximumBytes + 1, '\0');
  stream.read(text.data(), maximumBytes + 1);
  if (stream.gcount() > maximumBytes) return std::nullopt;
  text.resize(static_cast<std::size_t>(stream.gcount()));
  auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) return std::nullopt;
  return json;
}

}  // namespace quiv::app
