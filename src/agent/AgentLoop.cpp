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

#include "agent/AgentTexts.hpp"
#include "agent/HeapReuse.hpp"
#include "agent/StoreBackups.hpp"
#include "platform/DistributedNotification.hpp"
#include "platform/File.hpp"
#include "quiv/DesktopApplication.hpp"
#include "quiv/FileSystemError.hpp"
#include "quiv/QuivPaths.hpp"
#include "quiv/QuivStrings.hpp"

namespace quiv::agent {
namespace {

using Clock = std::chrono::steady_clock;

// Listing the command directories costs a look at every response of the last minute, so
// it is done on the clock, not for every request; the log is emptied at the same pace.
constexpr auto sweepInterval = std::chrono::seconds(15);
constexpr auto recordPruneInterval = std::chrono::hours(1);
constexpr auto backupCheckInterval = std::chrono::hours(1);

bool isNoSpace(int error) { return error == ENOSPC || error == EDQUOT; }

// inotify on the requests directory: a request moved into place (what PrivateAtomicFile
// does) or written and closed under its own name.
class RequestsWatch {
 public:
  explicit RequestsWatch(std::filesystem::path directory)
      : directory_(std::move(directory)), inotify_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    rewatch();
  }

  [[nodiscard]] int descriptor() const { return inotify_.descriptor(); }

  // Watches the directory again: after it was removed and made anew, the old watch is gone.
  void rewatch() const {
    if (inotify_)
      inotify_add_watch(inotify_.descriptor(), directory_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_ONLYDIR);
  }

  // Reads what arrived; answers whether a request's name was among it (or events were lost).
  bool drain() const {
    alignas(inotify_event) std::array<char, 8192> buffer;
    bool request = false;
    for (;;) {
      ssize_t count = ::read(inotify_.descriptor(), buffer.data(), buffer.size());
      if (count <= 0) return request;
      for (ssize_t offset = 0; offset < count;) {
        inotify_event event;
        std::memcpy(&event, buffer.data() + offset, sizeof event);
        std::string_view name(buffer.data() + offset + sizeof event, event.len);
        name = name.substr(0, name.find('\0'));
        request = request || (event.mask & IN_Q_OVERFLOW) || CommandFiles::requestID(name);
        offset += static_cast<ssize_t>(sizeof event + event.len);
      }
    }
  }

 private:
  std::filesystem::path directory_;
  platform::File inotify_;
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
  platform::File signals(signalfd(-1, &stopSignals(), SFD_NONBLOCK | SFD_CLOEXEC));
  RequestsWatch watch(queue_.requestsDirectory());
  if (!bus.listen(platform::notificationSignal(CommandsChangedNotification)) && bus.claim() == AgentBus::Claim::owned)
    log_.write("cannot subscribe to the wake-up signal; watching the requests directory only");

  auto lastRequest = Clock::now();
  if (answerWaiting() > 0) lastRequest = Clock::now();
  keepHouse(Clock::now());  // after the first answers: a backup may take a moment
  auto nextRescan = Clock::now() + rescanInterval;
  bool memoryReleased = false;  // since the last request answered

