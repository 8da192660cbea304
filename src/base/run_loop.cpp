/*
 * Posted tasks go into a mutex-guarded queue that any thread may fill. Delayed calls live in two
 * maps, one by id and one ordered by due time, and only the loop's thread touches them. runDue
 * drains the queue, then runs due calls. run and runUntil alternate runDue with a
 * condition-variable wait bounded by the next due time. advance drives a manual clock through due
 * calls in time order. Repeating timers are delayed calls that reschedule themselves.
 */
#include "base/run_loop.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "base/wait_scale.h"

namespace base {

double RealClock::now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string RealClock::deviceZone() const {
  if (const char* tz = std::getenv("TZ"); tz && *tz) return *tz == ':' ? tz + 1 : tz;
  char buf[256];
  ssize_t n = readlink("/etc/localtime", buf, sizeof buf - 1);
  if (n > 0) {
    std::string target(buf, static_cast<size_t>(n));
    // pos + 9 skips the nine characters of "zoneinfo/", so a link ending in zoneinfo/Asia/Shanghai
    // gives Asia/Shanghai.
    if (auto pos = target.find("zoneinfo/"); pos != std::string::npos) return target.substr(pos + 9);
  }
  std::ifstream tzfile("/etc/timezone");
  std::string name;
  if (tzfile >> name && !name.empty()) return name;
  return "UTC";
}

namespace {
std::mutex g_mainMutex;
std::shared_ptr<RunLoop> g_main;
}  // namespace

RunLoop& RunLoop::main() {
  std::lock_guard lock(g_mainMutex);
  if (!g_main) g_main = std::make_shared<RunLoop>(std::make_shared<RealClock>());
  return *g_main;
}

void RunLoop::setMain(std::shared_ptr<RunLoop> loop) {
  std::lock_guard lock(g_mainMutex);
  g_main = std::move(loop);
}

void RunLoop::postToMain(std::function<void()> fn) {
  std::shared_ptr<RunLoop> loop;
  {
    std::lock_guard lock(g_mainMutex);
    // Creates the loop lazily under the same lock as main(); the copied shared_ptr keeps it alive
    // after unlocking even if setMain replaces it.
    if (!g_main) g_main = std::make_shared<RunLoop>(std::make_shared<RealClock>());
    loop = g_main;
  }
  loop->post(std::move(fn));
}

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : clock_(std::move(clock)) {}

RunLoop::~RunLoop() {
  // Timers handed out by every() may outlive the loop; marking them invalid makes their
  // invalidate() return before it touches the destroyed loop.
  for (auto& [ptr, t] : timers_) t->valid_ = false;
}

void RunLoop::post(std::function<void()> fn) {
  {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(fn));
  }
  cv_.notify_one();
  wake();
}

void RunLoop::wake() {
  std::function<void()> handler;
  {
    std::lock_guard lock(mutex_);
    handler = wakeHandler_;
  }
  // Called after mutex_ is released, since a handler that posts would otherwise try to lock a
  // non-recursive mutex it already holds.
  if (handler) handler();
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  wakeHandler_ = std::move(handler);
}

uint64_t RunLoop::after(double seconds, std::function<void()> fn, const void* owner, std::string key) {
  uint64_t id = nextId_++;
  double due = now() + (seconds > 0 ? seconds : 0);
  delayed_.emplace(id, Delayed{std::move(fn), owner, std::move(key), due});
  // Keying by (due, id) breaks ties by id, so calls due at the same moment run in the order they
  // were scheduled.
  byTime_.emplace(std::make_pair(due, id), id);
  cv_.notify_one();
  wake();
  return id;
}

void RunLoop::cancel(uint64_t id) {
  auto it = delayed_.find(id);
  if (it == delayed_.end()) return;
  byTime_.erase(std::make_pair(it->second.due, id));
  delayed_.erase(it);
}

void RunLoop::cancel(const void* owner, const std::string& key) {
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    // The next iterator is taken first because cancel erases the current node from delayed_; a
    // null owner matches nothing.
    auto next = std::next(it);
    if (owner && it->second.owner == owner && it->second.key == key) cancel(it->first);
    it = next;
  }
}

void RunLoop::cancelAll(const void* owner) {
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    auto next = std::next(it);
    if (owner && it->second.owner == owner) cancel(it->first);
    it = next;
  }
}

