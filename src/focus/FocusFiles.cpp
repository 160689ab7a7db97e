/*
 * Reads and writes the focus timer's two JSON files, the engine's state and the chosen durations.
 * Both loads go through one bounded reader, which tells a missing file from one that cannot be
 * read, and both fall back to usable values when the content does not decode. loadEngine passes
 * the reason on to its caller, while loadPreferences drops it. Saves go through PrivateAtomicFile
 * and let its errors out, so the caller decides what a failed save means.
 */
#include "focus/FocusFiles.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "quiv/PrivateAtomicFile.hpp"
#include "quiv/QuivPaths.hpp"

namespace quiv::focus::FocusFiles {
namespace {

// Both files are a few hundred bytes; anything much larger is not ours.
constexpr std::streamsize maximumBytes = 65536;

struct FileContents {
  std::optional<std::string> bytes;  // none: missing
  std::optional<std::string> problem;
};

FileContents readSmallFile(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    // A missing file is the normal first run: neither field is set, so loadEngine starts fresh
    // with no problem to report.
    if (errno == ENOENT) return {};
    return {std::nullopt, file.string() + ": " + std::strerror(errno)};
  }
  std::string text(static_cast<std::size_t>(maximumBytes) + 1, '\0');
  // Asks for one byte more than the limit, so a file of exactly 65536 bytes passes and one of
  // 65537 is refused instead of being cut short.
  stream.read(text.data(), maximumBytes + 1);
  if (stream.gcount() > maximumBytes) return {std::nullopt, file.string() + ": larger than a saved state"};
  text.resize(static_cast<std::size_t>(stream.gcount()));
  return {std::move(text), std::nullopt};
}

}  // namespace

std::filesystem::path stateFile() { return QuivPaths::supportDirectory() / "Focus.json"; }
std::filesystem::path preferencesFile() { return QuivPaths::supportDirectory() / "FocusPreferences.json"; }

LoadedEngine loadEngine(const std::filesystem::path& file, const FocusPreferences& preferences) {
  LoadedEngine fresh{FocusEngine(preferences, FocusPhase::focus), std::nullopt};
  auto contents = readSmallFile(file);
  if (!contents.bytes) {
    fresh.problem = contents.problem;
    return fresh;
  }
  try {
    return {FocusEngine::decode(*contents.bytes), std::nullopt};
  } catch (const QuivError& error) {
    fresh.problem = file.string() + " does not read (" + error.errorDescription() + "); starting afresh";
    return fresh;
  }
}

void saveEngine(const FocusEngine& engine, const std::filesystem::path& file) {
  PrivateAtomicFile::write(engine.encodedJSON() + "\n", file);
}

FocusPreferences loadPreferences(const std::filesystem::path& file) {
  auto contents = readSmallFile(file);
  if (!contents.bytes) return FocusPreferences();
  try {
    return FocusPreferences::decode(*contents.bytes).normalized();
  } catch (const QuivError&) {
    return FocusPreferences();
  }
}

void savePreferences(const FocusPreferences& preferences, const std::filesystem::path& file) {
  PrivateAtomicFile::write(preferences.normalized().encodedJSON() + "\n", file);
}

}  // namespace quiv::focus::FocusFiles
