#pragma once

#include <cstdint>

#include "ui/actions.h"
#include "ui/view.h"

namespace ui {

enum ControlEvents : uint32_t {
  ControlEventTouchDown = 1u << 0,
  ControlEventTouchDownRepeat = 1u << 1,  // a touch-down with a tap count above one
  ControlEventTouchDragInside = 1u << 2,
  ControlEventTouchDragOutside = 1u << 3,
  ControlEventTouchDragEnter = 1u << 4,
  ControlEventTouchDragExit = 1u << 5,
  ControlEventTouchUpInside = 1u << 6,
  ControlEventTouchUpOutside = 1u << 7,
  ControlEventTouchCancel = 1u << 8,
  ControlEventValueChanged = 1u << 12,
  ControlEventEditingDidBegin = 1u << 16,
  ControlEventEditingChanged = 1u << 17,
  ControlEventEditingDidEnd = 1u << 18,
  ControlEventEditingDidEndOnExit = 1u << 19,
  ControlEventAllTouchEvents = 0x0FFFu,
  ControlEventAllEvents = 0xFFFFFFFFu,
};

enum ControlState : unsigned {
  ControlStateNormal = 0,
  ControlStateHighlighted = 1u << 0,
  ControlStateDisabled = 1u << 1,
  ControlStateSelected = 1u << 2,
};

enum class ContentVerticalAlignment : uint8_t { Center = 0, Top = 1, Bottom = 2, Fill = 3 };
enum class ContentHorizontalAlignment : uint8_t { Center = 0, Left = 1, Right = 2, Fill = 3 };

// A view that tracks a touch and sends actions to its targets for control events, in the order the
// actions were added. Highlighted while a finger is down on it; a disabled control sends nothing.
class Control : public View {
 public:
  explicit Control(Rect frame = {});

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  unsigned state() const;
  bool isTracking() const { return tracking_; }
  // Where the content (a button's image and title, a text field's text) stands in the bounds.
  ContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
  void setContentVerticalAlignment(ContentVerticalAlignment alignment);
  ContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
  void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
  bool isTouchInside() const { return inside_; }

  // The target is held weakly; the action gets the control as its sender.
  template <class T, class S>
  void addTarget(T* target, void (T::*action)(S*), uint32_t events) { actions_.add(target, action, events); }
  template <class T>
  void addTarget(T* target, void (T::*action)(), uint32_t events) { actions_.add(target, action, events); }
  void addAction(std::function<void(Control&)> fn, uint32_t events) { actions_.add(std::move(fn), events); }
  void removeTarget(const void* target, uint32_t events = ControlEventAllEvents) { actions_.remove(target, events); }
  bool hasTarget(const void* target) const { return actions_.hasTarget(target); }
  void sendActionsForControlEvents(uint32_t events);

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

  // How far outside its bounds a dragged finger still counts as inside.
  static constexpr double kTrackingMargin = 70;

 protected:
  // Enabled, selected or highlighted changed: subclasses restyle themselves.
  virtual void stateChanged() {}

 private:
  bool insideForTracking(const Touch& touch) const;

  ActionList<Control> actions_;
  ContentVerticalAlignment verticalAlignment_ = ContentVerticalAlignment::Center;
  ContentHorizontalAlignment horizontalAlignment_ = ContentHorizontalAlignment::Center;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool inside_ = false;
};

}  // namespace ui
