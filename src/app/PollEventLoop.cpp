#include "app/PollEventLoop.hpp"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

namespace quiv::app {

class PollEventLoop::Registration final : public EventLoop::Source {
 public:
  Registration(PollEventLoop& loop, std::uint64_t id) : loop_(loop), id_(id) {}
  ~Registration() override { loop_.remove(id_); }

 private:
  PollEventLoop& loop_;
  std::uint64_t id_;
};

EventLoop::SourceHandle PollEventLoop::add(Entry entry) {
  const std::uint64_t id = nextID_++;
  entries_.emplace(id, std::move(entry));
  return std::make_unique<Registration>(*this, id);
}

EventLoop::SourceHandle PollEventLoop::watchReadable(int descriptor, Callback ready) {
  return add({.descriptor = descriptor, .events = POLLIN, .callback = std::move(ready)});
}

EventLoop::SourceHandle PollEventLoop::watchWritable(int descriptor, Callback ready) {
  return add({.descriptor = descriptor, .events = POLLOUT, .callback = std::move(ready)});
}

EventLoop::SourceHandle PollEventLoop::repeat(std::chrono::milliseconds interval, Callback tick) {
  interval = std::max(interval, std::chrono::milliseconds(1));
  return add({.due = Clock::now() + interval, .interval = interval, .callback = std::move(tick)});
}

EventLoop::SourceHandle PollEventLoop::once(std::chrono::milliseconds delay, Callback fire) {
  return add({.due = Clock::now() + delay, .callback = std::move(fire)});
}

void PollEventLoop::quit(std::string reason) {
  if (!quitReason_) quitReason_ = std::move(reason);
}

// The callback is copied out first: it may remove its own entry (or others) while it runs.
void PollEventLoop::runCallback(std::uint64_t id) {
  auto found = entries_.find(id);
  if (found == entries_.end()) return;
  Callback callback = found->second.callback;
  callback();
}

std::string PollEventLoop::run() {
  std::vector<pollfd> descriptors;
  std::vector<std::uint64_t> ids;
  while (!quitReason_) {
    descriptors.clear();
    ids.clear();
    std::optional<Clock::time_point> nearest;
    for (const auto& [id, entry] : entries_) {
      if (entry.descriptor >= 0) {
        descriptors.push_back({entry.descriptor, entry.events, 0});
        ids.push_back(id);
      } else if (!nearest || entry.due < *nearest) {
        nearest = entry.due;
      }
    }
    int timeout = -1;
    if (nearest) {
      auto wait = std::chrono::ceil<std::chrono::milliseconds>(*nearest - Clock::now()).count();
      timeout = static_cast<int>(std::clamp<decltype(wait)>(wait, 0, 1 << 30));
    }
    if (poll(descriptors.data(), descriptors.size(), timeout) < 0 && errno != EINTR)
      return std::string("poll failed: ") + std::strerror(errno);

    for (std::size_t i = 0; i < descriptors.size() && !quitReason_; ++i)
      if (descriptors[i].revents != 0) runCallback(ids[i]);

    const auto now = Clock::now();
    std::vector<std::uint64_t> due;
    for (const auto& [id, entry] : entries_)
      if (entry.descriptor < 0 && entry.due <= now) due.push_back(id);
    for (auto id : due) {
      if (quitReason_) break;
      auto found = entries_.find(id);
      if (found == entries_.end()) continue;
      if (found->second.interval.count() == 0) {
        Callback callback = std::move(found->second.callback);
        entries_.erase(found);  // fired once; its handle then removes nothing
        callback();
        continue;
      }
      auto next = found->second.due + found->second.interval;
      found->second.due = next > now ? next : now + found->second.interval;  // late ticks are not made up
      runCallback(id);
    }
  }
  return *quitReason_;
}

}  // namespace quiv::app
