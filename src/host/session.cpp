#include "host/session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <cmath>

#include "host/images.h"
#include "host/painter.h"
#include "host/text_layout.h"
#include "ui/image.h"
#include "ui/text.h"
#include "ui/window.h"

namespace host {

Session::Session() {
  // The driver makes its own manual-clock loop and resets the layer's services; the session then puts
  // the live ones back. The URL opener the program installed stays.
  auto opener = ui::Application::shared().urlOpener();
  driver_ = std::make_unique<ui::testing::Driver>();
  ui::Application::shared().setURLOpener(opener);
  loop_ = std::make_shared<base::RunLoop>(std::make_shared<base::RealClock>());
  base::RunLoop::setMain(loop_);
  ui::setTextMeasurer(std::make_shared<QtTextMeasurer>());
  ui::setImageDecoder(std::make_shared<QtImageDecoder>());
  widget_ = std::make_unique<ScreenWidget>(ScreenWidget::Hooks{
      [this] { changed(); },
      [this] { driver_->tapBack(); },
  });
  pump_ = std::make_unique<EventPump>(*loop_, [this] { changed(); });
}

Session::~Session() {
  widget_.reset();
  pump_.reset();
  // Ends the application while the live loop is still the main one, then restores the defaults.
  driver_.reset();
  ui::setTextMeasurer(nullptr);
  ui::setImageDecoder(nullptr);
}

void Session::launch(std::shared_ptr<ui::ApplicationDelegate> delegate, const ui::LaunchOptions& options) {
  ui::Application::launch(std::move(delegate), options);
  changed();
}

void Session::changed() {
  for (const auto& window : ui::Application::shared().windows()) {
    if (!window->isHidden()) window->layoutIfNeeded();
  }
  widget_->refresh();
}

bool Session::runUntil(const std::function<bool()>& cond, double seconds) {
  QDeadlineTimer deadline(std::chrono::milliseconds(int64_t(std::ceil(std::max(0.0, seconds) * 1000))),
                          Qt::PreciseTimer);
  // Something arrives at the deadline at the latest, so the wait below always ends.
  QTimer alarm;
  alarm.setSingleShot(true);
  alarm.setTimerType(Qt::PreciseTimer);
  alarm.start(std::chrono::milliseconds(deadline.remainingTime()));
  for (;;) {
    if (cond()) return true;
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

void Session::settle() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  changed();
}

void Session::settleTransitions(double maxSeconds) {
  settle();
  runUntil([this] {
    auto due = loop_->nextDue();
    return !due || *due > loop_->now() + 0.5;
  }, maxSeconds);
  settle();
}

QImage Session::screenshot() const { return renderScreen(); }

}  // namespace host
