#include "quiv/DesktopApplication.hpp"

#include <string_view>

#include "platform/DistributedNotification.hpp"

namespace quiv {
namespace {

// Dot-separated labels of ASCII letters, digits and '_', none empty and none starting
// with a digit: then the prefix is valid inside D-Bus bus names, interfaces and paths.
consteval bool isBusNamePrefix(std::string_view prefix) {
  bool labelStart = true;
  for (char c : prefix) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    bool digit = c >= '0' && c <= '9';
    if (c == '.' && labelStart) return false;
    if (c != '.' && !letter && !digit) return false;
    if (digit && labelStart) return false;
    labelStart = c == '.';
  }
  return !labelStart;
}

static_assert(isBusNamePrefix(build::productPrefix),
              "QUIV_PRODUCT_PREFIX must be dot-separated labels of letters, digits and '_', "
              "none empty and none starting with a digit");

}  // namespace

void postCommandsChangedNotification() { platform::postDistributedNotification(CommandsChangedNotification); }

}  // namespace quiv
