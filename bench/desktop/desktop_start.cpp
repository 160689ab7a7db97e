// desktop_start: how soon the desktop face shows its orb, and what it costs while idle.
// Run it under a private X server:
//   tests/desktop/with_xvfb.sh build/gcc/bin/desktop_start [RUNS] [IDLE_SECONDS]
//
// Each of RUNS starts (default 20) launches the real Quiv in a fresh home and times the
// span from the spawn to the X server mapping its window (MapNotify on the root window),
// then stops it. The goal: the orb shown within 300 ms. Then one Quiv is left running
// for IDLE_SECONDS (default 60) and its CPU time (utime + stime from /proc, every thread)
// and its event loop's wake-ups (the main thread's context switches) over that span are
// reported: close to zero, no busy polling.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const fs::path quiv = QUIV_BINARY_DIR "/bin/Quiv.app/Contents/MacOS/Quiv";

struct Started {
  pid_t pid = -1;
  fs::path home;
};

Started start(const std::string& display, int index) {
  Started started;
  started.home = fs::temp_directory_path() / ("quiv-desktop-bench-" + std::to_string(getpid()) + "-" + std::to_string(index));
  fs::remove_all(started.home);
  fs::create_directories(started.home / "runtime");
  fs::permissions(started.home / "runtime", fs::perms::owner_all);
  std::vector<std::string> environment = {"HOME=" + started.home.string(), "DISPLAY=" + display,
                                          "XDG_RUNTIME_DIR=" + (started.home / "runtime").string(),
                                          "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = quiv.string();
  char* argv[] = {program.data(), nullptr};
  if (posix_spawn(&started.pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) started.pid = -1;
  return started;
}

void stop(Started& started) {
  if (started.pid > 0) {
    kill(started.pid, SIGTERM);
    waitpid(started.pid, nullptr, 0);
  }
  fs::remove_all(started.home);
}

// Waits for the next window the server maps; false after `limit`.
bool waitForMap(xcb_connection_t* connection, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
      std::free(event);
      if (mapped) return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

struct Usage {
  double cpuSeconds = 0;
  long switches = 0;
};

Usage usage(pid_t pid) {
  Usage result;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; fields >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  result.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
  // The main thread's switches, where the event loop waits (Qt's own threads come and go,
  // taking their counts with them).
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("voluntary_ctxt_switches:") || line.starts_with("nonvoluntary_ctxt_switches:"))
      result.switches += std::stol(line.substr(line.find(':') + 1));
  if (std::getenv("QUIV_BENCH_VERBOSE"))
    std::fprintf(stderr, "pid %d: %.2f s CPU, %ld switches\n", pid, result.cpuSeconds, result.switches);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  const int idleSeconds = argc > 2 ? std::atoi(argv[2]) : 60;
  const char* display = std::getenv("QUIV_TEST_DISPLAY");
  if (!display) display = std::getenv("DISPLAY");
  if (!display || runs < 1 || idleSeconds < 1) {
    std::fputs("usage: desktop_start [RUNS] [IDLE_SECONDS], with an X server in QUIV_TEST_DISPLAY or DISPLAY\n", stderr);
    return 1;
  }
  xcb_connection_t* connection = xcb_connect(display, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "desktop_start: cannot connect to %s\n", display);
    return 1;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection);

  std::vector<double> shown;
  for (int i = 0; i < runs; ++i) {
    const auto began = Clock::now();
    auto started = start(display, i);
    const bool mapped = waitForMap(connection, std::chrono::seconds(10));
    const double milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    stop(started);
    if (!mapped) {
      std::fprintf(stderr, "desktop_start: run %d showed no window within 10 s\n", i + 1);
      return 1;
    }
    shown.push_back(milliseconds);
  }
  std::sort(shown.begin(), shown.end());
  auto at = [&](double fraction) { return shown[static_cast<std::size_t>(fraction * static_cast<double>(shown.size() - 1))]; };
  std::printf("orb shown after start (%d runs): median %.1f ms, p90 %.1f ms, max %.1f ms (goal: 300 ms) %s\n", runs,
              at(0.5), at(0.9), shown.back(), shown.back() <= 300 ? "met" : "MISSED");

  auto idle = start(display, runs);
  if (!waitForMap(connection, std::chrono::seconds(10))) return 1;
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the start-up
  const auto before = usage(idle.pid);
  std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
  const auto after = usage(idle.pid);
  stop(idle);
  const double cpu = after.cpuSeconds - before.cpuSeconds;
  std::printf("idle for %d s: %.2f s of CPU (%.3f %%), %ld wake-ups of the event loop (%.1f per second)\n", idleSeconds, cpu,
              100.0 * cpu / idleSeconds, after.switches - before.switches,
              static_cast<double>(after.switches - before.switches) / idleSeconds);
  xcb_disconnect(connection);
  return 0;
}
