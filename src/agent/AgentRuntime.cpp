#include "agent/AgentRuntime.hpp"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "agent/AgentFiles.hpp"
#include "agent/DiskReserve.hpp"
#include "agent/HeapReuse.hpp"
#include "platform/FileLock.hpp"
#include "quiv/BuildSettings.hpp"
#include "quiv/DesktopApplication.hpp"
#include "quiv/QuivPaths.hpp"

namespace quiv::agent {
namespace {

// A dying agent keeps its lock until the kernel has wholly ended it, a moment after a
// SIGKILL; an agent started in that moment waits for it.
constexpr auto lockPatience = std::chrono::milliseconds(1000);
// An agent that has lost its store to a new data directory leaves at its next wake, at
// the latest a rescan interval later; the new agent waits that long for the bus name.
constexpr auto busNamePatience = AgentLoop::rescanInterval + std::chrono::seconds(2);
constexpr auto busNameRetryInterval = std::chrono::milliseconds(100);

// Claims the bus name, waiting while another process owns it; nothing when it still does.
std::unique_ptr<AgentBus> claimBusName() {
  const auto giveUpAt = std::chrono::steady_clock::now() + busNamePatience;
  for (;;) {
    auto bus = std::make_unique<AgentBus>(DesktopBundleIdentifier);
    if (bus->claim() != AgentBus::Claim::taken) return bus;
    if (std::chrono::steady_clock::now() >= giveUpAt) return nullptr;
    bus.reset();
    std::this_thread::sleep_for(busNameRetryInterval);
  }
}

// The lock, asking its holder to hand over and waiting for it to go. The holder is the
// process the kernel names for the lock, signalled once; a new holder (an agent that
// started meanwhile) is signalled too.
std::optional<InstanceLock> acquireTakingOver(const std::filesystem::path& file, const AgentLog& log) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + AgentRuntime::handoverTimeout;
  std::optional<pid_t> signalled;
  for (;;) {
    if (auto lock = InstanceLock::acquire(file)) return lock;
    auto owner = platform::exclusiveLockHolder(file);
    if (owner && owner != signalled && *owner != getpid()) {
      log.write("asking agent " + std::to_string(*owner) + " to hand over");
      kill(*owner, SIGUSR1);
      signalled = owner;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

const sigset_t& AgentRuntime::handledSignals() {
  static const sigset_t signals = [] {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) sigaddset(&set, signal);
    return set;
  }();
  return signals;
}

std::unique_ptr<AgentRuntime> AgentRuntime::start(app::EventLoop& loop, const AgentLog& log, const Options& options) {
  auto lock = options.takeOver ? acquireTakingOver(AgentFiles::lockFile(), log)
                               : InstanceLock::acquire(AgentFiles::lockFile(), lockPatience);
  if (!lock) {
    if (options.takeOver) log.write("the running agent did not hand over; leaving");
    return nullptr;
  }
  auto bus = claimBusName();
  if (!bus) {
    log.write("the bus name " + DesktopBundleIdentifier + " belongs to another process; leaving");
    return nullptr;
  }
  HeapReuse::keepFreedMemory();
  std::unique_ptr<AgentRuntime> runtime(new AgentRuntime(loop, log, std::move(*lock), std::move(bus)));
  log.write(std::string("started, version ") + std::string(build::version) +
            (runtime->bus_->claim() == AgentBus::Claim::owned ? ", on the session bus" : ", without a session bus"));
  runtime->commands_.start(loop, *runtime->bus_, options.idleTimeout);
  return runtime;
}

AgentRuntime::AgentRuntime(app::EventLoop& loop, const AgentLog& log, InstanceLock lock, std::unique_ptr<AgentBus> bus)
    : loop_(loop),
      log_(log),
      lock_(std::move(lock)),
      bus_(std::move(bus)),
      keeper_(AgentFiles::storeFile(), DiskReserve(AgentFiles::reserveFile(), DiskReserve::defaultBytes), log_),
      queue_(QuivPaths::requestsDirectory(), QuivPaths::responsesDirectory()),
      commands_(queue_, keeper_, *lock_, AgentFiles::lockFile(), log_),
      signals_(signalfd(-1, &handledSignals(), SFD_NONBLOCK | SFD_CLOEXEC)) {
  if (!signals_) return;
  signalSource_ = loop_.watchReadable(signals_.get(), [this] {
    signalfd_siginfo received{};
    if (::read(signals_.get(), &received, sizeof received) != sizeof received) return;
    const int number = static_cast<int>(received.ssi_signo);
    loop_.quit(number == SIGUSR1 ? std::string(handoverReason) : std::string("signal ") + strsignal(number));
  });
}

AgentRuntime::~AgentRuntime() {
  if (!left_) leave("ended");
}

void AgentRuntime::leave(const std::string& reason) {
  if (left_) return;
  left_ = true;
  signalSource_.reset();
  commands_.stop();
  const bool handingOver = reason == handoverReason;
  const bool displaced = commands_.displaced();
  if (handingOver && !displaced) commands_.answerWaiting();
  bus_->close();
  lock_->release();  // kept as an object: commands_ refers to it
  if (!handingOver && !displaced) commands_.answerWaiting();
  log_.write("stopped: " + reason);
}

}  // namespace quiv::agent
