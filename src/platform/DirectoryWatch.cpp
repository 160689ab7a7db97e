#include "platform/DirectoryWatch.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <thread>

namespace quiv::platform {
namespace {

// Takes every pending watch signal without waiting.
void drain(const sigset_t& signals) {
  timespec zero{};
  while (sigtimedwait(&signals, nullptr, &zero) > 0) {
  }
}

}  // namespace

// dnotify rather than inotify: tearing down an inotify watch makes close() (or the
// process's exit) wait for the kernel to retire it, 10 to 20 ms at times, longer than a
// whole round trip of quivctl; a dnotify descriptor closes at once. Its events arrive as a
// queued real-time signal; SIGIO stands in when that queue overflows.
DirectoryWatch::DirectoryWatch(const std::filesystem::path& directory) {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGRTMIN);
  sigaddset(&signals_, SIGIO);
  if (pthread_sigmask(SIG_BLOCK, &signals_, &previousMask_) != 0) return;
  signalsBlocked_ = true;
  directory_ = File::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (!directory_) return;
  if (fcntl(directory_.descriptor(), F_SETSIG, SIGRTMIN) < 0 ||
      fcntl(directory_.descriptor(), F_NOTIFY, DN_CREATE | DN_RENAME | DN_MODIFY | DN_MULTISHOT) < 0) {
    directory_.close();
  }
}

DirectoryWatch::~DirectoryWatch() {
  directory_.close();  // before the mask goes back: no signal of the watch may follow
  if (!signalsBlocked_) return;
  drain(signals_);  // nothing left over to be delivered once the mask is restored
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

void DirectoryWatch::wait(std::chrono::nanoseconds timeout) {
  if (timeout <= std::chrono::nanoseconds::zero()) return;
  if (!directory_) {
    std::this_thread::sleep_for(timeout);
    return;
  }
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::nanoseconds::zero()) return;
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left);
    timespec wait{static_cast<std::time_t>(seconds.count()), static_cast<long>((left - seconds).count())};
    if (sigtimedwait(&signals_, nullptr, &wait) > 0) break;
    if (errno == EINTR) continue;
    if (errno != EAGAIN) std::this_thread::sleep_for(left);  // the watch broke: plain polling
    return;
  }
  drain(signals_);  // which file it was does not matter: the caller looks again
}

}  // namespace quiv::platform
