// FocusFiles: where the focus timer keeps itself between runs, in the support directory,
// each file owner-only and written whole with PrivateAtomicFile.
//
//   Focus.json             the engine in the library's saved form (FocusEngine::encodedJSON)
//   FocusPreferences.json  the four durations the user chose (FocusPreferences::encodedJSON)
//
//   auto preferences = focus::FocusFiles::loadPreferences(focus::FocusFiles::preferencesFile());
//   auto loaded = focus::FocusFiles::loadEngine(focus::FocusFiles::stateFile(), preferences);
//   if (loaded.problem) log.write(*loaded.problem);     // started afresh
//   focus::FocusFiles::saveEngine(loaded.engine, focus::FocusFiles::stateFile());
//
// Reading repairs what the saved form's rules repair; a file that does not read at all
// gives a fresh idle engine and says why, and is left to be overwritten by the next save.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "quiv/FocusEngine.hpp"
#include "quiv/FocusPreferences.hpp"

namespace quiv::focus::FocusFiles {

std::filesystem::path stateFile();
std::filesystem::path preferencesFile();

struct LoadedEngine {
  FocusEngine engine;
  std::optional<std::string> problem;  // why the file was not used, when it exists but does not read
};

// The saved engine; without a (readable) file, idle in the focus phase with `preferences`.
LoadedEngine loadEngine(const std::filesystem::path& file, const FocusPreferences& preferences);
// Throws FileSystemError, or EncodingError for an instant that is not finite.
void saveEngine(const FocusEngine& engine, const std::filesystem::path& file);

// The saved durations, clamped; the defaults when the file is missing or does not read.
FocusPreferences loadPreferences(const std::filesystem::path& file);
// Throws FileSystemError.
void savePreferences(const FocusPreferences& preferences, const std::filesystem::path& file);

}  // namespace quiv::focus::FocusFiles
