#include "host/session.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include <cmath>

#include "host/html_document.h"
#include "host/images.h"
#include "host/painter.h"
#include "host/text_layout.h"
#include "ui/display.h"
#include "ui/image.h"
#include "ui/image_loader.h"
#include "ui/text.h"
#include "ui/window.h"

namespace host {

Session::Session() {
  // The driver makes its own manual-clock loop and resets the layer's text measurer and image decoder;
  // the session then puts the live ones back. The program's transport, data folder and URL opener stay.
  auto opener = ui::Application::shared().urlOpener();
  driver_ = std::make_unique<ui::testing::Driver>(ui::testing::Driver::Services::Live);
  ui::Application::shared().setURLOpener(opener);
  loop_ = std::make_shared<base::RunLoop>(std::make_shared<base::RealClock>());
  base::RunLoop::setMain(loop_);
  ui::setTextMeasurer(std::make_shared<QtTextMeasurer>());
  ui::setImageDecoder(std::make_shared<QtImageDecoder>());
  ui::ImageLoader::shared().setDecodesInBackground(true);
  ui::setHTMLLayout(std::make_shared<QtHTMLLayout>());
  widget_ = std::make_unique<ScreenWidget>(ScreenWidget::Hooks{
      [this] { changed(); },
      [this] { driver_->tapBack(); },
  });
  // Run-loop work repaints through the layer's invalidation: a turn that changed nothing shown costs
  // nothing. A new first responder may change nothing shown, yet moves the text overlay.
  pump_ = std::make_unique<EventPump>(*loop_, nullptr);
  ui::setDisplayInvalidatedHandler([this] { scheduleChanged(); });
  responderToken_ = base::NotificationCenter::defaultCenter().addObserver(
      ui::kFirstResponderDidChangeNotification, [this](const base::Notification&) { scheduleChanged(); });
}

Session::~Session() {
  ui::setDisplayInvalidatedHandler(nullptr);
  responderToken_.reset();
  widget_.reset();
  // Decoding ends while Qt's image readers are still there.
  ui::ImageLoader::shared().setDecodesInBackground(false);
  pump_.reset();
  // Ends the application while the live loop is still the main one, then restores the defaults.
  driver_.reset();
  ui::setTextMeasurer(nullptr);
  ui::setImageDecoder(nullptr);
  ui::setHTMLLayout(nullptr);
}

void Session::scheduleChanged() {
  if (changePending_) return;
  changePending_ = true;
  // Queued on the widget: dropped with it, so it never outlives the session.
  QMetaObject::invokeMethod(widget_.get(), [this] {
    changePending_ = false;
    changed();
  }, Qt::QueuedConnection);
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
  // What changes from here on asks for the next pass; the paint the refresh asked for shows the rest.
  ui::markDisplayed();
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