  for (;;) {
    auto now = Clock::now();
    const auto idleUntil = lastRequest + idleTimeout;
    if (now >= idleUntil) return "idle";
    auto wakeAt = std::min(nextRescan, idleUntil);
    if (auto busWait = bus.timeout()) wakeAt = std::min(wakeAt, now + *busWait);

    std::array<pollfd, 3> sources = {
        {{signals.descriptor(), POLLIN, 0}, {watch.descriptor(), POLLIN, 0}, {bus.descriptor(), bus.events(), 0}}};
    if (poll(sources.data(), sources.size(), pollMilliseconds(wakeAt - now)) < 0 && errno != EINTR)
      return std::string("poll failed: ") + std::strerror(errno);
    if (displaced()) return "displaced: the lock file or the task store was removed or replaced";
    if (sources[0].revents & POLLIN) {
      signalfd_siginfo received{};
      ssize_t count = ::read(signals.descriptor(), &received, sizeof received);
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
    if (displaced()) return "displaced: the lock file or the task store was removed or replaced";
  }
}

bool AgentLoop::displaced() const { return !lock_.isAtPath(lockFile_) || keeper_.replaced(); }

std::size_t AgentLoop::answerWaiting() {
  std::size_t answered = 0;
  std::set<std::string> leftAlone;
  keeper_.refresh();
  for (const auto& request : queue_.pending()) {
    if (displaced()) break;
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
    auto answer = respond(request, contents);
    if (answer.problem) log_.write(request.fileName + ": " + *answer.problem);
    if (answer.failure) keeper_.noteFailure(*answer.failure);
    // A change committed to a store that is no longer at the path goes unanswered: the
    // request stays for the agent of the new store.
    if (displaced()) break;
    if (deliver(request, answer)) ++answered;
  }
  leftAlone_ = std::move(leftAlone);
  return answered;
}

Answer AgentLoop::respond(const PendingRequest& request, const RequestContents& contents) {
  TaskStore* store = keeper_.store();
  if (!store) return CommandProcessor::refuse(request.nameID, contents, *keeper_.problem());
  return CommandProcessor(*store, keeper_.changesRefused()).respond(request.nameID, contents, PointInTime::now());
}

bool AgentLoop::deliver(const PendingRequest& request, const Answer& answer) {
  std::string response = answer.response;
  bool shortened = false;
  bool directoriesMade = false;
  for (;;) {
    try {
      queue_.answer(request, response);
      return true;
    } catch (const FileSystemError& error) {
      if (isNoSpace(error.code())) {
        // The reserve makes room for the answer. An answer the store does not keep may
        // give way to a short one that says why; a recorded one is given as it is.
        if (keeper_.releaseReserve()) {
          log_.write("the disk is full; a piece of the reserve is given up for an answer");
          continue;
        }
        if (!answer.recorded && !shortened) {
          shortened = true;
          response = CommandProcessor::refusal(
              answer.id, QuivStrings::format(texts::diskFullNoAnswer, {queue_.responsesDirectory().string()}));
          continue;
        }
      } else if (!directoriesMade) {
        // The directories may have been removed under the agent: made again for one more try.
        directoriesMade = true;
        try {
          QuivPaths::prepareDirectories();
        } catch (const QuivError&) {
        }
        continue;
      }
      // The request stays; a later scan answers it (from the store's record, if applied).
      log_.write("cannot answer " + request.fileName + ": " + error.errorDescription());
      return false;
    }
  }
}

void AgentLoop::keepHouse(Clock::time_point now) {
  if (displaced()) return;  // the files at the paths are another agent's now
  keeper_.refresh();
  TaskStore* store = keeper_.store();
  const bool sweepDue = !lastSweep_ || now - *lastSweep_ >= sweepInterval;
  if (sweepDue) {
    queue_.removeStaleFiles(PointInTime::now());
    lastSweep_ = now;
    if (store) store->checkpointAndTruncate();
  }
  // Neither writes while the disk is full.
  if (!store || keeper_.changesRefused()) return;
  if (!lastPrune_ || now - *lastPrune_ >= recordPruneInterval) {
    lastPrune_ = now;
    try {
      store->forgetResponsesBefore(PointInTime::now() - recordLifetime);
    } catch (const TaskStoreError& error) {
      log_.write("cannot forget old command records: " + error.errorDescription());
      keeper_.noteFailure(error);
      return;
    }
  }
  if (!lastBackupCheck_ || now - *lastBackupCheck_ >= backupCheckInterval) {
    lastBackupCheck_ = now;
    try {
      // Only a failure is logged: the backups speak for themselves.
      StoreBackups::makeIfDue(*store, keeper_.storeFile().parent_path(), PointInTime::now());
    } catch (const QuivError& error) {
      log_.write("cannot back up the task store: " + error.errorDescription());
    }
  }
}

}  // namespace quiv::agent
