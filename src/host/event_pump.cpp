#include "host/event_pump.h"

#include <QCoreApplication>
#include <QEvent>

#include <atomic>
#include <cmath>
#include <mutex>

namespace host {

namespace {
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
}

// What the wake handler reaches from other threads: the pump while it lives, and whether a wake is
// already on its way (wakes between two turns make one event).
struct EventPump::Gate {
  std::mutex mutex;
  QObject* target = nullptr;
  std::atomic<bool> pending{false};
};

EventPump::EventPump(base::RunLoop& loop, std::function<void()> afterWork)
    : loop_(loop), afterWork_(std::move(afterWork)), gate_(std::make_shared<Gate>()) {
  gate_->target = this;
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { turn(); });
  loop_.setWakeHandler([gate = gate_] {
    if (gate->pending.exchange(true)) return;
    std::lock_guard lock(gate->mutex);
    if (gate->target) QCoreApplication::postEvent(gate->target, new QEvent(kWakeEvent));
  });
  // Work posted before the pump existed.
  gate_->pending = true;
  QCoreApplication::postEvent(this, new QEvent(kWakeEvent));
}

EventPump::~EventPump() {
  loop_.setWakeHandler(nullptr);
  std::lock_guard lock(gate_->mutex);
  gate_->target = nullptr;
}

bool EventPump::event(QEvent* event) {
  if (event->type() != kWakeEvent) return QObject::event(event);
  turn();
  return true;
}

void EventPump::turn() {
  gate_->pending = false;
  bool ran = loop_.runDue();
  if (ran && afterWork_) afterWork_();
  if (auto due = loop_.nextDue()) {
    double wait = std::max(0.0, *due - loop_.now());
    timer_.start(std::chrono::milliseconds(int64_t(std::ceil(std::min(wait, 86400.0) * 1000))));
  } else {
    timer_.stop();
  }
}

}  // namespace host
