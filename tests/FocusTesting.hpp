// Small helpers shared by the focus timer's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "quiv/JSONError.hpp"
#include "quiv/PointInTime.hpp"
#include "quiv/UUID.hpp"

namespace quiv::testing {

// A fixed identifier that differs by `n`: 00000000-0000-4000-8000-0000000000nn.
inline UUID testUUID(std::uint8_t n) {
  UUID::Bytes bytes{};
  bytes[6] = 0x40;
  bytes[8] = 0x80;
  bytes[15] = n;
  return UUID(bytes);
}

// 2026-11-01T10:00:00Z.
inline constexpr PointInTime T(1793527200.0);

// Runs `read` and returns the DecodingError it fails with.
inline DecodingError decodingFailure(const std::function<void()>& read) {
  try {
    read();
  } catch (const DecodingError& error) {
    return error;
  }
  ADD_FAILURE() << "read did not fail";
  return DecodingError(DecodingError::Kind::dataCorrupted, {}, "no failure");
}

}  // namespace quiv::testing