std::shared_ptr<Timer> RunLoop::every(double interval, std::function<void()> fn) {
  auto t = std::shared_ptr<Timer>(new Timer(this, interval > 0 ? interval : 0.001, std::move(fn)));
  timers_.emplace(t.get(), t);
  scheduleTimer(t);
  return t;
}

void RunLoop::scheduleTimer(const std::shared_ptr<Timer>& t) {
  std::weak_ptr<Timer> weak = t;
  // The callback holds only a weak_ptr, so once the timer is erased from timers_ and the caller
  // drops its handle, a pending firing finds nothing and returns.
  t->pending_ = after(t->interval_, [this, weak] {
    auto timer = weak.lock();
    if (!timer || !timer->valid_) return;
    scheduleTimer(timer);  // before firing, so the callback may invalidate it
    auto fn = timer->fn_;
    fn();
  });
}

void Timer::invalidate() {
  if (!valid_) return;
  valid_ = false;
  loop_->cancel(pending_);
  loop_->timers_.erase(this);  // may destroy *this: touch nothing after
}

std::optional<double> RunLoop::nextDue() const {
  if (byTime_.empty()) return std::nullopt;
  return byTime_.begin()->first.first;
}

bool RunLoop::runPosted() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(posted_);
  }
  for (auto& fn : batch) fn();
  return !batch.empty();
}

bool RunLoop::runOneDue(double t) {
  if (byTime_.empty() || byTime_.begin()->first.first > t) return false;
  uint64_t id = byTime_.begin()->second;
  byTime_.erase(byTime_.begin());
  // The node is extracted before the call, so the callback can schedule or cancel other calls
  // without touching the entry being run.
  auto node = delayed_.extract(id);
  node.mapped().fn();
  return true;
}

bool RunLoop::runDue() {
  bool ran = runPosted();
  // Only what is due at the start runs now, so a zero-delay call made by a call waits for the next turn.
  double t = now();
  // Ids grow with each after(), so comparing with the counter taken here leaves out calls
  // scheduled during this pass, including a timer's next firing.
  const uint64_t limit = nextId_;
  while (!byTime_.empty() && byTime_.begin()->first.first <= t && byTime_.begin()->second < limit) {
    runOneDue(t);
    ran = true;
    ran = runPosted() || ran;
  }
  return ran;
}

void RunLoop::waitForWork(double maxSeconds) {
  std::unique_lock lock(mutex_);
  if (!posted_.empty() || quit_) return;
  double wait = maxSeconds;
  // Waits no longer than the earliest due call; the predicate ends the wait early on a post or
  // quit.
  if (auto due = nextDue()) wait = std::min(wait, *due - now());
  if (wait <= 0) return;
  cv_.wait_for(lock, std::chrono::duration<double>(wait), [this] { return !posted_.empty() || quit_; });
}

void RunLoop::run() {
  {
    std::lock_guard lock(mutex_);
    // Cleared on entry so that a quit() from an earlier run does not end this one at once.
    quit_ = false;
  }
  for (;;) {
    runDue();
    {
      std::lock_guard lock(mutex_);
      if (quit_) return;
    }
    waitForWork(3600);
  }
}

void RunLoop::quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  cv_.notify_one();
}

bool RunLoop::runUntil(const std::function<bool()>& cond, double timeout) {
  using namespace std::chrono;
  auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(scaledWait(timeout)));
  for (;;) {
    runDue();
    if (cond()) return true;
    double left = duration<double>(deadline - steady_clock::now()).count();
    if (left <= 0) return cond();
    // Sleeps in slices of at most 50 ms so that cond() is rechecked even when nothing wakes the
    // loop.
    waitForWork(std::min(left, 0.05));
  }
}

void RunLoop::advance(double seconds) {
  auto* manual = dynamic_cast<ManualClock*>(clock_.get());
  if (!manual) return;
  double end = manual->now() + seconds;
  runPosted();
  while (!byTime_.empty() && byTime_.begin()->first.first <= end) {
    double due = byTime_.begin()->first.first;
    // The clock jumps to each call's due time before the call runs; an overdue call keeps the
    // current time. From 1000.05, advance(1) runs calls at 1000.1, 1000.3 and 1000.5, then ends at
    // 1001.05.
    if (due > manual->now()) manual->set(due);
    runOneDue(due);
    runPosted();
  }
  manual->set(end);
  runPosted();
}

}  // namespace base
