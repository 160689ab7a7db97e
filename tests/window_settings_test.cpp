/*
 * Checks how WindowSettings is loaded from and saved to a small JSON file in a temporary
 * directory. Loading falls back to defaults for a missing or unreadable file, and keeps the good
 * part of a file that is partly wrong, while a save that cannot be written throws. The tests use
 * the fixture's path, and gtest builds a fresh fixture for each test.
 */
#include "app/WindowSettings.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "PlatformTestSupport.hpp"

namespace quiv::app {
namespace {

using Mode = WindowPresentationMode;

class WindowSettingsTest : public ::testing::Test {
 protected:
  testing::TemporaryDirectory directory_;
  // Must follow directory_, since members are initialized in declaration order and this one uses
  // its path.
  std::filesystem::path file_ = directory_.path() / "Window.json";
};

TEST_F(WindowSettingsTest, WithoutAFileTheWindowIsAnOrbPlacedByItself) {
  EXPECT_EQ(WindowSettings::load(file_), (WindowSettings{Mode::orb, std::nullopt}));
}

TEST_F(WindowSettingsTest, WhatIsSavedComesBackInAnOwnerOnlyFile) {
  const WindowSettings cases[] = {
      {Mode::fixed, WindowPosition{120, -40}},
      {Mode::orb, WindowPosition{-2147483647 - 1, 2147483647}},
      {Mode::fixed, std::nullopt},
  };
  for (const auto& settings : cases) {
    settings.save(file_);
    EXPECT_EQ(WindowSettings::load(file_), settings);
    // The keyword struct is needed because a function is named stat as well.
    struct stat status {};
    ASSERT_EQ(stat(file_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
  }
  // Relies on the last case having no position: x and y are then left out of the file.
  EXPECT_EQ(testing::readFile(file_), "{\n  \"mode\": \"fixed\"\n}\n");
}

TEST_F(WindowSettingsTest, WhatDoesNotReadKeepsItsDefault) {
  // The position is taken as a pair of whole 32-bit numbers or not at all, independently of the
  // mode: a lone x is dropped while the fixed mode beside it stays.
  struct Case {
    const char* what;
    std::string contents;
    WindowSettings expected;
  };
  const Case cases[] = {
      {"not JSON", "{\"mode\": \"fixed\"", {}},
      {"not an object", "[\"fixed\"]", {}},
      {"an unknown mode keeps the position", R"({"mode":"pinned","x":5,"y":6})", {Mode::orb, WindowPosition{5, 6}}},
      {"a mode in another case", R"({"mode":"Fixed"})", {}},
      {"one coordinate only", R"({"mode":"fixed","x":5})", {Mode::fixed, std::nullopt}},
      {"a fraction", R"({"mode":"fixed","x":5.5,"y":6})", {Mode::fixed, std::nullopt}},
      {"beyond 32 bits", R"({"x":2147483648,"y":0})", {}},
      {"a string coordinate", R"({"x":"5","y":6})", {}},
      {"unknown keys are ignored", R"({"mode":"fixed","x":1,"y":2,"size":9})", {Mode::fixed, WindowPosition{1, 2}}},
      {"too large to be ours", R"({"mode":"fixed","pad":")" + std::string(5000, 'x') + "\"}", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::writeFile(file_, c.contents);
    EXPECT_EQ(WindowSettings::load(file_), c.expected);
  }
}

TEST_F(WindowSettingsTest, ASaveThatCannotBeWrittenFailsAndLeavesTheOldFile) {
  const WindowSettings old{Mode::fixed, WindowPosition{1, 2}};
  old.save(file_);
  // The parent directory does not exist, and save must not create it.
  const auto missing = directory_.path() / "gone" / "Window.json";
  EXPECT_ANY_THROW((WindowSettings{Mode::orb, std::nullopt}.save(missing)));
  EXPECT_FALSE(std::filesystem::exists(missing.parent_path()));
  EXPECT_EQ(WindowSettings::load(file_), old);
}

}  // namespace
}  // namespace quiv::app
