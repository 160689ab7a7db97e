#include "core/Base64.hpp"

#include <gtest/gtest.h>

#include <random>

namespace quiv {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string encoded(const Bytes& bytes, Base64::Slash slash = Base64::Slash::plain) {
  std::string text;
  Base64::append(text, bytes, slash);
  return text;
}

std::string withPlainSlashes(std::string text) {
  for (auto at = text.find("\\/"); at != std::string::npos; at = text.find("\\/", at + 1)) text.erase(at, 1);
  return text;
}

TEST(Base64Test, EncodesTheStandardVectors) {
  struct Case {
    std::string_view bytes;
    std::string_view text;
  } cases[] = {
      {"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(encoded(bytesOf(c.bytes)), c.text);
    EXPECT_EQ(Base64::encodedLength(c.bytes.size()), c.text.size());
    EXPECT_EQ(Base64::decode(c.text), bytesOf(c.bytes));
  }
}

TEST(Base64Test, EscapesEverySlashWhenAsked) {
  struct Case {
    Bytes bytes;
    std::string_view plain;
    std::string_view escaped;
  } cases[] = {
      {{0xFF, 0xFF, 0xFF}, "////", "\\/\\/\\/\\/"},
      {{0xFB, 0xFF}, "+/8=", "+\\/8="},
      {{0xFF}, "/w==", "\\/w=="},
      {{0xFF, 0xFF, 0xFE, 0x3F}, "///+Pw==", "\\/\\/\\/+Pw=="},
      {{0x00, 0x0F, 0xFF}, "AA//", "AA\\/\\/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(encoded(c.bytes), c.plain);
    EXPECT_EQ(encoded(c.bytes, Base64::Slash::escaped), c.escaped);
    EXPECT_EQ(Base64::decode(c.plain), c.bytes);
  }
}

// Every length up to a few blocks of the vectorized encoder and lengths around its
// chunks, random bytes (a third of them 0xFF, for many slashes) and all byte values.
TEST(Base64Test, RoundTripsAcrossBlocksAndChunksInBothForms) {
  std::mt19937 random(7);
  const std::size_t chunk = Base64::chunkBytes;
  std::vector<std::size_t> sizes = {255, 256, 1000, chunk - 1, chunk, chunk + 1, chunk + 2, 3 * chunk + 2};
  for (std::size_t size = 0; size <= 64; ++size) sizes.push_back(size);
  for (std::size_t size : sizes) {
    SCOPED_TRACE(size);
    Bytes bytes(size);
    for (auto& byte : bytes) byte = random() % 3 == 0 ? 0xFF : static_cast<std::uint8_t>(random());
    if (size == 256) {
      for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    }
    std::string plain = encoded(bytes);
    EXPECT_EQ(plain.size(), Base64::encodedLength(size));
    EXPECT_EQ(Base64::decode(plain), bytes);
    EXPECT_EQ(withPlainSlashes(encoded(bytes, Base64::Slash::escaped)), plain);
  }
}

TEST(Base64Test, AppendsAfterWhatIsThereWithoutGrowingAReservedString) {
  Bytes bytes(100000, 0xFF);  // every character a slash: the worst case
  std::string text = "\"";
  text.reserve(1 + 2 * Base64::encodedLength(bytes.size()) + Base64::roomBeyondText);
  const char* storage = text.data();
  Base64::append(text, bytes, Base64::Slash::escaped);
  EXPECT_EQ(text.data(), storage);
  EXPECT_EQ(text.size(), 1 + 33333 * 8 + 5);
  EXPECT_EQ(text.substr(0, 5), "\"\\/\\/");
  EXPECT_EQ(text.substr(text.size() - 5), "\\/w==");
}

TEST(Base64Test, RefusesAnythingButExactStandardBase64) {
  const char* texts[] = {
      "Zg=",       // length not a multiple of 4
      "Zg",        // padding left out
      "Z===",      // three padding characters
      "Zm9v====",  // a group of padding only
      "Zg==Zg==",  // padding in the middle
      "Zm=v",      // padding before data
      "Zh==",      // padding bits not zero
      "Zm9=",      // padding bits not zero
      " Zg=",      // white space
      "Zm9v\nZm9v",
      "Zm9vYg==\n",
      "-_8=",          // the URL alphabet
      "\\/\\/\\/\\/",  // escaped slashes are JSON's business, not Base64's
      "Zm\xC3\xA9",    // not ASCII
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Base64::decode(text), std::nullopt);
  }
  EXPECT_EQ(Base64::decode(std::string_view("Zm9\0", 4)), std::nullopt);
}

}  // namespace
}  // namespace quiv
