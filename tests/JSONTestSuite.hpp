// The public JSON parsing test suite (nst/JSONTestSuite), read from the copy that the build
// names in QUIV_JSON_TEST_SUITE_DIR. A test on this fixture is skipped, saying so, when the
// build names none.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

namespace quiv::testing {

class JSONTestSuiteTest : public ::testing::Test {
 public:
  // The suite's y_, n_ and i_ files.
  static std::filesystem::path parsingDirectory() {
    return std::filesystem::path(QUIV_JSON_TEST_SUITE_DIR) / "test_parsing";
  }

 protected:
  void SetUp() override {
    if (std::string_view(QUIV_JSON_TEST_SUITE_DIR).empty()) {
      GTEST_SKIP() << "the JSON test suite is not configured: set the CMake variable "
                      "QUIV_JSON_TEST_SUITE_DIR to a copy of nst/JSONTestSuite";
    }
  }
};

}  // namespace quiv::testing
