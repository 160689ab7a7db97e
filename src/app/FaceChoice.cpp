#include "app/FaceChoice.hpp"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/ExecutablePath.hpp"

namespace quiv::app {
namespace {

std::optional<std::string_view> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string_view(value);
}

bool accepts(const std::filesystem::path& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = socketPath.native();
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) return false;
  bool connected = ::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(descriptor);
  return connected;
}

bool waylandAnswers() {
  auto display = environment("WAYLAND_DISPLAY");
  if (!display) return false;
  std::filesystem::path socketPath(*display);
  if (socketPath.is_relative()) {
    auto runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime) return false;
    socketPath = std::filesystem::path(*runtime) / socketPath;
  }
  return accepts(socketPath);
}

// DISPLAY is [host]:number[.screen]; an empty host or "unix" means the local socket.
bool x11Answers() {
  auto display = environment("DISPLAY");
  if (!display) return false;
  auto colon = display->rfind(':');
  if (colon == std::string_view::npos) return false;
  auto host = display->substr(0, colon);
  auto number = display->substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (number.empty()) return false;
  if (!host.empty() && host != "unix" && host != "unix/") return true;
  std::string socketName = "X";
  socketName.append(number);
  return accepts(std::filesystem::path("/tmp/.X11-unix") / socketName);
}

}  // namespace

std::filesystem::path desktopProgram() {
  auto executable = platform::executablePath();
  if (!executable) return {};
  return executable->parent_path() / "QuivDesktop";
}

bool displayAvailable() { return waylandAnswers() || x11Answers(); }

Face chooseFace(bool headlessRequested, const std::filesystem::path& desktop) {
  if (headlessRequested || desktop.empty()) return Face::headless;
  if (::access(desktop.c_str(), X_OK) != 0) return Face::headless;
  return displayAvailable() ? Face::desktop : Face::headless;
}

}  // namespace quiv::app
