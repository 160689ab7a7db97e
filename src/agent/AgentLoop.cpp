#include "agent/AgentLoop.hpp"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "agent/FileDescriptor.hpp"
#include "agent/HeapReuse.hpp"
#include "agent/StoreBackups.hpp"
#include "platform/DistributedNotification.hpp"
#include "quiv/DesktopApplication.hpp"
#include "quiv/FileSystemError.hpp"
#include "quiv/QuivPaths.hpp"
#include "quiv/QuivStrings.hpp"
#include "quiv/TextCatalog.hpp"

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

std::chrono::milliseconds milliseconds(Clock::duration duration) {
  return std::chrono::ceil<std::chrono::milliseconds>(duration);
}

}  // namespace

// The sources the loop watches while it runs, and the idle clock.
class AgentLoop::Watches {
 public:
  Watches(AgentLoop& owner, app::EventLoop& loop, AgentBus& bus, std::optional<std::chrono::seconds> idleTimeout)
      : owner_(owner), loop_(loop), bus_(bus), idleTimeout_(idleTimeout),
        requests_(owner.queue_.requestsDirectory()) {
    if (requests_.descriptor() >= 0)
      requestsSource_ = loop_.watchReadable(requests_.descriptor(), [this] {
        if (requests_.drain()) owner_.wake();
      });
    rescan_ = loop_.repeat(rescanInterval, [this] {
      requests_.rewatch();
      owner_.rescan();
    });
    bus_.process();  // what came during the bus calls of start-up; start() answers anyway
    watchBus();
    restartIdleClock();
  }

  [[nodiscard]] app::EventLoop& loop() const { return loop_; }

  void restartIdleClock() {
    if (!idleTimeout_) return;
    idle_ = loop_.once(*idleTimeout_, [this] { loop_.quit("idle"); });
  }

 private:
  // The bus connection: readable always; writable and its own deadline when sd-bus asks.
  // Checked again after every round of processing, which is what changes them.
  void watchBus() {
    const int descriptor = bus_.descriptor();
    if (descriptor < 0) {
      busReadable_.reset();
      busWritable_.reset();
      busDeadline_.reset();
      return;
    }
    if (!busReadable_) busReadable_ = loop_.watchReadable(descriptor, [this] { processBus(); });
    if (!(bus_.events() & POLLOUT)) busWritable_.reset();
    else if (!busWritable_) busWritable_ = loop_.watchWritable(descriptor, [this] { processBus(); });
    busDeadline_.reset();
    if (auto wait = bus_.timeout()) busDeadline_ = loop_.once(milliseconds(*wait), [this] { processBus(); });
  }

  void processBus() {
    bool signalled = bus_.process();
    watchBus();
    if (signalled) owner_.wake();
  }

  AgentLoop& owner_;
  app::EventLoop& loop_;
  AgentBus& bus_;
  std::optional<std::chrono::seconds> idleTimeout_;
  RequestsWatch requests_;
  app::EventLoop::SourceHandle requestsSource_, rescan_, idle_;
  app::EventLoop::SourceHandle busReadable_, busWritable_, busDeadline_;
};

AgentLoop::AgentLoop(const RequestQueue& queue, StoreKeeper& keeper, const InstanceLock& lock,
                     std::filesystem::path lockFile, const AgentLog& log)
    : queue_(queue), keeper_(keeper), lock_(lock), lockFile_(std::move(lockFile)), log_(log) {}

AgentLoop::~AgentLoop() = default;

void AgentLoop::start(app::EventLoop& loop, AgentBus& bus, std::optional<std::chrono::seconds> idleTimeout) {
  if (!bus.listen(platform::notificationSignal(CommandsChangedNotification)) && bus.claim() == AgentBus::Claim::owned)
    log_.write("cannot subscribe to the wake-up signal; watching the requests directory only");
  watches_ = std::make_unique<Watches>(*this, loop, bus, idleTimeout);
  wake();
  keepHouse(Clock::now());  // after the first answers: a backup may take a moment
}

void AgentLoop::stop() { watches_.reset(); }

void AgentLoop::wake() {
  const bool answered = answerWaiting() > 0;
  if (answered) {
    lastRequest_ = Clock::now();
    memoryReleased_ = false;
    if (watches_) watches_->restartIdleClock();
  }
  if (displaced()) {
    if (watches_) watches_->loop().quit(displacedReason);
    return;
  }
  if (answered && answered_) answered_();
}

void AgentLoop::rescan() {
  const auto now = Clock::now();
  keepHouse(now);
  if (!memoryReleased_ && now - lastRequest_ >= rescanInterval) {
    HeapReuse::releaseFreedMemory();
    memoryReleased_ = true;
  }
  wake();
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
