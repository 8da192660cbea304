/*
 * Implements the state machine every recogniser shares, plus the touch handling of taps and pans.
 * Each touch callback first records the touch location in the base class. The subclass then picks
 * a new state and passes it through setState. Before a recognition, setState consults the delegate
 * and the arena of the current touch; it tells the arena once a recogniser begins and sends the
 * actions for states that report. A pan measures its translation from a start point in window
 * coordinates, which setTranslation can move.
 */
#include "ui/gesture.h"

#include <cmath>

#include "ui/view.h"

namespace ui {

// Setting the same state again is ignored, except Changed, which reports at every move. Leaving
// Possible for Began or Ended can be vetoed by the delegate or the arena; the state then becomes
// Failed with no action sent.
void GestureRecognizer::setState(GestureState state) {
  GestureState old = state_;
  if (state == old && state != GestureState::Changed) return;
  bool recognising = old == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended);
  if (recognising) {
    auto d = delegate();
    if ((d && !d->gestureRecognizerShouldBegin(*this)) || (arena_ && !arena_->mayBegin(*this))) {
      state_ = GestureState::Failed;
      return;
    }
  }
  state_ = state;
  // Holds the recogniser alive through the arena call and the actions, which run other code that
  // may drop its other references.
  auto keep = shared_from_this();
  if (recognising && arena_) arena_->didBegin(*this);
  // Failed reports only after Began or Changed. A tap that fails straight from Possible sends
  // nothing, while a pan that had begun does report its failure.
  bool wasActive = old == GestureState::Began || old == GestureState::Changed;
  bool report = state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended ||
                state == GestureState::Cancelled || (state == GestureState::Failed && wasActive);
  if (report) actions_.send(*this, 1);
}

Point GestureRecognizer::locationInView(const View* view) const {
  // location_ is kept in window coordinates, so nullptr returns it unchanged and a view gets it
  // converted from the window.
  return view ? view->convertPointFromView(location_, nullptr) : location_;
}

void GestureRecognizer::touchesBegan(const Touch& touch) { location_ = touch.location; }
void GestureRecognizer::touchesMoved(const Touch& touch) { location_ = touch.location; }
void GestureRecognizer::touchesEnded(const Touch& touch) { location_ = touch.location; }
void GestureRecognizer::touchesCancelled(const Touch& touch) { location_ = touch.location; }

namespace {
// The comparison is strict, so a finger exactly at the limit still counts as within it; a move of
// (5, 2) is about 5.4 points.
bool movedBeyond(Point a, Point b, double limit) { return std::hypot(a.x - b.x, a.y - b.y) > limit; }
}  // namespace

void TapGestureRecognizer::touchesBegan(const Touch& touch) {
  GestureRecognizer::touchesBegan(touch);
  start_ = touch.location;
}

void TapGestureRecognizer::touchesMoved(const Touch& touch) {
  GestureRecognizer::touchesMoved(touch);
  // Only a tap still Possible can fail on movement; later moves of a failed tap change nothing.
  if (state() == GestureState::Possible && movedBeyond(touch.location, start_, kAllowableMovement)) {
    setState(GestureState::Failed);
  }
}

void TapGestureRecognizer::touchesEnded(const Touch& touch) {
  GestureRecognizer::touchesEnded(touch);
  if (state() != GestureState::Possible) return;
  if (movedBeyond(touch.location, start_, kAllowableMovement)) {
    setState(GestureState::Failed);
    return;
  }
  // Every tap of a quick series completes one-tap gestures; a two-tap gesture completes on the second.
  setState(touch.tapCount % tapsRequired_ == 0 ? GestureState::Ended : GestureState::Failed);
}

void TapGestureRecognizer::touchesCancelled(const Touch& touch) {
  GestureRecognizer::touchesCancelled(touch);
  if (state() == GestureState::Possible) setState(GestureState::Failed);
}

Point PanGestureRecognizer::translationInView(const View* view) const {
  (void)view;  // views are never scaled against the window in this layer's use
  // For example, a pan down at (300, 150) and now at (300, 110) has a translation of (0, -40).
  return locationInView(nullptr) - start_;
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  (void)view;
  // Moves start_ so that translationInView returns `translation` at once; passing (0, 0) makes
  // later translations relative to the current point.
  start_ = locationInView(nullptr) - translation;
}

void PanGestureRecognizer::touchesBegan(const Touch& touch) {
  GestureRecognizer::touchesBegan(touch);
  start_ = touch.location;
}

void PanGestureRecognizer::touchesMoved(const Touch& touch) {
  GestureRecognizer::touchesMoved(touch);
  if (state() == GestureState::Possible) {
    // start_ stays at the touch-down point, so the first reported translation already includes the
    // more than 10 points moved before beginning.
    if (movedBeyond(touch.location, start_, kHysteresis)) setState(GestureState::Began);
  } else if (state() == GestureState::Began || state() == GestureState::Changed) {
    setState(GestureState::Changed);
  }
}

void PanGestureRecognizer::touchesEnded(const Touch& touch) {
  GestureRecognizer::touchesEnded(touch);
  if (state() == GestureState::Began || state() == GestureState::Changed) {
    setState(GestureState::Ended);
  } else if (state() == GestureState::Possible) {
    setState(GestureState::Failed);
  }
}

void PanGestureRecognizer::touchesCancelled(const Touch& touch) {
  GestureRecognizer::touchesCancelled(touch);
  if (state() == GestureState::Began || state() == GestureState::Changed) {
    // Only a pan that had begun reports Cancelled; one still Possible fails silently.
    setState(GestureState::Cancelled);
  } else if (state() == GestureState::Possible) {
    setState(GestureState::Failed);
  }
}

}  // namespace ui
