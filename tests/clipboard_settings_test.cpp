/*
 * Checks how clipboard settings go to a JSON file and come back: a missing or unusable file gives
 * the defaults, while an unusable field gives only its own default. Each test has a temporary
 * directory, where file_ names a file that does not exist until the test writes it.
 */
#include "app/ClipboardSettings.hpp"

#include <gtest/gtest.h>

#include "PlatformTestSupport.hpp"

namespace quiv::app {
namespace {

class ClipboardSettingsTest : public ::testing::Test {
 protected:
  testing::TemporaryDirectory directory_;
  // directory_ must be declared first, since this initialiser reads it.
  std::filesystem::path file_ = directory_.path() / "Clipboard.json";
};

TEST_F(ClipboardSettingsTest, WithoutAFileOnlyTheClipboardIsCapturedAndThirtyDaysKept) {
  EXPECT_EQ(ClipboardSettings::load(file_), (ClipboardSettings{false, 30, 200}));
}

TEST_F(ClipboardSettingsTest, WhatIsSavedComesBackInAnOwnerOnlyFile) {
  // Both ends of the ranges are still accepted: 0 days and the 100000 entries of maximumKept.
  const ClipboardSettings settings{true, 0, ClipboardSettings::maximumKept};
  settings.save(file_);
  EXPECT_EQ(ClipboardSettings::load(file_), settings);
  EXPECT_EQ(testing::permissionBits(file_), 0600u);
  EXPECT_EQ(testing::readFile(file_),
            "{\n  \"captureSelection\": true,\n  \"retentionDays\": 0,\n  \"maximumUnpinned\": 100000\n}\n");
}

TEST_F(ClipboardSettingsTest, WhatDoesNotReadKeepsItsDefault) {
  struct Case {
    const char* name;
    std::string contents;
    ClipboardSettings expected;
  };
  // Fields beside a bad one are still taken: "7" for the days leaves captureSelection true. JSON
  // allows leading spaces, so in the last case only the file's size can explain the defaults.
  const Case cases[] = {
      {"not JSON", "{", {}},
      {"not an object", "[true, 1, 2]", {}},
      {"each field alone", R"({"maximumUnpinned": 5})", {false, 30, 5}},
      {"a string for a number", R"({"retentionDays": "7", "captureSelection": true})", {true, 30, 200}},
      {"a number for the flag", R"({"captureSelection": 1, "retentionDays": 7})", {false, 7, 200}},
      {"negative days", R"({"retentionDays": -1})", {}},
      {"days beyond ten years", R"({"retentionDays": 3651})", {}},
      {"too many kept", R"({"maximumUnpinned": 100001})", {}},
      {"a fraction", R"({"maximumUnpinned": 2.5})", {}},
      {"larger than the file may be", std::string(5000, ' ') + R"({"maximumUnpinned": 5})", {}},
  };
  for (const auto& [name, contents, expected] : cases) {
    SCOPED_TRACE(name);
    testing::writeFile(file_, contents);
    EXPECT_EQ(ClipboardSettings::load(file_), expected);
  }
}

}  // namespace
}  // namespace quiv::app
