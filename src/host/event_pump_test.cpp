#include "host/event_pump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace host {
namespace {

// Handles Qt events, sleeping between them, until cond() holds. The bound only keeps a broken pump
// from hanging the test: a busy machine may take long, and nothing here depends on how long.
bool spin(const std::function<bool()>& cond) {
  QDeadlineTimer deadline(30000);
  while (!cond() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return cond();
}

TEST(EventPump, RunsPostsFromOtherThreadsAndDelayedCallsOnTime) {
  base::RunLoop loop(std::make_shared<base::RealClock>());
  int turnsWithWork = 0;
  EventPump pump(loop, [&] { ++turnsWithWork; });

  std::atomic<bool> posted = false;
  std::thread worker([&] { loop.post([&] { posted = true; }); });
  worker.join();
  EXPECT_TRUE(spin([&] { return posted.load(); }));

  double start = loop.now(), firedAt = 0;
  loop.after(0.05, [&] { firedAt = loop.now(); });
  EXPECT_TRUE(spin([&] { return firedAt > 0; }));
  // Not before its time; that it fires at all shows the pump set its timer (nothing else wakes it).
  EXPECT_GE(firedAt - start, 0.05);
  EXPECT_GE(turnsWithWork, 2);
}

TEST(EventPump, IdleLoopTakesNoTurns) {
  base::RunLoop loop(std::make_shared<base::RealClock>());
  int turns = 0;
  EventPump pump(loop, [&] { ++turns; });
  loop.post([] {});
  spin([&] { return turns > 0; });
  int settled = turns;
  // Nothing is due: no timer runs, nothing wakes the pump.
  QDeadlineTimer quiet(100);
  while (!quiet.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(turns, settled);
}

TEST(EventPump, AWakeAfterThePumpIsGoneIsHarmless) {
  base::RunLoop loop(std::make_shared<base::RealClock>());
  {
    EventPump pump(loop, {});
  }
  loop.post([] {});
  QCoreApplication::processEvents();
  EXPECT_TRUE(loop.runDue());
}

}  // namespace
}  // namespace host
