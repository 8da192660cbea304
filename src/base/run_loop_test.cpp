/*
 * Tests the run loop on a manual clock starting at 1000 seconds, where advance() makes timing
 * exact. One test runs on the real clock, and one checks the notification center's tokens.
 */
#include "base/run_loop.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/notification_center.h"

namespace base {
namespace {

struct LoopTest : ::testing::Test {
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(1000.0);
  RunLoop loop{clock};
};

TEST_F(LoopTest, DelayedCallsRunInTimeOrderAsTimeAdvances) {
  std::vector<std::string> seen;
  // Records the clock's tenths as int(now * 10) % 10000, so at 1000.5 the mark is 5.
  loop.after(0.5, [&] { seen.push_back("b@" + std::to_string(int(clock->now() * 10) % 10000)); });
  loop.after(0.1, [&] {
    seen.push_back("a@" + std::to_string(int(clock->now() * 10) % 10000));
    // Scheduled at 1000.1 for 0.2 later, so it is due at 1000.3 and runs between a and b within
    // the same advance.
    loop.after(0.2, [&] { seen.push_back("c@" + std::to_string(int(clock->now() * 10) % 10000)); });
  });
  loop.advance(0.05);
  EXPECT_TRUE(seen.empty());
  loop.advance(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"a@1", "c@3", "b@5"}));
  // advance ends at its full span, 1000 + 0.05 + 1, not at the last call's due time.
  EXPECT_DOUBLE_EQ(clock->now(), 1001.05);
}

TEST_F(LoopTest, CancelByOwnerAndKey) {
  int owner = 0, other = 0;
  std::vector<int> ran;
  loop.after(1, [&] { ran.push_back(1); }, &owner, "refresh");
  loop.after(1, [&] { ran.push_back(2); }, &owner, "pop");
  loop.after(1, [&] { ran.push_back(3); }, &other, "refresh");
  loop.cancel(&owner, "refresh");
  loop.advance(2);
  EXPECT_EQ(ran, (std::vector<int>{2, 3}));
  loop.after(1, [&] { ran.push_back(4); }, &owner, "a");
  loop.cancelAll(&owner);
  loop.advance(2);
  EXPECT_EQ(ran.size(), 2u);
}

TEST_F(LoopTest, RepeatingTimerFiresUntilInvalidatedFromItsOwnCallback) {
  int fired = 0;
  std::shared_ptr<Timer> timer;
  timer = loop.every(0.1, [&] {
    // The next firing was scheduled before this callback ran, so invalidate() cancels it and no
    // fourth firing happens.
    if (++fired == 3) timer->invalidate();
  });
  loop.advance(1);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(LoopTest, PostsFromOtherThreadsRunOnTheLoopInOrder) {
  std::vector<int> got;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) loop.post([&got, i] { got.push_back(i); });
  });
  // On the manual clock runUntil still waits in real time; 5 is the real-time bound before
  // scaling.
  EXPECT_TRUE(loop.runUntil([&] { return got.size() == 100; }, 5));
  worker.join();
  for (int i = 0; i < 100; ++i) EXPECT_EQ(got[i], i);
}

TEST(RealLoop, RunSleepsUntilWorkAndQuits) {
  RunLoop loop(std::make_shared<RealClock>());
  bool fired = false;
  loop.after(0.01, [&] {
    fired = true;
    loop.quit();
  });
  loop.run();
  EXPECT_TRUE(fired);
}

TEST(Notifications, TokensUnregisterAndObserversMayRemoveThemselves) {
  NotificationCenter center;
  int a = 0, b = 0, all = 0;
  ObserverToken tb;
  auto ta = center.addObserver("X", [&](const Notification&) {
    ++a;
    // ta was added first and has the smaller id, so it runs first and removes tb before tb's turn.
    tb.reset();  // removed before its turn: must not be called
  });
  tb = center.addObserver("X", [&](const Notification&) { ++b; });
  // An empty name sees both posts, but only Y is counted.
  auto tall = center.addObserver("", [&](const Notification& n) { all += n.name == "Y"; });
  center.post("X");
  center.post("Y");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(all, 1);
  { auto gone = std::move(ta); }
  center.post("X");
  EXPECT_EQ(a, 1);
  EXPECT_EQ(center.observerCount(), 1u);
}

}  // namespace
}  // namespace base
