/*
 * Hosts a root view controller's view beneath overlays, sends appearance transitions only while
 * shown, and keeps the first responder's input and accessory views in a strip on the bottom edge.
 * Host touches are tracked one at a time: a touch start hit-tests, counts repeated taps and
 * gathers enabled recognisers from the hit view outward, and each phase then goes to the
 * still-listening recognisers before the view. As the recognisers' arena the window decides in
 * mayBegin() who may begin, and in didBegin() fails or cancels those a winner prevents;
 * endSession() returns every recogniser to Possible.
 */
#include "ui/window.h"

#include <cmath>

#include "base/notification_center.h"
#include "base/run_loop.h"
#include "ui/application.h"
#include "ui/control.h"
#include "ui/device.h"
#include "ui/keyboard.h"
#include "ui/view_controller.h"

namespace ui {

Window::Window(Rect frame) : View(frame) { setHidden(true); }

Window::Window() : Window(Screen::mainScreen().bounds()) {}

Window::~Window() {
  // Recognisers still in a session point back here as their arena; clearing the pointer keeps them
  // from reaching a destroyed window.
  for (auto& r : session_.recognizers) r->arena_ = nullptr;
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (controller == root_) return;
  // The old screen disappears before the new one appears, and neither gets appearance calls while
  // the window is hidden.
  bool visible = !isHidden();
  if (auto old = root_) {
    if (visible) old->beginAppearanceTransition(false, false);
    if (old->isViewLoaded()) old->view()->removeFromSuperview();
    if (visible) old->endAppearanceTransition();
  }
  root_ = std::move(controller);
  if (!root_) return;
  const auto& view = root_->view();
  view->setFrame(bounds());
  view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  insertSubview(view, 0);  // below the overlays already on the window
  if (visible) {
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition();
  }
}

void Window::makeKeyAndVisible() {
  KeyboardManager::sharedManager();  // keyboard avoidance is on for every screen
  bool wasHidden = isHidden();
  setHidden(false);
  Application::shared().windowBecameKey(std::static_pointer_cast<Window>(shared_from_this()));
  // Appearance is sent only on the hidden-to-shown change, so a second call on a shown window does
  // not repeat it.
  if (wasHidden && root_) {
    root_->beginAppearanceTransition(true, false);
    root_->endAppearanceTransition();
  }
}

bool Window::isKeyWindow() const { return Application::shared().keyWindow() == this; }

void Window::setFirstResponder(View* view) {
  std::shared_ptr<View> old = firstResponder_.lock();
  if (view == old.get()) return;
  if (view) {
    firstResponder_ = std::static_pointer_cast<View>(view->shared_from_this());
  } else {
    firstResponder_.reset();
  }
  // Keeps the window alive until the call ends, whatever the notification's observers or the old
  // responder do to its owners.
  auto keep = weak_from_this().lock();
  inputViewsChanged();
  if (old) old->didLoseFirstResponder();
}

Rect Window::inputAreaFrame() const {
  if (!inputArea_ || inputArea_->superview() != this) return {};
  return inputArea_->frame();
}

void Window::inputViewsChanged() {
  updateInputArea();
  setNeedsDisplay();
  base::NotificationCenter::defaultCenter().post(kFirstResponderDidChangeNotification, this);
}

void Window::updateInputArea() {
  View* responder = firstResponder();
  std::shared_ptr<View> input = responder ? responder->inputView() : nullptr;
  std::shared_ptr<View> accessory = responder ? responder->inputAccessoryView() : nullptr;
  // Views of the previous responder leave the area; the new responder's stay, so they are not
  // removed and added again.
  if (inputArea_) {
    std::vector<std::shared_ptr<View>> old = inputArea_->subviews();
    for (auto& v : old) {
      if (v != input && v != accessory) v->removeFromSuperview();
    }
  }
  if (!input && !accessory) {
    if (inputArea_) inputArea_->removeFromSuperview();
    return;
  }
  if (!inputArea_) {
    inputArea_ = make<View>();
    inputArea_->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
  }
  // Example: a 600-high window with a zero-height accessory and a 200-high input view gives 44 +
  // 200 = 244, so the area sits at y 356, the accessory fills 0–44 and the input 44–244.
  const double w = bounds().width();
  auto heightOf = [](const View& v, double fallback) { return v.frame().height() > 0 ? v.frame().height() : fallback; };
  double accessoryHeight = accessory ? heightOf(*accessory, kDefaultAccessoryHeight) : 0;
  double inputHeight = input ? heightOf(*input, kDefaultInputViewHeight) : 0;
  double total = accessoryHeight + inputHeight;
  inputArea_->setFrame({0, bounds().height() - total, w, total});
  if (accessory) {
    accessory->setFrame({0, 0, w, accessoryHeight});
    accessory->setAutoresizingMask(FlexibleWidth);
    inputArea_->addSubview(accessory);
  }
  if (input) {
    input->setFrame({0, accessoryHeight, w, inputHeight});
    input->setAutoresizingMask(FlexibleWidth);
    inputArea_->addSubview(input);
  }
  addSubview(inputArea_);  // in front
}

// ---------------------------------------------------------------- touches

void Window::touchBegan(Point location) { deliver(TouchPhase::Began, location); }
void Window::touchMoved(Point location) { deliver(TouchPhase::Moved, location); }
void Window::touchEnded(Point location) { deliver(TouchPhase::Ended, location); }
void Window::touchCancelled() { deliver(TouchPhase::Cancelled, session_.touch.location); }

namespace {

bool takesRepeatedTapsAt(const View* hit) {
  for (const View* v = hit; v; v = v->superview()) {
    if (v->takesRepeatedTaps()) return true;
  }
  return false;
}

}  // namespace

void Window::deliver(TouchPhase phase, Point location) {
  auto keep = shared_from_this();
  Session& s = session_;
  double now = base::RunLoop::main().now();
  if (phase == TouchPhase::Began) {
    // Only one touch is tracked: a new one first cancels the one in progress at its last location.
    if (s.active) deliver(TouchPhase::Cancelled, s.touch.location);
    View* hit = hitTest(location);
    if (!hit) return;
    // A click repeats the one before only when that was a tap (not a drag) on the view this one hits,
    // as desktops count double clicks; or when that view has gone from under the pointer since, so
    // that what its tap brought there never takes the second click.
    auto tapped = lastTapView_.lock();  // null when the tap took its view away
    // Example: a tap ended at t 1.0 on (100, 100) with count 1; a touch at t 1.2 on (110, 105) is
    // 0.2 s and about 11.2 points away, both in bounds, so on the same view it gets count 2.
    // lastTapTime_ of -1 means no series.
    bool repeat = lastTapTime_ >= 0 && now - lastTapTime_ <= kMultiTapInterval &&
                  std::hypot(location.x - lastTapLocation_.x, location.y - lastTapLocation_.y) <= kMultiTapDistance &&
                  (tapped.get() == hit || hitTest(lastTapLocation_) != tapped.get());
    s = Session{};
    s.active = true;
    s.view = std::static_pointer_cast<View>(hit->shared_from_this());
    s.touch = Touch{TouchPhase::Began, location, location, location, repeat ? lastTapCount_ + 1 : 1, now, s.view};
    // A repeated click that no view under it takes reaches neither the views nor tap recognisers; it
    // may still drag.
    const bool ignored = repeat && !takesRepeatedTapsAt(hit);
    // An ignored touch never reaches the hit view, in any phase of this session.
    s.viewCancelled = ignored;
    ignoredLastTouch_ = ignored;
    // The recognisers of the touched view and of every view above it, innermost first.
    for (View* v = hit; v; v = v->superview()) {
      for (auto& r : v->gestureRecognizers()) {
        if (!r->isEnabled()) continue;
        if (ignored && !r->takesRepeatedTaps()) continue;
        if (auto d = r->delegate(); d && !d->gestureRecognizer(*r, s.touch)) continue;
        // Marks the recogniser as in this window's session; delivery below skips any whose mark
        // was cleared.
        r->arena_ = this;
        s.recognizers.push_back(r);
      }
    }
  } else {
    if (!s.active) return;
    s.touch.previousLocation = s.touch.location;
    s.touch.location = location;
    s.touch.timestamp = now;
    s.touch.phase = phase;
    const Point start = s.touch.startLocation;
    const double moved = std::hypot(location.x - start.x, location.y - start.y);
    if (moved > TapGestureRecognizer::kAllowableMovement) s.dragged = true;
  }
  // Copies, so callbacks that change the session or its list do not disturb this loop.
  const Touch touch = s.touch;
  auto recognizers = s.recognizers;
  for (auto& r : recognizers) {
    GestureState st = r->state();
    bool listening = st == GestureState::Possible || st == GestureState::Began || st == GestureState::Changed;
    if (!listening || r->arena_ != this) continue;
    switch (phase) {
      case TouchPhase::Began: r->touchesBegan(touch); break;
      case TouchPhase::Moved: r->touchesMoved(touch); break;
      case TouchPhase::Ended: r->touchesEnded(touch); break;
      case TouchPhase::Cancelled: r->touchesCancelled(touch); break;
    }
  }
  // The view hears after the recognisers, so one that begins in this phase and cancels touches in
  // the view (didBegin()) keeps the view from hearing it.
  if (!s.viewCancelled && s.view) {
    auto view = s.view;
    switch (phase) {
      case TouchPhase::Began: view->touchesBegan(touch); break;
      case TouchPhase::Moved: view->touchesMoved(touch); break;
      case TouchPhase::Ended: view->touchesEnded(touch); break;
      case TouchPhase::Cancelled: view->touchesCancelled(touch); break;
    }
  }
  // Only a touch that ended without dragging starts or extends a series; a drag's end or any
  // cancel ends it.
  if (phase == TouchPhase::Ended && !s.dragged) {
    lastTapView_ = s.view;
    lastTapTime_ = now;
    lastTapLocation_ = location;
    lastTapCount_ = touch.tapCount;
  } else if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    endTapSeries();
  }
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) endSession();
}

