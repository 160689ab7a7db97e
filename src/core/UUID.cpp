#include "quiv/UUID.hpp"

#include <uuid/uuid.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace quiv {

UUID UUID::random() {
  uuid_t raw;
  uuid_generate_random(raw);
  Bytes bytes;
  std::copy(std::begin(raw), std::end(raw), bytes.begin());
  return UUID(bytes);
}

// The text conversions are table lookups: libuuid's parse goes through strtoul for every
// byte, which was a good part of reading a long task list.
namespace {

constexpr std::array<std::size_t, 16> digitPositions = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};

// The value of a hexadecimal digit of either case, or -1.
constexpr std::array<std::int8_t, 256> hexValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(-1);
  for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    values['a' + i] = static_cast<std::int8_t>(10 + i);
    values['A' + i] = static_cast<std::int8_t>(10 + i);
  }
  return values;
}();

}  // namespace

std::optional<UUID> UUID::parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') return std::nullopt;
  Bytes bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    int high = hexValues[static_cast<unsigned char>(text[digitPositions[i]])];
    int low = hexValues[static_cast<unsigned char>(text[digitPositions[i] + 1])];
    if ((high | low) < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return UUID(bytes);
}

std::string UUID::uuidString() const {
  constexpr char digits[] = "0123456789ABCDEF";
  std::string text(36, '-');
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    text[digitPositions[i]] = digits[bytes_[i] >> 4];
    text[digitPositions[i] + 1] = digits[bytes_[i] & 0xF];
  }
  return text;
}

}  // namespace quiv
