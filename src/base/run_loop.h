#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/clock.h"

namespace base {

class RunLoop;

// A repeating timer; the run loop keeps it alive until invalidate().
class Timer {
 public:
  void invalidate();
  bool isValid() const { return valid_; }

 private:
  friend class RunLoop;
  Timer(RunLoop* loop, double interval, std::function<void()> fn) : loop_(loop), interval_(interval), fn_(std::move(fn)) {}
  RunLoop* loop_;
  double interval_;
  std::function<void()> fn_;
  bool valid_ = true;
  uint64_t pending_ = 0;  // id of the scheduled firing
};

// The main thread's loop: tasks posted from any thread, delayed calls cancellable by owner and key,
// repeating timers. It sleeps when idle. A host with its own event loop drives it with runDue() and
// a wake handler instead of run().
class RunLoop {
 public:
  explicit RunLoop(std::shared_ptr<Clock> clock);
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // The loop of the main thread. Made with the real clock on first use unless one was installed.
  static RunLoop& main();
  // Installs a loop as the main loop (tests install one on a manual clock); nullptr restores the default.
  static void setMain(std::shared_ptr<RunLoop> loop);
  // Posts to whatever loop is main at this moment, keeping it alive for the call. Other threads use
  // this instead of main().post(), which could race with setMain() replacing the loop.
  static void postToMain(std::function<void()> fn);

  Clock& clock() const { return *clock_; }
  double now() const { return clock_->now(); }

  // Thread-safe. Runs fn on the loop's thread, after what was posted before it.
  void post(std::function<void()> fn);

  // Main thread only. Runs fn after `seconds`. A call with an owner can be cancelled by owner (and key).
  uint64_t after(double seconds, std::function<void()> fn, const void* owner = nullptr, std::string key = {});
  void cancel(uint64_t id);
  void cancel(const void* owner, const std::string& key);
  void cancelAll(const void* owner);

  // Main thread only. Fires every `interval` seconds until invalidated.
  std::shared_ptr<Timer> every(double interval, std::function<void()> fn);

  // Runs everything posted so far and every delayed call that is due now. Returns whether anything ran.
  bool runDue();
  // Time of the earliest delayed call, if any.
  std::optional<double> nextDue() const;

  // Blocks, running work as it comes due, until quit().
  void run();
  void quit();
  // Runs work until cond() holds or `timeout` seconds of real time have passed; returns cond(). Only
  // tests and their driver wait this way, so the bound is scaled by base::testWaitScale().
  // Delayed calls run when due on the loop's clock (a manual clock does not move here).
  bool runUntil(const std::function<bool()>& cond, double timeout = 10);

  // Manual clock only: moves time forward by `seconds`, running due work in time order.
  void advance(double seconds);

  // Called from any thread when new work arrives or the earliest due time changes, so that an
  // outside event loop can schedule runDue(). Set it before other threads start posting.
  void setWakeHandler(std::function<void()> handler);

 private:
  friend class Timer;
  struct Delayed {
    std::function<void()> fn;
    const void* owner;
    std::string key;
    double due;
  };
  bool runPosted();
  bool runOneDue(double now);
  void wake();
  void waitForWork(double maxSeconds);
  void scheduleTimer(const std::shared_ptr<Timer>& t);

  std::shared_ptr<Clock> clock_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> posted_;
  std::function<void()> wakeHandler_;
  // Main-thread state.
  std::multimap<std::pair<double, uint64_t>, uint64_t> byTime_;  // (due, id) -> id
  std::map<uint64_t, Delayed> delayed_;
  std::map<Timer*, std::shared_ptr<Timer>> timers_;
  uint64_t nextId_ = 1;
  bool quit_ = false;
};

}  // namespace base
