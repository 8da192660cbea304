#include "host/screen_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <cmath>

#include "base/run_loop.h"
#include "ui/application.h"
#include "host/html_document.h"
#include "ui/device.h"
#include "ui/display.h"
#include "ui/web_view.h"

namespace host {

namespace {
constexpr double kFrame = 1.0 / 60;
constexpr double kVelocityWindow = 0.1;  // seconds of finger movement that give its speed
const char* const kInertiaKey = "inertia";
}  // namespace

ScreenWidget::ScreenWidget(Hooks hooks) : hooks_(std::move(hooks)) {
  const ui::Rect screen = ui::Screen::mainScreen().bounds();
  setFixedSize(int(screen.width()), int(screen.height()));
  setWindowTitle(QStringLiteral("Quillmax"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
}

ScreenWidget::~ScreenWidget() { base::RunLoop::main().cancelAll(this); }

std::shared_ptr<ui::Window> ScreenWidget::keyWindow() const {
  ui::Window* window = ui::Application::shared().keyWindow();
  return window ? std::static_pointer_cast<ui::Window>(window->shared_from_this()) : nullptr;
}

void ScreenWidget::refresh() {
  overlay_.sync();
  if (!paintedOnce_ || ui::displayGeneration() != painted_) update();
}

void ScreenWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  // The input being edited shows its text in the editor laid over it.
  paintScreen(painter, {overlay_.editing()});
  painted_ = ui::displayGeneration();
  paintedOnce_ = true;
}

// ---------------------------------------------------------------- the finger

void ScreenWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  auto window = keyWindow();
  if (!window) return;
  stopInertia();
  touching_ = true;
  samples_.clear();
  samples_.push_back({event->timestamp() / 1000.0, event->position()});
  pressedAt_ = event->position();
  // The scroll views under the finger: one of them may be dragged by this touch.
  pressedScrollViews_.clear();
  for (ui::View* v = window->hitTest(point(event->position())); v; v = v->superview()) {
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(v)) pressedScrollViews_.push_back(ui::weak(scroll));
  }
  window->touchBegan(point(event->position()));
  hooks_.changed();
}

void ScreenWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!touching_) return;
  auto window = keyWindow();
  if (!window) return;
  double now = event->timestamp() / 1000.0;
  samples_.push_back({now, event->position()});
  while (samples_.size() > 2 && now - samples_.front().time > kVelocityWindow) samples_.pop_front();
  window->touchMoved(point(event->position()));
  hooks_.changed();
}

void ScreenWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !touching_) return;
  touching_ = false;
  auto window = keyWindow();
  if (!window) return;
  std::shared_ptr<ui::ScrollView> dragged;
  for (auto& weak : pressedScrollViews_) {
    if (auto scroll = weak.lock(); scroll && scroll->isDragging()) {
      dragged = scroll;
      break;
    }
  }
  pressedScrollViews_.clear();
  double now = event->timestamp() / 1000.0;
  samples_.push_back({now, event->position()});
  window->touchEnded(point(event->position()));
  if (!dragged && !window->ignoredLastTouch()) tapLink(*window, point(event->position()));
  if (dragged && samples_.size() >= 2) {
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    double span = last.time - first.time;
    // A finger that stopped before lifting leaves the content where it is.
    if (span > 0.005 && now - samples_[samples_.size() - 2].time < 0.05) {
      startInertia(*dragged, -(last.position - first.position) / span);
    }
  }
  samples_.clear();
  hooks_.changed();
}

void ScreenWidget::startInertia(ui::ScrollView& view, QPointF velocity) {
  if (std::hypot(velocity.x(), velocity.y()) < kInertiaMinimumSpeed) return;
  coasting_ = ui::weak(&view);
  velocity_ = velocity;
  lastStep_ = base::RunLoop::main().now();
  QPointer<ScreenWidget> self(this);
  base::RunLoop::main().after(kFrame, [self] {
    if (self) self->inertiaStep();
  }, this, kInertiaKey);
}

void ScreenWidget::stopInertia() {
  base::RunLoop::main().cancel(this, kInertiaKey);
  coasting_.reset();
}

void ScreenWidget::inertiaStep() {
  auto view = coasting_.lock();
  if (!view || view->isDragging()) return stopInertia();
  double now = base::RunLoop::main().now();
  double dt = std::clamp(now - lastStep_, 0.0, 0.1);
  lastStep_ = now;
  ui::Point before = view->contentOffset();
  view->scrollBy({velocity_.x() * dt, velocity_.y() * dt});
  velocity_ *= std::exp(-dt / kInertiaTimeConstant);
  // It stops when slow, or at the end of the content.
  if (view->contentOffset() == before || std::hypot(velocity_.x(), velocity_.y()) < kInertiaMinimumSpeed) {
    return stopInertia();
  }
  QPointer<ScreenWidget> self(this);
  base::RunLoop::main().after(kFrame, [self] {
    if (self) self->inertiaStep();
  }, this, kInertiaKey);
}

void ScreenWidget::tapLink(ui::Window& window, ui::Point at) {
  constexpr double kSlop = 10;  // points a tap may move
  if (std::hypot(at.x - pressedAt_.x(), at.y - pressedAt_.y()) > kSlop) return;
  for (ui::View* v = window.hitTest(at); v; v = v->superview()) {
    auto* web = dynamic_cast<ui::WebView*>(v);
    if (!web) continue;
    auto page = shownPage(*web);
    if (!page) return;
    const double zoom = web->zoomScale();
    ui::Point inPage = web->scrollView()->convertPointFromView(at, nullptr);
    if (auto href = page->linkAt({inPage.x / zoom, inPage.y / zoom})) {
      auto keep = web->shared_from_this();
      web->linkTapped(*href);
    }
    return;
  }
}

// ---------------------------------------------------------------- wheel and keys

void ScreenWidget::wheelEvent(QWheelEvent* event) {
  auto window = keyWindow();
  if (!window) return;
  QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                : QPointF(event->angleDelta()) / 120.0 * kWheelNotch;
  delta = -delta;
  if (delta.isNull()) return;
  stopInertia();
  // The innermost scroll view under the pointer that can move that way.
  for (ui::View* v = window->hitTest(point(event->position())); v; v = v->superview()) {
    auto* scroll = dynamic_cast<ui::ScrollView*>(v);
    if (!scroll || !scroll->isScrollEnabled()) continue;
    ui::Point min = scroll->minimumContentOffset(), max = scroll->maximumContentOffset();
    bool movesY = delta.y() != 0 && max.y > min.y, movesX = delta.x() != 0 && max.x > min.x;
    if (!movesX && !movesY) continue;
    scroll->scrollBy({movesX ? delta.x() : 0, movesY ? delta.y() : 0});
    hooks_.changed();
    event->accept();
    return;
  }
}

void ScreenWidget::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && hooks_.back) {
    hooks_.back();
    hooks_.changed();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ScreenWidget::changeEvent(QEvent* event) {
  // A minimised window is an application in the background.
  if (event->type() == QEvent::WindowStateChange) {
    bool minimized = isMinimized();
    if (minimized != minimized_) {
      minimized_ = minimized;
      if (minimized) {
        ui::Application::shared().enterBackground();
      } else {
        ui::Application::shared().enterForeground();
      }
      hooks_.changed();
    }
  }
  QWidget::changeEvent(event);
}

}  // namespace host
