/*
 * Checks the text form of UUID in both directions: with fixed strings, with random identifiers
 * that must survive a round trip, and with libuuid as an independent judge. Parsing returns an
 * optional, so a refusal shows as an empty result. Writing gives upper case, while reading takes
 * either case.
 */
#include "quiv/UUID.hpp"

#include <gtest/gtest.h>

#include <uuid/uuid.h>

#include <random>
#include <string>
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
  // The braced and the unhyphenated texts are 36 characters long like a real UUID, so a length
  // check alone would let them through.
  for (const char* text : {"", "3F2504E0-4F89-41D3-9A0C-0305E82C330", "3F2504E0-4F89-41D3-9A0C-0305E82C33011",
                           " 3F2504E0-4F89-41D3-9A0C-0305E82C3301", "3F2504E0_4F89-41D3-9A0C-0305E82C3301",
                           "3F2504E0-4F89-41D3-9A0C-0305E82C330G", "{3F2504E0-4F89-41D3-9A0C-0305E82C33}",
                           "3F2504E04F8941D39A0C0305E82C3301XXXX"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(UUID::parse(text));
  }
  // The explicit length of 36 brings the NUL into the view; a plain C string would end before it.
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

// libuuid, the system's own reader and writer, as the reference: the same text for any
// bytes, and the same verdict on text that is one character away from a UUID.
TEST(UUIDTest, TextAgreesWithLibuuid) {
  // The fixed seed makes a failing round repeat on the next run.
  std::mt19937 generator(16);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 200; ++round) {
    UUID::Bytes bytes;
    for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(generator));
    uuid_t raw;
    std::copy(bytes.begin(), bytes.end(), raw);
    char upper[37], lower[37];
    uuid_unparse_upper(raw, upper);
    uuid_unparse_lower(raw, lower);
    EXPECT_EQ(UUID(bytes).uuidString(), upper);
    EXPECT_EQ(UUID::parse(lower), UUID(bytes));
    std::string text = upper;
    for (std::size_t position = 0; position < text.size(); ++position) {
      // Slash, colon, at sign, backquote and g sit just outside the ASCII ranges of the hex
      // digits. F stays valid except where it lands on a hyphen, and a hyphen is valid only where
      // one already stood.
      for (char replacement : {'-', 'g', 'F', '/', ':', '@', '`', ' '}) {
        std::string changed = text;
        changed[position] = replacement;
        uuid_t parsed;
        bool libuuidReads = uuid_parse(changed.c_str(), parsed) == 0;
        EXPECT_EQ(UUID::parse(changed).has_value(), libuuidReads) << changed;
      }
    }
  }
}

}  // namespace
}  // namespace quiv
