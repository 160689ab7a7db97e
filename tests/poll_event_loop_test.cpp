/*
 * Runs PollEventLoop with real short timers and a pipe, and records which callbacks fire and in
 * what order. Each source lives as long as its handle, so the tests keep handles in variables even
 * where they never use them again. run() blocks until a callback calls quit() and then returns
 * that text.
 */
#include "app/PollEventLoop.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace quiv::app {
namespace {

using std::chrono::milliseconds;

TEST(PollEventLoopTest, TimersFireWhenDueInTheirOrder) {
  PollEventLoop loop;
  std::vector<std::string> fired;
  auto late = loop.once(milliseconds(30), [&] { fired.push_back("once 30"); });
  auto early = loop.once(milliseconds(5), [&] { fired.push_back("once 5"); });
  int ticks = 0;
  auto tick = loop.repeat(milliseconds(10), [&] {
    fired.push_back("tick");
    if (++ticks == 4) loop.quit("four ticks");
  });
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(loop.run(), "four ticks");
  EXPECT_GE(std::chrono::steady_clock::now() - began, milliseconds(40));
  // Due time decides, not the order of creation. "once 30" and the third tick both fall at about
  // 30 ms, but the one-shot was set first and so is due slightly earlier.
  EXPECT_EQ(fired, (std::vector<std::string>{"once 5", "tick", "tick", "once 30", "tick", "tick"}));
}

TEST(PollEventLoopTest, ADroppedHandleRemovesItsSourceEvenFromInsideItsCallback) {
  PollEventLoop loop;
  int selfDropping = 0;
  int dropped = 0;
  // Declared before it is assigned so that the callback can reach it. Dropping it there removes
  // the source while its own callback is still running.
  EventLoop::SourceHandle self;
  self = loop.repeat(milliseconds(1), [&] {
    ++selfDropping;
    self.reset();
  });
  auto other = loop.repeat(milliseconds(1), [&] { ++dropped; });
  other.reset();
  auto end = loop.once(milliseconds(20), [&] { loop.quit("done"); });
  EXPECT_EQ(loop.run(), "done");
  EXPECT_EQ(selfDropping, 1);
  EXPECT_EQ(dropped, 0);
}

TEST(PollEventLoopTest, AReadableDescriptorCallsUntilItIsDrained) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  PollEventLoop loop;
  std::string read;
  auto watch = loop.watchReadable(pipeEnds[0], [&] {
    char byte = 0;
    ASSERT_EQ(::read(pipeEnds[0], &byte, 1), 1);  // one byte a call: level-triggered
    read += byte;
    if (read.size() == 3) loop.quit("read three");
  });
  // All three bytes arrive in one write, so the second and third calls come only because unread
  // data remains.
  auto write = loop.once(milliseconds(5), [&] { ASSERT_EQ(::write(pipeEnds[1], "abc", 3), 3); });
  EXPECT_EQ(loop.run(), "read three");
  EXPECT_EQ(read, "abc");
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

TEST(PollEventLoopTest, TheFirstQuitWinsAndEndsTheRoundAtOnce) {
  PollEventLoop loop;
  int after = 0;
  auto first = loop.once(milliseconds(1), [&] {
    loop.quit("first");
    loop.quit("second");
  });
  auto same = loop.once(milliseconds(1), [&] { ++after; });  // due in the same round
  EXPECT_EQ(loop.run(), "first");
  EXPECT_EQ(after, 0);
}

TEST(PollEventLoopTest, AOneShotTimerFiresOnce) {
  PollEventLoop loop;
  int fired = 0;
  // The handle is kept until the end, so the timer has to stop by itself.
  auto once = loop.once(milliseconds(1), [&] { ++fired; });
  auto end = loop.once(milliseconds(30), [&] { loop.quit("done"); });
  loop.run();
  EXPECT_EQ(fired, 1);
}

}  // namespace
}  // namespace quiv::app
