/*
 * Recognises a tile tap and reacts to it. The recogniser reports Began at touch-down, Changed
 * while within 5 points on each axis, Failed past that, and Ended on lift unless it failed. The
 * tile turns these states into highlight changes and one delegate call for a clean tap. As
 * recogniser delegate, the tile refuses touches that land in a button inside it.
 */
#include "kit/item_btn_view.h"

#include <cmath>

#include "ui/button.h"

namespace kit {

// ---------------------------------------------------------------- recogniser

void MDSpreadViewCellTapGestureRecognizer::touchesBegan(const ui::Touch& touch) {
  ui::GestureRecognizer::touchesBegan(touch);
  touchDown_ = touch.location;
  setState(ui::GestureState::Began);
}

void MDSpreadViewCellTapGestureRecognizer::touchesMoved(const ui::Touch& touch) {
  ui::GestureRecognizer::touchesMoved(touch);
  // Once failed, it stays failed: moving back within 5 points does not revive the tap.
  if (state() == ui::GestureState::Failed) return;
  // Strictly greater, so exactly 5 points still taps and 5.5 fails.
  bool moved = std::abs(touch.location.x - touchDown_.x) > kAllowableMovement ||
               std::abs(touch.location.y - touchDown_.y) > kAllowableMovement;
  setState(moved ? ui::GestureState::Failed : ui::GestureState::Changed);
}

void MDSpreadViewCellTapGestureRecognizer::touchesEnded(const ui::Touch& touch) {
  ui::GestureRecognizer::touchesEnded(touch);
  // A drag that already failed does not become Ended on lift, so it never reaches the delegate.
  if (state() != ui::GestureState::Failed) setState(ui::GestureState::Ended);
}

void MDSpreadViewCellTapGestureRecognizer::touchesCancelled(const ui::Touch& touch) {
  ui::GestureRecognizer::touchesCancelled(touch);
  setState(ui::GestureState::Cancelled);
}

// Lets another recogniser, such as a scroll view's drag, win over the tap.
bool MDSpreadViewCellTapGestureRecognizer::canBePreventedByGestureRecognizer(const ui::GestureRecognizer&) const {
  return true;
}

// The tap never blocks other recognisers.
bool MDSpreadViewCellTapGestureRecognizer::canPreventGestureRecognizer(const ui::GestureRecognizer&) const {
  return false;
}

// ---------------------------------------------------------------- tile

void QUItemBtnView::didInit() {
  ui::View::didInit();
  initTapGesture();
}

void QUItemBtnView::initTapGesture() {
  highlighted_ = false;
  auto tap = ui::make<MDSpreadViewCellTapGestureRecognizer>();
  tap->setCancelsTouchesInView(false);
  tap->setDelaysTouchesEnded(false);
  // The tile filters its own touches through gestureRecognizer below, which keeps buttons inside
  // working.
  tap->setDelegate(ui::weakAs<ui::GestureRecognizerDelegate>(this));
  tap->addTarget(this, &QUItemBtnView::_handleTap);
  addGestureRecognizer(tap);
}

void QUItemBtnView::_handleTap(ui::GestureRecognizer* recognizer) {
  switch (recognizer->state()) {
    case ui::GestureState::Began:
      // Cleared at each touch-down, so a failure in an earlier touch does not block this tap.
      shouldCancelTouches_ = false;
      setHighlighted(true, true);
      break;
    case ui::GestureState::Ended:
      if (!shouldCancelTouches_) {
        // The delegate is held weakly; with none or a released one, no call is made but the
        // highlight still clears.
        if (auto delegate = delegate_.lock()) delegate->selectItemBtnView(*this);
      }
      setHighlighted(false, true);
      shouldCancelTouches_ = false;
      break;
    case ui::GestureState::Cancelled:
    case ui::GestureState::Failed:
      // Marks the touch as no tap; the flag stays set after the touch until the next Began.
      shouldCancelTouches_ = true;
      setHighlighted(false, true);
      break;
    default:
      break;
  }
}

void QUItemBtnView::setHighlighted(bool highlighted, bool animated) {
  (void)animated;
  // Stores only on change. Subclasses that restyle compare against isHighlighted before calling
  // the base.
  if (highlighted != highlighted_) highlighted_ = highlighted;
}

bool QUItemBtnView::gestureRecognizer(ui::GestureRecognizer& recognizer, const ui::Touch& touch) {
  (void)recognizer;
  auto hit = touch.view.lock();
  // Walks from the touched view up to the tile; any Button on the way means the touch is the
  // button's. With no hit view, or a hit on the tile itself, the tile takes the touch.
  for (ui::View* view = hit.get(); view && view != this; view = view->superview()) {
    if (dynamic_cast<ui::Button*>(view)) return false;
  }
  return true;
}

}  // namespace kit
