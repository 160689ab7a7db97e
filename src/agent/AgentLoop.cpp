#include "agent/AgentLoop.hpp"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "agent/FileDescriptor.hpp"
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
      owner_.keepHouse(Clock::now());
      owner_.wake();
    });
    bus_.process();  // what came during the bus calls of start-up; start() answers anyway
    watchBus();
    restartIdleClock();
  }

  void restartIdleClock() {
    if (!idleTimeout_) return;
    idle_ = loop_.once(*idleTimeout_, [this] {
      if (owner_.busy_ && owner_.busy_()) return restartIdleClock();
      loop_.quit("idle");
    });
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

AgentLoop::AgentLoop(const RequestQueue& queue, CommandProcessor& processor, TaskStore& store, const AgentLog& log)
    : queue_(queue), processor_(processor), store_(store), log_(log) {}

AgentLoop::~AgentLoop() = default;

void AgentLoop::start(app::EventLoop& loop, AgentBus& bus, std::optional<std::chrono::seconds> idleTimeout) {
  if (!bus.listen(platform::notificationSignal(CommandsChangedNotification)) && bus.claim() == AgentBus::Claim::owned)
    log_.write("cannot subscribe to the wake-up signal; watching the requests directory only");
  keepHouse(Clock::now());
  watches_ = std::make_unique<Watches>(*this, loop, bus, idleTimeout);
  wake();
}

void AgentLoop::stop() { watches_.reset(); }

void AgentLoop::wake() {
  if (answerWaiting() == 0) return;
  if (watches_) watches_->restartIdleClock();
  if (answered_) answered_();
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
