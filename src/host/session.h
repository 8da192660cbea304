#pragma once

#include <QImage>

#include <functional>
#include <memory>

#include "base/notification_center.h"
#include "base/run_loop.h"
#include "host/event_pump.h"
#include "host/screen_widget.h"
#include "ui/application.h"
#include "ui/testing/driver.h"

namespace host {

// One run of the application in the host, in real time: the main run loop on the real clock driven by
// the Qt event loop, Qt's text measuring, image decoding and page layout installed in the layer, the
// screen widget, and the driver (on the program's own services) that reads screens and acts for
// automation and for the Escape key. The screen is laid out and repainted when the layer says what it
// shows has changed, and after input. Needs a QApplication; one session at a time. Make nothing that
// keeps RunLoop::main() before it: it installs the main loop.
class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Starts the application with the delegate (the delegate makes and shows its window).
  void launch(std::shared_ptr<ui::ApplicationDelegate> delegate, const ui::LaunchOptions& options = {});

  ScreenWidget& widget() { return *widget_; }
  ui::testing::Driver& driver() { return *driver_; }
  base::RunLoop& loop() { return *loop_; }

  // The tree may have changed: lay it out, let the text overlay follow, and repaint what changed.
  void changed();
  // Lets the Qt event loop work (posted completions, timers, input) until cond() holds or `seconds`
  // have passed; returns cond(). It sleeps between events.
  bool runUntil(const std::function<bool()>& cond, double seconds);
  // Handles the events already waiting, without sleeping.
  void settle();
  // Waits (up to `maxSeconds`) while work is due within half a second: transitions finishing after a
  // launch or a tap.
  void settleTransitions(double maxSeconds = 2);

  // The screen as a picture, 750 x 1334.
  QImage screenshot() const;

 private:
  std::unique_ptr<ui::testing::Driver> driver_;
  std::shared_ptr<base::RunLoop> loop_;
  std::unique_ptr<EventPump> pump_;
  std::unique_ptr<ScreenWidget> widget_;
  base::ObserverToken responderToken_;
  bool changePending_ = false;  // a changed() is on its way through the Qt event loop

  // Calls changed() once on a coming turn of the Qt event loop, however often it is asked before.
  void scheduleChanged();
};

}  // namespace host
