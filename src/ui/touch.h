#pragma once

#include <memory>

#include "ui/geometry.h"

namespace ui {

class View;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The one finger the host feeds (a mouse button, or the test driver).
struct Touch {
  TouchPhase phase = TouchPhase::Began;
  Point location;          // in the window
  Point previousLocation;  // in the window
  Point startLocation;     // where the touch began, in the window
  int tapCount = 1;        // taps in quick succession on the same view (Window::kMultiTapInterval)
  double timestamp = 0;
  std::weak_ptr<View> view;  // the view the touch began in (the hit-test result)

  // The location in a view's bounds coordinates (the window's when view is null).
  Point locationInView(const View* view) const;
};

}  // namespace ui
