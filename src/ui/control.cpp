/*
 * Tracks a touch through the began, moved, ended and cancelled handlers. It keeps the highlighted
 * and inside flags in step with the finger and sends the matching control events through the
 * action list. The enabled, selected and highlighted setters ignore a repeated value and report
 * each real change through stateChanged(). A disabled control passes touches that it is not
 * tracking on to View.
 */
#include "ui/control.h"

namespace ui {

Control::Control(Rect frame) : View(frame) {}

void Control::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Disabling in mid-touch ends tracking, so later moves and the lift no longer send events.
  if (!enabled && tracking_) {
    tracking_ = false;
    highlighted_ = false;
  }
  stateChanged();
}

void Control::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  stateChanged();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  stateChanged();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment alignment) {
  if (alignment == verticalAlignment_) return;
  verticalAlignment_ = alignment;
  setNeedsLayout();
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment alignment) {
  if (alignment == horizontalAlignment_) return;
  horizontalAlignment_ = alignment;
  setNeedsLayout();
}

// Bits combine: highlighted and selected gives 1 | 4 = 5.
unsigned Control::state() const {
  unsigned s = ControlStateNormal;
  if (highlighted_) s |= ControlStateHighlighted;
  if (!enabled_) s |= ControlStateDisabled;
  if (selected_) s |= ControlStateSelected;
  return s;
}

void Control::sendActionsForControlEvents(uint32_t events) {
  auto keep = shared_from_this();  // an action may drop the last other reference
  actions_.send(*this, events);
}

bool Control::insideForTracking(const Touch& touch) const {
  // The bounds grow by 70 on every side, so on a 100 by 40 button a point 60 below the bottom edge
  // still counts as inside.
  return bounds().insetBy(-kTrackingMargin, -kTrackingMargin).contains(touch.locationInView(this));
}

void Control::touchesBegan(const Touch& touch) {
  if (!enabled_) {
    View::touchesBegan(touch);
    return;
  }
  auto keep = shared_from_this();
  tracking_ = true;
  inside_ = true;
  setHighlighted(true);
  // A second or later tap sends both bits in one call.
  sendActionsForControlEvents(touch.tapCount > 1 ? ControlEventTouchDown | ControlEventTouchDownRepeat
                                                 : ControlEventTouchDown);
}

void Control::touchesMoved(const Touch& touch) {
  if (!tracking_) {
    if (!enabled_) View::touchesMoved(touch);
    return;
  }
  auto keep = shared_from_this();
  bool inside = insideForTracking(touch);
  // Enter or exit is only sent on crossing the margin, and it comes before that move's drag inside
  // or outside event.
  if (inside != inside_) {
    inside_ = inside;
    setHighlighted(inside);
    sendActionsForControlEvents(inside ? ControlEventTouchDragEnter : ControlEventTouchDragExit);
  }
  sendActionsForControlEvents(inside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touchesEnded(const Touch& touch) {
  if (!tracking_) {
    if (!enabled_) View::touchesEnded(touch);
    return;
  }
  auto keep = shared_from_this();
  tracking_ = false;
  // Inside is measured before inside_ is cleared, and it decides between touch up inside and touch
  // up outside.
  bool inside = insideForTracking(touch);
  inside_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(inside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const Touch& touch) {
  if (!tracking_) {
    if (!enabled_) View::touchesCancelled(touch);
    return;
  }
  auto keep = shared_from_this();
  tracking_ = false;
  inside_ = false;
  setHighlighted(false);
  sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace ui
