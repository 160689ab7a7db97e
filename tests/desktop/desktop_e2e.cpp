// End to end under a real X server (tests/desktop/with_xvfb.sh): the real Quiv, started by
// quivctl's launcher, opens its desktop face; a task that quivctl adds shows in the window;
// a click on the orb expands it; the global shortcut collapses and opens it. The screenshots
// of the orb and of the expanded panel land in the build tree (tests/desktop/screenshots/)
// and must not be blank.
#include <gtest/gtest.h>
#include <sys/inotify.h>

#include <cstring>
#include <map>

#include <QColor>
#include <QImage>
#include <chrono>
#include <set>
#include <thread>

#include "AgentTestSupport.hpp"

namespace quiv {
namespace {

using testing::AgentSandbox;
using testing::ChildProcess;
using testing::ProcessResult;

}  // namespace

namespace testing {

// Counts, per file name, the files moved into a directory (what an atomic write does).
class FileDescriptorWatch {
 public:
  explicit FileDescriptorWatch(const std::filesystem::path& directory)
      : inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    std::filesystem::create_directories(directory);
    inotify_add_watch(inotify_, directory.c_str(), IN_MOVED_TO);
  }
  ~FileDescriptorWatch() { close(inotify_); }

  std::map<std::string, int> movedIn() {
    alignas(inotify_event) char buffer[65536];
    for (ssize_t count; (count = read(inotify_, buffer, sizeof buffer)) > 0;) {
      for (ssize_t offset = 0; offset < count;) {
        inotify_event event;
        std::memcpy(&event, buffer + offset, sizeof event);
        std::string name(buffer + offset + sizeof event, strnlen(buffer + offset + sizeof event, event.len));
        ++moved_[name];
        offset += static_cast<ssize_t>(sizeof event + event.len);
      }
    }
    return moved_;
  }

 private:
  int inotify_;
  std::map<std::string, int> moved_;
};

}  // namespace testing

namespace {

const std::filesystem::path screenshots = QUIV_BINARY_DIR "/tests/desktop/screenshots";

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class DesktopEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::testDisplay()) GTEST_SKIP() << "no X server: run under tests/desktop/with_xvfb.sh";
    std::filesystem::create_directories(screenshots);
  }

  ProcessResult run(const std::string& program, const std::vector<std::string>& arguments) {
    return ChildProcess(program, arguments, sandbox_.environment()).finish();
  }

  // The window that process `pid` shows, with its title.
  std::string window(pid_t pid) {
    std::string found;
    eventually([&] {
      auto search = run("/usr/bin/xdotool", {"search", "--onlyvisible", "--pid", std::to_string(pid)});
      found = search.out.substr(0, search.out.find('\n'));
      return !found.empty();
    });
    return found;
  }

  Geometry geometry(const std::string& window) {
    auto shell = run("/usr/bin/xdotool", {"getwindowgeometry", "--shell", window}).out;
    Geometry g;
    std::sscanf(shell.c_str(), "WINDOW=%*d\nX=%d\nY=%d\nWIDTH=%d\nHEIGHT=%d", &g.x, &g.y, &g.width, &g.height);
    return g;
  }

  Geometry waitForSize(const std::string& window, int width, int height) {
    Geometry g;
    eventually([&] {
      g = geometry(window);
      return g.width == width && g.height == height;
    });
    return g;
  }

  // The screen's rectangle of `g` as a PNG in the build tree; answers it as an image.
  QImage screenshot(const Geometry& g, const std::string& name) {
    const auto file = screenshots / name;
    std::filesystem::remove(file);
    auto shot = run(testing::binaryDirectory / "quiv_screenshot",
                    {file.string(), std::to_string(g.x), std::to_string(g.y), std::to_string(g.width),
                     std::to_string(g.height)});
    EXPECT_EQ(shot.exitCode, 0) << shot.err;
    return QImage(QString::fromStdString(file.string()));
  }

  // Waits up to 15 s for the condition; a test that needs it asserts with ASSERT_NO_FATAL_FAILURE.
  static void eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= deadline) FAIL() << "the condition did not come true";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  AgentSandbox sandbox_;
};