void Window::endSession() {
  auto recognizers = std::move(session_.recognizers);
  session_ = Session{};
  for (auto& r : recognizers) {
    // A recogniser that neither recognised nor failed by the end of the touch has failed.
    if (r->state() == GestureState::Possible) r->state_ = GestureState::Failed;
    // Each recogniser leaves the arena and returns to Possible with reset() called, ready for the
    // next touch.
    r->arena_ = nullptr;
    r->state_ = GestureState::Possible;
    r->reset();
  }
}

bool Window::simultaneous(GestureRecognizer& a, GestureRecognizer& b) const {
  auto da = a.delegate(), db = b.delegate();
  // Either recogniser's delegate agreeing is enough for the two to run together.
  return (da && da->gestureRecognizer(a, b)) || (db && db->gestureRecognizer(b, a));
}

bool Window::mayBegin(GestureRecognizer& recognizer) {
  // A tap on a control inside the recogniser's view is the control's.
  if (dynamic_cast<TapGestureRecognizer*>(&recognizer) && session_.view) {
    for (View* v = session_.view.get(); v && v != recognizer.view(); v = v->superview()) {
      if (dynamic_cast<Control*>(v)) return false;
    }
  }
  for (auto& other : session_.recognizers) {
    if (other.get() == &recognizer) continue;
    GestureState st = other->state();
    // Another recogniser that has begun, changed or ended blocks this one unless the two may run
    // together or either side's prevention rule declines.
    bool won = st == GestureState::Began || st == GestureState::Changed || st == GestureState::Ended;
    if (won && !simultaneous(*other, recognizer) && other->canPreventGestureRecognizer(recognizer) &&
        recognizer.canBePreventedByGestureRecognizer(*other)) {
      return false;
    }
  }
  return true;
}

void Window::didBegin(GestureRecognizer& recognizer) {
  // Each recogniser this one may prevent, and that agrees to be prevented, is stopped: one still
  // Possible fails, one that Began or Changed is cancelled, one that Ended is left alone.
  auto others = session_.recognizers;
  for (auto& other : others) {
    if (other.get() == &recognizer || simultaneous(recognizer, *other)) continue;
    if (!recognizer.canPreventGestureRecognizer(*other) || !other->canBePreventedByGestureRecognizer(recognizer)) continue;
    GestureState st = other->state();
    if (st == GestureState::Possible) {
      other->setState(GestureState::Failed);
    } else if (st == GestureState::Began || st == GestureState::Changed) {
      other->setState(GestureState::Cancelled);
    }
  }
  // The view gets at most one Cancelled per session; viewCancelled then keeps deliver() from
  // sending it anything more.
  if (recognizer.cancelsTouchesInView() && !session_.viewCancelled && session_.view) {
    session_.viewCancelled = true;
    Touch cancelled = session_.touch;
    cancelled.phase = TouchPhase::Cancelled;
    auto view = session_.view;
    view->touchesCancelled(cancelled);
  }
}

}  // namespace ui
