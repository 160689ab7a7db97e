#include "quiv/UUID.hpp"

#include <gtest/gtest.h>

#include <unordered_set>

namespace quiv {
namespace {

TEST(UUIDTest, TextIsCanonicalUpperCaseAndReadsInEitherCase) {
  auto id = UUID::parse("3f2504e0-4f89-41d3-9a0c-0305e82c3301");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->uuidString(), "3F2504E0-4F89-41D3-9A0C-0305E82C3301");
  EXPECT_EQ(UUID::parse("3F2504E0-4F89-41D3-9A0C-0305E82C3301"), id);
}

TEST(UUIDTest, RefusesEverythingButThe8_4_4_4_12Form) {
  for (const char* text : {"", "3F2504E0-4F89-41D3-9A0C-0305E82C330", "3F2504E0-4F89-41D3-9A0C-0305E82C33011",
                           " 3F2504E0-4F89-41D3-9A0C-0305E82C3301", "3F2504E0_4F89-41D3-9A0C-0305E82C3301",
                           "3F2504E0-4F89-41D3-9A0C-0305E82C330G", "{3F2504E0-4F89-41D3-9A0C-0305E82C33}",
                           "3F2504E04F8941D39A0C0305E82C3301XXXX"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(UUID::parse(text));
  }
  EXPECT_FALSE(UUID::parse(std::string_view("3F2504E0-4F89-41D3-9A0C-0305E82C330\0", 36)));
}

TEST(UUIDTest, RandomIdentifiersDifferAndRoundTrip) {
  std::unordered_set<UUID> seen;
  for (int i = 0; i < 100; ++i) {
    auto id = UUID::random();
    EXPECT_EQ(UUID::parse(id.uuidString()), id);
    EXPECT_TRUE(seen.insert(id).second);
  }
}

}  // namespace
}  // namespace quiv
