#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/notification_center.h"
#include "ui/navigation_item.h"
#include "ui/toolbar.h"
#include "ui/view.h"

namespace ui {

class ScrollView;
class Window;

// Keyboard avoidance, on for every screen: when a text input becomes first responder and the window's
// input area (a wheel, an accessory bar) would cover it, the nearest scroll views around it scroll it
// into view (their bottom inset grows by the covered part for as long as it edits), and failing that
// the screen's view moves up. All of it is undone when the editing ends. It also ends editing on
// request, and makes the cancel-and-done bar that wheel fields carry above their wheel.
class KeyboardManager {
 public:
  static KeyboardManager& sharedManager();

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Space kept between the input and the input area.
  double keyboardDistanceFromTextField() const { return distance_; }
  void setKeyboardDistanceFromTextField(double distance) { distance_ = distance; }

  // Ends the editing of the key window's first responder, whatever its delegate says; false when
  // nothing was being edited.
  bool resignFirstResponder();

  // The bar's previous and next: the text inputs (fields and text views) of the layer of the key window
  // that holds the one being edited (the screens, or an overlay or sheet laid over them), in the order
  // they stand on it (top to bottom, then left to right); hidden, disabled or untouchable ones are left
  // out. Going moves the editing there (the input's delegate may refuse) and scrolls it into view;
  // false when there is none to go to, so the input being edited stays (an input that leaves on Tab
  // at the end, TextInput::leavesOnTabAtEnd, ends its editing instead). An input whose keyboard is a
  // wheel keeps what was turned: its bar's done is pressed before the editing moves on.
  bool canGoPrevious() const;
  bool canGoNext() const;
  bool goPrevious();
  bool goNext();

  // A toolbar with the platform's cancel item at the left and done item at the right, calling the two
  // actions on the target (held weakly), set as the input's accessory view. Works for TextField and
  // TextView (anything with setInputAccessoryView).
  template <class Input, class T, class S>
  static void addCancelDoneOnKeyboard(Input& input, T* target, void (T::*cancel)(S*), void (T::*done)(S*)) {
    auto cancelItem = make<BarButtonItem>(BarButtonSystemItem::Cancel);
    cancelItem->setTarget(target, cancel);
    auto doneItem = make<BarButtonItem>(BarButtonSystemItem::Done);
    doneItem->setTarget(target, done);
    input.setInputAccessoryView(cancelDoneToolbar(cancelItem, doneItem));
  }
  template <class Input, class T>
  static void addCancelDoneOnKeyboard(Input& input, T* target, void (T::*cancel)(), void (T::*done)()) {
    auto cancelItem = make<BarButtonItem>(BarButtonSystemItem::Cancel);
    cancelItem->setTarget(target, cancel);
    auto doneItem = make<BarButtonItem>(BarButtonSystemItem::Done);
    doneItem->setTarget(target, done);
    input.setInputAccessoryView(cancelDoneToolbar(cancelItem, doneItem));
  }
  static std::shared_ptr<Toolbar> cancelDoneToolbar(BarButtonItemPtr cancel, BarButtonItemPtr done);
  // The enabled cancel or done item of the bar above the wheel that stands in for the keyboard of the
  // input being edited; nullptr when there is none.
  static BarButtonItemPtr wheelBarItem(BarButtonSystemItem which);

  // Undoes any adjustment and forgets the state (the driver, between tests).
  void reset();

 private:
  KeyboardManager();
  void responderChanged(Window& window);
  void restore();
  // The inputs next and previous go through, and where the one being edited stands among them.
  struct Order {
    std::vector<View*> inputs;
    int current = -1;
  };
  static Order inputOrder();
  bool go(int step);

  struct ScrollAdjustment {
    std::weak_ptr<View> view;
    double addedInset = 0;
  };
  base::ObserverToken observer_;
  std::vector<ScrollAdjustment> scrolled_;
  std::weak_ptr<View> movedRoot_;
  double rootShift_ = 0;
  double distance_ = 10;
  bool enabled_ = true;
};

}  // namespace ui
