#include "agent/AgentRuntime.hpp"

#include <sys/signalfd.h>
#include <unistd.h>

#include <cstring>
#include <thread>

#include "agent/AgentFiles.hpp"
#include "quiv/BuildSettings.hpp"
#include "quiv/DesktopApplication.hpp"
#include "quiv/QuivPaths.hpp"

namespace quiv::agent {
namespace {

// The lock, asking its holder to hand over and waiting for it to go. The holder is
// signalled once; a new holder (an agent that started meanwhile) is signalled too.
std::optional<InstanceLock> acquireTakingOver(const std::filesystem::path& file, const AgentLog& log) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + AgentRuntime::handoverTimeout;
  std::optional<pid_t> signalled;
  for (;;) {
    if (auto lock = InstanceLock::acquire(file)) return lock;
    auto owner = InstanceLock::recordedOwner(file);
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
                               : InstanceLock::acquire(AgentFiles::lockFile());
  if (!lock) {
    if (options.takeOver) log.write("the running agent did not hand over; leaving");
    return nullptr;
  }
  auto bus = std::make_unique<AgentBus>(DesktopBundleIdentifier);
  if (bus->claim() == AgentBus::Claim::taken) {
    log.write("the bus name " + DesktopBundleIdentifier + " belongs to another process; leaving");
    return nullptr;
  }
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
      store_(AgentFiles::storeFile()),
      queue_(QuivPaths::requestsDirectory(), QuivPaths::responsesDirectory()),
      processor_(store_),
      commands_(queue_, processor_, store_, log_),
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
  if (handingOver) commands_.answerWaiting();
  bus_->close();
  lock_.reset();
  if (!handingOver) commands_.answerWaiting();
  log_.write("stopped: " + reason);
}

}  // namespace quiv::agent
