// UUID: a 128-bit identifier whose text is the canonical 36-character form with
// upper-case hexadecimal digits (8-4-4-4-12); either case is accepted when read.
//
//   auto id = quiv::UUID::random();
//   std::string text = id.uuidString();            // "3F2504E0-4F89-41D3-9A0C-0305E82C3301"
//   auto same = quiv::UUID::parse("3f2504e0-4f89-41d3-9a0c-0305e82c3301");
#pragma once

#include "quiv/Config.hpp"

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace quiv {

class QUIV_EXPORT UUID {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  constexpr UUID() = default;  // the nil UUID, all zero
  constexpr explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

  // A fresh random (version 4) UUID.
  static UUID random();

  // Reads exactly 36 characters in groups 8-4-4-4-12 with hexadecimal digits of
  // either case; anything else (surrounding spaces, braces, a missing hyphen) is no UUID.
  static std::optional<UUID> parse(std::string_view text);

  // The canonical upper-case text.
  [[nodiscard]] std::string uuidString() const;

  [[nodiscard]] constexpr const Bytes& bytes() const { return bytes_; }

  friend constexpr bool operator==(const UUID&, const UUID&) = default;
  friend constexpr auto operator<=>(const UUID&, const UUID&) = default;

 private:
  Bytes bytes_{};
};

}  // namespace quiv

template <>
struct std::hash<quiv::UUID> {
  // Random UUIDs are already uniform: mixing the two halves is enough.
  std::size_t operator()(const quiv::UUID& id) const noexcept {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::memcpy(&high, id.bytes().data(), 8);
    std::memcpy(&low, id.bytes().data() + 8, 8);
    return static_cast<std::size_t>(high ^ (low * 0x9E3779B97F4A7C15ULL));
  }
};