// The program that process `pid` runs.
std::filesystem::path executableOf(pid_t pid) {
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe");
}

// A picture with something drawn on it: many colours, not one flat fill.
std::size_t colours(const QImage& image) {
  std::set<QRgb> seen;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) seen.insert(image.pixel(x, y));
  return seen.size();
}

// The badge's red on the orb.
bool hasBadge(const QImage& orb) {
  for (int y = 0; y < orb.height() / 2; ++y)
    for (int x = orb.width() / 2; x < orb.width(); ++x) {
      const QColor c = orb.pixelColor(x, y);
      if (c.red() > 180 && c.green() < 120 && c.blue() < 110) return true;
    }
  return false;
}

// How many pixels differ between two pictures of one size.
int differingPixels(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

TEST_F(DesktopEndToEndTest, TheOrbTheTasksAndThePanel) {
  // quivctl starts Quiv through its launcher; with a display it becomes the desktop face.
  const auto dueSoon = [] {
    auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    return std::string(text);
  };
  auto added = sandbox_.quivctl({"add", "买菜", "--due", dueSoon()});
  ASSERT_EQ(added.exitCode, 0) << added.err;
  auto pid = sandbox_.runningAgent();
  ASSERT_TRUE(pid);
  EXPECT_EQ(executableOf(*pid),
            std::filesystem::canonical(testing::desktopProgram));

  const auto orbWindow = window(*pid);
  ASSERT_FALSE(orbWindow.empty());
  EXPECT_EQ(run("/usr/bin/xdotool", {"getwindowname", orbWindow}).out, "朴屿\n");
  Geometry orb;
  ASSERT_NO_FATAL_FAILURE(orb = waitForSize(orbWindow, 56, 56));
  // The task due now counts for today: the orb wears its badge.
  QImage orbShot;
  ASSERT_NO_FATAL_FAILURE(eventually([&] {
    orbShot = screenshot(orb, "orb.png");
    return hasBadge(orbShot);
  }));
  EXPECT_GT(colours(orbShot), 20u);

  // A click on the orb opens the panel, showing the task.
  run("/usr/bin/xdotool", {"mousemove", "--sync", std::to_string(orb.x + 28), std::to_string(orb.y + 28)});
  run("/usr/bin/xdotool", {"click", "1"});
  Geometry panel;
  ASSERT_NO_FATAL_FAILURE(panel = waitForSize(orbWindow, 380, 540));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the first paint of the panel
  const QImage before = screenshot(panel, "panel-before-second-add.png");
  EXPECT_GT(colours(before), 20u);

  // A second task from quivctl shows in the open panel: its list changes.
  ASSERT_EQ(sandbox_.quivctl({"add", "写周报", "--due", dueSoon()}).exitCode, 0);
  QImage after;
  ASSERT_NO_FATAL_FAILURE(eventually([&] {
    after = screenshot(panel, "panel.png");
    return differingPixels(before, after) > 200;
  }));
  EXPECT_GT(colours(after), 20u);

  // Ctrl+Alt+Q: an open orb collapses, and opens again.
  run("/usr/bin/xdotool", {"key", "ctrl+alt+q"});
  ASSERT_NO_FATAL_FAILURE(waitForSize(orbWindow, 56, 56));
  run("/usr/bin/xdotool", {"key", "ctrl+alt+q"});
  ASSERT_NO_FATAL_FAILURE(waitForSize(orbWindow, 380, 540));

  sandbox_.stopAgent();
  auto log = testing::readFile(sandbox_.support() / "Agent.log");
  EXPECT_NE(log.find("stopped: signal"), std::string::npos) << log;
}

// A DISPLAY that names a server nobody runs (a TCP display on this machine's loopback,
// where no X server listens): Quiv opens the desktop face, which cannot open the display
// and hands over to the headless face in the same process. quivctl is answered either way.
TEST(DesktopFaceWithoutAServerTest, BecomesTheHeadlessFace) {
  AgentSandbox sandbox;
  auto environment = sandbox.environment();
  std::erase_if(environment, [](const std::string& entry) { return entry.starts_with("DISPLAY="); });
  environment.push_back("DISPLAY=127.0.0.1:97");
  auto added = ChildProcess(testing::quivctlProgram, {"add", "没有显示器"}, environment).finish();
  ASSERT_EQ(added.exitCode, 0) << added.err;
  const auto pid = sandbox.runningAgent();
  ASSERT_TRUE(pid);
  EXPECT_EQ(executableOf(*pid),
            std::filesystem::canonical(testing::agentProgram));
  const auto log = testing::readFile(sandbox.support() / "Agent.log");
  EXPECT_NE(log.find("[" + std::to_string(*pid) + "] no display could be opened; running headless"), std::string::npos)
      << log;
  EXPECT_EQ(testing::readFile(sandbox.support() / "Desktop.lock"), "");  // let go before the hand-over
}

// A window started while a headless agent runs (from the application list: quivctl
// starts nothing while an agent holds the lock) takes over from it without losing a
// request or answering one twice: twenty quivctl runs land during the hand-over, each
// response file appears exactly once (inotify counts every move into the responses
// directory), and every task is stored once.
TEST_F(DesktopEndToEndTest, TheDesktopFaceTakesOverFromAHeadlessAgent) {
  auto headless = sandbox_.environment();
  std::erase_if(headless, [](const std::string& entry) { return entry.starts_with("DISPLAY="); });
  auto first = ChildProcess(testing::quivctlProgram, {"add", "无头时添加"}, headless).finish();
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const auto headlessPid = sandbox_.runningAgent();
  ASSERT_TRUE(headlessPid);
  ASSERT_EQ(executableOf(*headlessPid),
            std::filesystem::canonical(testing::agentProgram));

  testing::FileDescriptorWatch responses(sandbox_.responses());
  ChildProcess window(testing::agentProgram, {}, sandbox_.environment());
  // Stops the window before `window` waits for its end, also when an assertion returns early.
  struct StopAgentsFirst {
    AgentSandbox& sandbox;
    ~StopAgentsFirst() { sandbox.stopEveryAgent(); }
  } stopAgentsFirst{sandbox_};
  std::vector<std::unique_ptr<ChildProcess>> runs;
  for (int i = 0; i < 20; ++i)
    runs.push_back(std::make_unique<ChildProcess>(testing::quivctlProgram,
                                                  std::vector<std::string>{"add", "任务 " + std::to_string(i)},
                                                  sandbox_.environment()));
  std::set<std::string> ids;
  for (auto& run : runs) {
    auto result = run->finish();
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ids.insert(result.out.substr(result.out.find("\"id\" : \"") + 8, 36));
  }
  EXPECT_EQ(ids.size(), 20u);

  // The window now holds the lock; the headless agent said why it left.
  std::optional<pid_t> desktopPid;
  ASSERT_NO_FATAL_FAILURE(eventually([&] {
    desktopPid = sandbox_.runningAgent();
    return desktopPid && executableOf(*desktopPid) ==
                             std::filesystem::canonical(testing::desktopProgram);
  }));
  const auto log = testing::readFile(sandbox_.support() / "Agent.log");
  EXPECT_NE(log.find("[" + std::to_string(*headlessPid) + "] stopped: handed over to the desktop face"),
            std::string::npos) << log;

  for (const auto& [name, moves] : responses.movedIn()) {
    if (!name.ends_with(".json") || name.starts_with(".")) continue;
    EXPECT_EQ(moves, 1) << name << " was answered " << moves << " times";
  }
  auto listed = sandbox_.quivctl({"list"});
  ASSERT_EQ(listed.exitCode, 0);
  EXPECT_NE(listed.out.find("无头时添加"), std::string::npos);
  for (int i = 0; i < 20; ++i) {
    const std::string title = "\"title\" : \"任务 " + std::to_string(i) + "\"";
    auto at = listed.out.find(title);
    EXPECT_NE(at, std::string::npos) << title;
    EXPECT_EQ(listed.out.find(title, at + 1), std::string::npos) << title << " stored twice";
  }
  sandbox_.stopAgent();
  EXPECT_EQ(window.finish().exitCode, 0);  // the desktop face, stopped, leaves with 0
}

}  // namespace
}  // namespace quiv
