#include "quiv/UUID.hpp"

#include <uuid/uuid.h>

#include <algorithm>
#include <cctype>

namespace quiv {

UUID UUID::random() {
  uuid_t raw;
  uuid_generate_random(raw);
  Bytes bytes;
  std::copy(std::begin(raw), std::end(raw), bytes.begin());
  return UUID(bytes);
}

std::optional<UUID> UUID::parse(std::string_view text) {
  // libuuid checks the 8-4-4-4-12 layout and accepts either case; it wants a
  // NUL-terminated string of exactly 36 characters.
  if (text.size() != 36) return std::nullopt;
  char buffer[37];
  std::copy(text.begin(), text.end(), buffer);
  buffer[36] = '\0';
  if (std::any_of(text.begin(), text.end(), [](char c) { return c == '\0'; })) return std::nullopt;
  uuid_t raw;
  if (uuid_parse(buffer, raw) != 0) return std::nullopt;
  Bytes bytes;
  std::copy(std::begin(raw), std::end(raw), bytes.begin());
  return UUID(bytes);
}

std::string UUID::uuidString() const {
  uuid_t raw;
  std::copy(bytes_.begin(), bytes_.end(), raw);
  char buffer[37];
  uuid_unparse_upper(raw, buffer);
  return std::string(buffer, 36);
}

}  // namespace quiv
