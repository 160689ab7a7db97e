#include "agent/AgentLoop.hpp"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "agent/FileDescriptor.hpp"
#include "agent/HeapReuse.hpp"
#include "platform/DistributedNotification.hpp"
#include "quiv/DesktopApplication.hpp"
#include "quiv/FileSystemError.hpp"
#include "quiv/QuivPaths.hpp"

namespace quiv::agent {
namespace {

using Clock = std::chrono::steady_clock;

// Listing the responses directory costs a look at every response of the last ten minutes,
// so it is done on the clock, not for every request.
constexpr auto responseSweepInterval = std::chrono::minutes(1);
constexpr auto recordPruneInterval = std::chrono::hours(1);

// inotify on the requests directory: a request moved into place (what PrivateAtomicFile
// does) or written and closed under its own name.
class RequestsWatch {
 public:
  explicit RequestsWatch(std::filesystem::path directory)
      : directory_(std::move(directory)), inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    rewatch();
  }

  [[nodiscard]] int descriptor() const { return inotify_.get(); }

  // Watches the directory again: after it was removed and made anew, the old watch is gone.
  void rewatch() const {
    if (inotify_) inotify_add_watch(inotify_.get(), directory_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR);
  }

  // Reads what arrived; answers whether a request's name was among it (or events were lost).
  bool drain() const {
    alignas(inotify_event) std::array<char, 8192> buffer;
    bool request = false;
    for (;;) {
      ssize_t count = ::read(inotify_.get(), buffer.data(), buffer.size());
      if (count <= 0) return request;
      for (ssize_t offset = 0; offset < count;) {
        inotify_event event;
        std::memcpy(&event, buffer.data() + offset, sizeof event);
        std::string_view name(buffer.data() + offset + sizeof event, event.len);
        name = name.substr(0, name.find('\0'));
        request = request || (event.mask & IN_Q_OVERFLOW) || requestID(name);
        offset += static_cast<ssize_t>(sizeof event + event.len);
      }
    }
  }

 private:
  std::filesystem::path directory_;
  FileDescriptor inotify_;
};

// The wait is never longer than the rescan interval, so it fits an int.
int pollMilliseconds(Clock::duration wait) {
  return static_cast<int>(std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
}

}  // namespace

const sigset_t& stopSignals() {
  static const sigset_t signals = [] {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, signal);
    return set;
  }();
  return signals;
}

std::string AgentLoop::run(AgentBus& bus, std::chrono::seconds idleTimeout) {
  FileDescriptor signals(signalfd(-1, &stopSignals(), SFD_NONBLOCK | SFD_CLOEXEC));
  RequestsWatch watch(queue_.requestsDirectory());
  if (!bus.listen(platform::notificationSignal(CommandsChangedNotification)) && bus.claim() == AgentBus::Claim::owned)
    log_.write("cannot subscribe to the wake-up signal; watching the requests directory only");

  keepHouse(Clock::now());
  auto lastRequest = Clock::now();
  if (answerWaiting() > 0) lastRequest = Clock::now();
  auto nextRescan = Clock::now() + rescanInterval;
  bool memoryReleased = false;  // since the last request answered

  for (;;) {
    auto now = Clock::now();
    const auto idleUntil = lastRequest + idleTimeout;
    if (now >= idleUntil) return "idle";
    auto wakeAt = std::min(nextRescan, idleUntil);
    if (auto busWait = bus.timeout()) wakeAt = std::min(wakeAt, now + *busWait);

    std::array<pollfd, 3> sources = {{{signals.get(), POLLIN, 0},
                                      {watch.descriptor(), POLLIN, 0},
                                      {bus.descriptor(), bus.events(), 0}}};
    if (poll(sources.data(), sources.size(), pollMilliseconds(wakeAt - now)) < 0 && errno != EINTR)
      return std::string("poll failed: ") + std::strerror(errno);
    if (sources[0].revents & POLLIN) {
      signalfd_siginfo received{};
      ssize_t count = ::read(signals.get(), &received, sizeof received);
      return count == sizeof received ? std::string("signal ") + strsignal(static_cast<int>(received.ssi_signo))
                                      : std::string("signal");
    }
    bool woken = (sources[1].revents & POLLIN) && watch.drain();
    woken = bus.process() || woken;

    now = Clock::now();
    if (now >= nextRescan) {
      woken = true;
      nextRescan = now + rescanInterval;
      watch.rewatch();
      keepHouse(now);
      if (!memoryReleased && now - lastRequest >= rescanInterval) {
        HeapReuse::releaseFreedMemory();
        memoryReleased = true;
      }
    }
    if (woken && answerWaiting() > 0) {
      lastRequest = Clock::now();
      memoryReleased = false;
    }
  }
}

std::size_t AgentLoop::answerWaiting() {
  std::size_t answered = 0;
  std::set<std::string> leftAlone;
  for (const auto& request : queue_.pending()) {
    auto contents = queue_.read(request);
    using Kind = RequestContents::Kind;
    if (contents.kind == Kind::gone) continue;
    if (contents.kind == Kind::notRegular || contents.kind == Kind::unreadable) {
      // Not something quivctl writes: left where it is, and reported once.
      if (!leftAlone_.contains(request.fileName)) {
        std::string why = contents.error ? std::strerror(contents.error) : "not a regular file";
        log_.write("left alone " + request.fileName + ": " + why);
      }
      leftAlone.insert(request.fileName);
      continue;
    }
    auto answer = processor_.respond(request.nameID, contents, PointInTime::now());
    if (answer.problem) log_.write(request.fileName + ": " + *answer.problem);
    if (deliver(request, answer.response)) ++answered;
  }
  leftAlone_ = std::move(leftAlone);
  return answered;
}

bool AgentLoop::deliver(const PendingRequest& request, const std::string& response) {
  try {
    queue_.answer(request, response);
    return true;
  } catch (const FileSystemError&) {
    // The directories may have been removed under the agent: made again for one more try.
  }
  try {
    QuivPaths::prepareDirectories();
    queue_.answer(request, response);
    return true;
  } catch (const QuivError& error) {
    // The request stays; a later scan answers it (from the store's record, if applied).
    log_.write("cannot answer " + request.fileName + ": " + error.errorDescription());
    return false;
  }
}

void AgentLoop::keepHouse(Clock::time_point now) {
  if (!lastSweep_ || now - *lastSweep_ >= responseSweepInterval) {
    queue_.removeStaleResponses(PointInTime::now());
    lastSweep_ = now;
  }
  if (lastPrune_ && now - *lastPrune_ < recordPruneInterval) return;
  lastPrune_ = now;
  try {
    store_.forgetResponsesBefore(PointInTime::now() - recordLifetime);
  } catch (const QuivError& error) {
    log_.write("cannot forget old command records: " + error.errorDescription());
  }
}

}  // namespace quiv::agent
