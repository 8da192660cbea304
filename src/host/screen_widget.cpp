#include "host/screen_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <cmath>

#include "base/run_loop.h"
#include "host/html_document.h"
#include "host/text_layout.h"
#include "ui/application.h"
#include "ui/desktop_keys.h"
#include "ui/device.h"
#include "ui/display.h"
#include "ui/keyboard.h"
#include "ui/picker_view.h"
#include "ui/refresh.h"
#include "ui/web_view.h"

namespace host {

namespace {
constexpr double kFrame = 1.0 / 60;
constexpr double kVelocityWindow = 0.1;  // seconds of finger movement that give its speed
const char* const kInertiaKey = "inertia";

ui::Size screenSize() { return ui::Screen::mainScreen().bounds().size; }
}  // namespace

// The wheel pulled past the top of a list, as two fingers pull on a trackpad: once the pull reaches the
// refresh header's height the list refreshes. Only a list at rest is pulled: wheel movement that
// carried the list to its top, or that comes soon after it moved, and a trackpad's coasting do not
// pull. A spin of the wheel is one gesture, ended by a pause: once it has started a refresh, the rest
// of it starts nothing, however soon the refresh is back, and a new spin after the pause pulls again.
class PullByWheel {
 public:
  static constexpr double kRest = 0.3;   // seconds a list stands still before a pull starts
  static constexpr double kPause = 0.5;  // seconds between wheel steps that end a spin

  void moved(double time) {
    lastMoved_ = time;
    distance_ = 0;
  }

  // `dy` points the list was asked to move towards its start and could not; true when it pulled.
  bool pull(ui::ScrollView& list, double dy, double time, bool coasting) {
    auto header = list.refreshHeader();
    if (!header || header->isHidden() || coasting ||
        list.contentOffset().y > list.minimumContentOffset().y + 0.5) {
      return false;
    }
    if (list_.lock().get() != &list || time - last_ > kPause) {
      distance_ = 0;
      refreshed_ = false;
    }
    list_ = ui::weak(&list);
    last_ = time;
    if (header->state() != ui::RefreshState::Idle) return false;
    if (refreshed_) return true;  // the spin that refreshed goes on
    if (time - lastMoved_ < kRest) return true;  // still moving: the list swallows it
    distance_ += dy;
    if (distance_ >= ui::RefreshHeader::kHeight) {
      distance_ = 0;
      refreshed_ = true;
      auto keep = list.shared_from_this();
      header->beginRefreshing();
    }
    return true;
  }

 private:
  std::weak_ptr<ui::ScrollView> list_;
  double distance_ = 0;
  double last_ = -1e9, lastMoved_ = -1e9;
  bool refreshed_ = false;  // the present spin started a refresh
};

ScreenWidget::ScreenWidget(Hooks hooks)
    : hooks_(std::move(hooks)),
      overlay_(this, [this](QKeyEvent& event) { return handleKey(event); },
               [this](QKeyEvent& event) { leftoverKey(event); }),
      pull_(std::make_unique<PullByWheel>()) {
  const ui::Size screen = screenSize();
  setMinimumSize(int(std::ceil(screen.width * kMinimumScale)), int(std::ceil(screen.height * kMinimumScale)));
  resize(int(screen.width), int(screen.height));
  setWindowTitle(QStringLiteral("Quillmax"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  overlay_.setCanvas(canvas());
}

ScreenWidget::~ScreenWidget() { base::RunLoop::main().cancelAll(this); }

Canvas ScreenWidget::canvas() const { return Canvas::fit(QSizeF(size()), screenSize()); }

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
  const Canvas c = canvas();
  const QRectF screen = c.toWindow(ui::Screen::mainScreen().bounds());
  // The letterbox: the window's area around the screen.
  if (!screen.contains(QRectF(rect()))) painter.fillRect(rect(), qtColor(kLetterboxColor));
  painter.save();
  painter.setClipRect(screen);
  painter.translate(c.origin);
  painter.scale(c.scale, c.scale);
  // The input being edited shows its text in the editor laid over it.
  paintScreen(painter, {overlay_.editing(), overlay_.composing()});
  painter.restore();
  painted_ = ui::displayGeneration();
  paintedOnce_ = true;
}

void ScreenWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  overlay_.setCanvas(canvas());
  overlay_.sync();
  update();
}

// ---------------------------------------------------------------- the finger

void ScreenWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  auto window = keyWindow();
  if (!window) return;
  const ui::Point at = canvas().toPoint(event->position());
  if (!window->bounds().contains(at)) return;  // the letterbox
  stopInertia();
  // A click beside the input being edited ends the word an input method is composing there as it shows:
  // what the click does next (a save, a move to another input) finds it in the input.
  overlay_.endComposition();
  touching_ = true;
  samples_.clear();
  samples_.push_back({event->timestamp() / 1000.0, at});
  pressedAt_ = at;
  // The scroll views under the finger: one of them may be dragged by this touch.
  pressedScrollViews_.clear();
  for (ui::View* v = window->hitTest(at); v; v = v->superview()) {
    if (auto* scroll = dynamic_cast<ui::ScrollView*>(v)) pressedScrollViews_.push_back(ui::weak(scroll));
  }
  window->touchBegan(at);
  hooks_.changed();
}

void ScreenWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!touching_) return;
  auto window = keyWindow();
  if (!window) return;
  const ui::Point at = canvas().toPoint(event->position());
  double now = event->timestamp() / 1000.0;
  samples_.push_back({now, at});
  while (samples_.size() > 2 && now - samples_.front().time > kVelocityWindow) samples_.pop_front();
  window->touchMoved(at);
  hooks_.changed();
}

void ScreenWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !touching_) return;
  touching_ = false;
  auto window = keyWindow();
  if (!window) return;
  const ui::Point at = canvas().toPoint(event->position());
  std::shared_ptr<ui::ScrollView> dragged;
  for (auto& weak : pressedScrollViews_) {
    if (auto scroll = weak.lock(); scroll && scroll->isDragging()) {
      dragged = scroll;
      break;
    }
  }
  pressedScrollViews_.clear();
  double now = event->timestamp() / 1000.0;
  samples_.push_back({now, at});
  window->touchEnded(at);
  if (!dragged && !window->ignoredLastTouch()) tapLink(*window, at);
  if (dragged && samples_.size() >= 2) {
    const Sample& first = samples_.front();
    const Sample& last = samples_.back();
    double span = last.time - first.time;
    // A finger that stopped before lifting leaves the content where it is.
    if (span > 0.005 && now - samples_[samples_.size() - 2].time < 0.05) {
      ui::Point moved = last.position - first.position;
      startInertia(*dragged, QPointF(-moved.x / span, -moved.y / span));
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
  if (std::hypot(at.x - pressedAt_.x, at.y - pressedAt_.y) > kSlop) return;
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

bool ScreenWidget::turnPicker(ui::View* under, ui::Point at, QPointF delta) {
  ui::PickerView* picker = nullptr;
  for (ui::View* v = under; v && !picker; v = v->superview()) picker = dynamic_cast<ui::PickerView*>(v);
  if (!picker) return false;
  int column = picker->componentAtPoint(picker->convertPointFromView(at, nullptr));
  if (column < 0) return true;
  if (wheelPicker_.lock().get() != picker || wheelColumn_ != column) wheelRows_ = 0;
  wheelPicker_ = ui::weak(picker);
  wheelColumn_ = column;
  wheelRows_ += delta.y() / kWheelNotch;
  int rows = int(std::trunc(wheelRows_));
  if (rows == 0) return true;
  wheelRows_ -= rows;
  auto keep = picker->shared_from_this();
  picker->stepRow(column, rows);
  return true;
}

void ScreenWidget::wheelEvent(QWheelEvent* event) {
  auto window = keyWindow();
  if (!window) return;
  // A trackpad gives pixels, a mouse wheel notches of 120.
  QPointF delta = !event->pixelDelta().isNull() ? QPointF(event->pixelDelta())
                                                : QPointF(event->angleDelta()) / 120.0 * kWheelNotch;
  delta = -delta / canvas().scale;
  if (delta.isNull()) return;
  const ui::Point at = canvas().toPoint(event->position());
  const double time = event->timestamp() / 1000.0;
  const bool coasting = event->phase() == Qt::ScrollMomentum;
  stopInertia();
  ui::View* under = window->hitTest(at);
  if (turnPicker(under, at, delta)) {
    hooks_.changed();
    event->accept();
    return;
  }
  // The innermost scroll view under the pointer that can move that way, or a list at its top pulled.
  for (ui::View* v = under; v; v = v->superview()) {
    auto* scroll = dynamic_cast<ui::ScrollView*>(v);
    if (!scroll || !scroll->isScrollEnabled()) continue;
    ui::Point before = scroll->contentOffset();
    ui::Point min = scroll->minimumContentOffset(), max = scroll->maximumContentOffset();
    bool movesY = delta.y() < 0 ? before.y > min.y : delta.y() > 0 && before.y < max.y;
    bool movesX = delta.x() < 0 ? before.x > min.x : delta.x() > 0 && before.x < max.x;
    bool used = movesX || movesY;
    if (used) {
      scroll->scrollBy({movesX ? delta.x() : 0, movesY ? delta.y() : 0});
      pull_->moved(time);
    }
    // Down to the end of a paged list: its footer loads the next page, as a drag past the end does.
    if (auto footer = scroll->refreshFooter(); delta.y() > 0 && footer && footer->wheelReachedEnd()) used = true;
    if (!used && delta.y() < 0) used = pull_->pull(*scroll, -delta.y(), time, coasting);
    if (!used) continue;
    hooks_.changed();
    event->accept();
    return;
  }
}

bool ScreenWidget::handleKey(QKeyEvent& event) {
  const auto modifiers = event.modifiers() & ~(Qt::KeypadModifier);
  const int key = event.key();
  bool used = false;
  if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
    used = ui::pressEscapeOnPopup() || ui::closeInputWheel() || ui::closeMenuList();
    if (!used && hooks_.back) {
      hooks_.back();
      used = true;
    }
  } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
    used = ui::pressEnterOnPopup() || ui::confirmInputWheel();
  } else if (key == Qt::Key_Backtab || key == Qt::Key_Tab) {
    const bool back = key == Qt::Key_Backtab || modifiers == Qt::ShiftModifier;
    if (modifiers != Qt::NoModifier && !back) return false;
    // Even at the first or last input: the focus stays in the window. Under a box the editing stays.
    used = true;
    if (!inputUnderBox()) {
      overlay_.endComposition();
      auto& keyboard = ui::KeyboardManager::sharedManager();
      back ? keyboard.goPrevious() : keyboard.goNext();
    }
  } else if ((key == Qt::Key_Up || key == Qt::Key_Down) && modifiers == Qt::NoModifier && !overlay_.editor()) {
    used = !inputUnderBox() && ui::stepInputWheel(key == Qt::Key_Down ? 1 : -1);
  } else if ((key == Qt::Key_Left || key == Qt::Key_Right) && modifiers == Qt::NoModifier && !overlay_.editor()) {
    used = !inputUnderBox() && ui::moveInputWheelHand(key == Qt::Key_Right ? 1 : -1);
  }
  if (used) hooks_.changed();
  return used;
}

bool ScreenWidget::inputUnderBox() const {
  auto window = keyWindow();
  ui::View* input = window ? window->firstResponder() : nullptr;
  return input && ui::boxStandsInFrontOf(*input);
}

void ScreenWidget::leftoverKey(QKeyEvent& event) {
  const auto modifiers = event.modifiers() & ~Qt::KeypadModifier;
  if ((event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter) || modifiers != Qt::NoModifier) return;
  ui::TextInput* input = ui::editingTextInput();
  if (!input || input->isMultiline()) return;
  auto keep = input->inputOwner().shared_from_this();
  input->returnKeyPressed();
  hooks_.changed();
}

void ScreenWidget::keyPressEvent(QKeyEvent* event) {
  if (handleKey(*event)) return;
  // Typing that reaches the window while an input is edited belongs to the input's editor.
  if (!event->text().isEmpty() && overlay_.forward(*event)) return;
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
