// Fixture for tests that expect the built-in Chinese texts: French has no string table,
// so every lookup answers the Chinese text.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

class ChineseTextsTest : public testing::Test {
 protected:
  void SetUp() override { setenv("LANGUAGE", "fr_FR", 1); }
};
