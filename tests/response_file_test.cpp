/*
 * Checks what `QuivCLI::readResponseFile` makes of whatever may lie at a response's path: a
 * regular file within the cap gives its bytes, a missing path gives nothing, and the rest throws a
 * CLIError. One table drives the test: a case arranges something at its own path, `outcome` turns
 * the three possible results into one string, and that string is compared. The read follows the
 * arranging at once, so a reader that blocked would hang the test.
 */
#include "cli/ResponseFile.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "ChineseTexts.hpp"
#include "PlatformTestSupport.hpp"
#include "cli/CLIError.hpp"

namespace quiv {
namespace {

namespace fs = std::filesystem;
using ResponseFileTest = ChineseTextsTest;

constexpr std::size_t oneMiB = std::size_t{1} << 20;

// A file of `size` bytes, all 'x'.
void writeFileOfSize(const fs::path& path, std::size_t size) { testing::writeFile(path, std::string(size, 'x')); }

// A Unix socket bound at `path`; the descriptor stays open for the test.
int bindSocket(const fs::path& path) {
  int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Zeroed, so that copying at most one byte less than `sun_path` holds leaves a terminating null
  // even when the path is cut.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  EXPECT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  return descriptor;
}

// What reading gave: the bytes, "absent", or the message of the CLIError.
std::string outcome(const fs::path& path, std::size_t maximumBytes) {
  // An exception other than CLIError passes through and fails the test.
  try {
    auto bytes = QuivCLI::readResponseFile(path, maximumBytes);
    return bytes ? "bytes: " + *bytes : "absent";
  } catch (const CLIError& error) {
    return "error: " + error.message();
  }
}

TEST_F(ResponseFileTest, ReadsRegularFilesUpToTheCapAndRefusesAnythingElseAtOnce) {
  testing::TemporaryDirectory directory;
  const fs::path target = directory.path() / "target.json";
  testing::writeFile(target, R"({"ok": true})");
  // Set by the socket case and closed after the loop, so the socket is still bound while it is
  // read.
  int socket = -1;
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> arrange;
    std::string expected;
  };
  const std::string notRegular = "error: 命令结果不是普通文件。";
  // The cap is inclusive: 1048576 bytes are returned and 1048577 are refused. Links are refused
  // even when their target is a good response or missing, so a dangling link differs from
  // "absent".
  const Case cases[] = {
      {"a response", [](const fs::path& path) { testing::writeFile(path, R"({"id": "好"})"); },
       R"(bytes: {"id": "好"})"},
      {"an empty file", [](const fs::path& path) { testing::writeFile(path, ""); }, "bytes: "},
      {"exactly the cap", [](const fs::path& path) { writeFileOfSize(path, oneMiB); },
       "bytes: " + std::string(oneMiB, 'x')},
      {"one byte over the cap", [](const fs::path& path) { writeFileOfSize(path, oneMiB + 1); },
       "error: 命令结果超过 1 MiB 限制。"},
      {"a sparse file far over the cap",
       [](const fs::path& path) {
         // Growing an empty file to 1 TiB writes no data, yet its reported size is far over the
         // cap.
         testing::writeFile(path, "");
         fs::resize_file(path, std::uintmax_t{1} << 40);
       },
       "error: 命令结果超过 1 MiB 限制。"},
      {"nothing yet", [](const fs::path&) {}, "absent"},
      {"a link to a response", [&](const fs::path& path) { fs::create_symlink(target, path); }, notRegular},
      {"a link to the zero device", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); }, notRegular},
      {"a dangling link", [](const fs::path& path) { fs::create_symlink("missing.json", path); }, notRegular},
      {"a FIFO without a writer", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
       notRegular},
      {"a directory", [](const fs::path& path) { fs::create_directory(path); }, notRegular},
      {"a socket", [&](const fs::path& path) { socket = bindSocket(path); }, notRegular},
  };
  // Opening a FIFO or a device must not wait for a writer, nor reading a device for an end.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name makes the path unique, so nothing left by an earlier case is in the way.
    const fs::path path = directory.path() / (std::string(c.name) + ".json");
    c.arrange(path);
    EXPECT_EQ(outcome(path, oneMiB), c.expected);
  }
  // Names a device directly rather than through a link; reading it would give an immediate end,
  // which must not pass for an empty response.
  EXPECT_EQ(outcome("/dev/null", oneMiB), notRegular);
  if (socket >= 0) ::close(socket);
}

}  // namespace
}  // namespace quiv
