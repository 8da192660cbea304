#pragma once

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

#include "base/run_loop.h"

namespace host {

// Drives a run loop from the Qt event loop without polling: the loop's wake handler posts one event
// to the main thread, which runs the due work and sets a single timer for the next delayed call.
// `afterWork` (may be empty) runs after every turn that ran something. Main thread only;
// the loop must outlive the pump.
class EventPump final : public QObject {
 public:
  EventPump(base::RunLoop& loop, std::function<void()> afterWork);
  ~EventPump() override;

  // Runs what is due now and sets the timer for what comes next.
  void turn();

 protected:
  bool event(QEvent* event) override;

 private:
  struct Gate;

  base::RunLoop& loop_;
  std::function<void()> afterWork_;
  std::shared_ptr<Gate> gate_;
  QTimer timer_;
};

}  // namespace host
