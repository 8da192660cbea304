#pragma once

#include <memory>

#include "ui/actions.h"
#include "ui/geometry.h"
#include "ui/object.h"
#include "ui/touch.h"

namespace ui {

class GestureRecognizer;
class View;

// The platform's recogniser states; a discrete recogniser (a tap) goes from Possible to Ended
// ("recognised") or Failed.
enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
    (void)recognizer;
    return true;
  }
  // Whether the recogniser sees a touch at all (asked when the touch begins).
  virtual bool gestureRecognizer(GestureRecognizer& recognizer, const Touch& touch) {
    (void)recognizer, (void)touch;
    return true;
  }
  // Whether the two may both recognise the same touch.
  virtual bool gestureRecognizer(GestureRecognizer& recognizer, GestureRecognizer& other) {
    (void)recognizer, (void)other;
    return false;
  }
};

namespace detail {
// The recognisers of the touch in progress: decides which of them may begin and what a recognition
// does to the others and to the touched view.
class GestureArena {
 public:
  virtual ~GestureArena() = default;
  virtual bool mayBegin(GestureRecognizer& recognizer) = 0;
  virtual void didBegin(GestureRecognizer& recognizer) = 0;
};
}  // namespace detail

// Watches the touches of its view (and of the views under it) and reports a gesture to its targets:
// on Began, Changed, Ended and Cancelled, and on Failed after it had begun.
class GestureRecognizer : public Object {
 public:
  GestureState state() const { return state_; }
  // For recognisers' own touch handling, as the platform's subclassing interface allows.
  void setState(GestureState state);
  View* view() const { return view_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  // A recognition cancels the touch for the view it began in (true by default).
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool on) { cancelsTouchesInView_ = on; }
  // Kept for screens that set them; touches are never held back.
  bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
  void setDelaysTouchesBegan(bool on) { delaysTouchesBegan_ = on; }
  bool delaysTouchesEnded() const { return delaysTouchesEnded_; }
  void setDelaysTouchesEnded(bool on) { delaysTouchesEnded_ = on; }

  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }

  template <class T, class S>
  void addTarget(T* target, void (T::*action)(S*)) { actions_.add(target, action, 1); }
  template <class T>
  void addTarget(T* target, void (T::*action)()) { actions_.add(target, action, 1); }
  void addAction(std::function<void(GestureRecognizer&)> fn) { actions_.add(std::move(fn), 1); }
  void removeTarget(const void* target) { actions_.remove(target); }

  // Where the current (or last) touch is, in a view's coordinates (the window's for nullptr).
  Point locationInView(const View* view) const;

  virtual void touchesBegan(const Touch& touch);
  virtual void touchesMoved(const Touch& touch);
  virtual void touchesEnded(const Touch& touch);
  virtual void touchesCancelled(const Touch& touch);
  // Back to Possible after a touch sequence.
  virtual void reset() {}
  // Whether the later clicks of a double click reach it when no view under them takes them (see
  // View::takesRepeatedTaps): a drag may start with any click; a tap is the first click's alone.
  virtual bool takesRepeatedTaps() const { return false; }
  virtual bool canPreventGestureRecognizer(const GestureRecognizer& other) const {
    (void)other;
    return true;
  }
  virtual bool canBePreventedByGestureRecognizer(const GestureRecognizer& other) const {
    (void)other;
    return true;
  }

 private:
  friend class View;
  friend class Window;
  View* view_ = nullptr;
  detail::GestureArena* arena_ = nullptr;
  ActionList<GestureRecognizer> actions_;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  Point location_;  // in the window
  GestureState state_ = GestureState::Possible;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool delaysTouchesBegan_ = false;
  bool delaysTouchesEnded_ = true;
};

// Recognises a tap: the finger lifts within 10 points of where it went down, on a tap whose count in a
// quick series is a multiple of the taps required. Taps on a control inside the recogniser's view belong to the control.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
  bool takesRepeatedTaps() const override { return tapsRequired_ > 1; }

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

  static constexpr double kAllowableMovement = 10;

 private:
  Point start_;
  int tapsRequired_ = 1;
};

// Recognises a drag once the finger has moved 10 points; reports the translation since it went down.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  Point translationInView(const View* view) const;
  void setTranslation(Point translation, const View* view);
  bool takesRepeatedTaps() const override { return true; }

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

  static constexpr double kHysteresis = 10;

 private:
  Point start_;  // in the window; moved by setTranslation
};

}  // namespace ui
