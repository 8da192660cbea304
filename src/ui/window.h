#pragma once

#include <memory>
#include <vector>

#include "ui/gesture.h"
#include "ui/view.h"

namespace ui {

class ViewController;

constexpr double WindowLevelNormal = 0;

// The top of a view tree: shows its root view controller's view, with overlays that screens add above
// it (the tag-1322 choosers, the start-up advertisement) and presented screens on top. It receives the
// host's touches and dispatches them to views and gesture recognisers. Hidden until made visible.
class Window : public View, private detail::GestureArena {
 public:
  explicit Window(Rect frame);
  Window();  // the main screen's bounds
  ~Window() override;

  const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
  void setRootViewController(std::shared_ptr<ViewController> controller);
  // Shows the window, makes it the application's key window, and lets the root screen appear.
  void makeKeyAndVisible();
  bool isKeyWindow() const;
  double windowLevel() const { return level_; }
  void setWindowLevel(double level) { level_ = level; }

  View* firstResponder() const { return firstResponder_.lock().get(); }

  // --- Input, in window coordinates (the host's mouse, the test driver) ---
  void touchBegan(Point location);
  void touchMoved(Point location);
  void touchEnded(Point location);
  void touchCancelled();
  bool isTracking() const { return session_.active; }

  // Taps in quick succession within this distance and time count as one multi-tap.
  static constexpr double kMultiTapInterval = 0.35;
  static constexpr double kMultiTapDistance = 20;

 private:
  friend class View;
  struct Session {
    bool active = false;
    Touch touch;
    std::shared_ptr<View> view;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    bool viewCancelled = false;
  };

  void setFirstResponder(View* view);
  void deliver(TouchPhase phase, Point location);
  void endSession();
  bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) const;
  bool mayBegin(GestureRecognizer& recognizer) override;
  void didBegin(GestureRecognizer& recognizer) override;

  std::shared_ptr<ViewController> root_;
  std::weak_ptr<View> firstResponder_;
  Session session_;
  double level_ = WindowLevelNormal;
  double lastTapTime_ = -1;
  Point lastTapLocation_;
  int lastTapCount_ = 0;
};

}  // namespace ui
