#pragma once

#include <memory>
#include <vector>

#include "ui/gesture.h"
#include "ui/view.h"

namespace ui {

class ViewController;

constexpr double WindowLevelNormal = 0;

// Posted on the default centre whenever a window's first responder or its input views change (object:
// the Window*). The host reads editingTextInput() (ui/text_input.h) there to lay a real line edit over
// the field; the keyboard manager brings the field into view.
inline constexpr const char* kFirstResponderDidChangeNotification = "QuillFirstResponderDidChangeNotification";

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

  // While the first responder has an input view (a picker wheel in place of the keyboard) or an input
  // accessory view (a cancel-and-done bar), the window shows them along its bottom edge, the accessory
  // above the input view, in front of the screens. Their heights are their frames' (216 and 44 when
  // they have none). This is the area's frame, empty while nothing is shown. There is no on-screen
  // keyboard: typed input comes from the host's real keyboard.
  Rect inputAreaFrame() const;
  const std::shared_ptr<View>& inputArea() const { return inputArea_; }
  static constexpr double kDefaultInputViewHeight = 216;
  static constexpr double kDefaultAccessoryHeight = 44;

  // --- Input, in window coordinates (the host's mouse, the test driver) ---
  void touchBegan(Point location);
  void touchMoved(Point location);
  void touchEnded(Point location);
  void touchCancelled();
  bool isTracking() const { return session_.active; }
  // The next touch starts a new series of taps, however soon it comes (the test driver's taps are each
  // meant on their own).
  void endTapSeries() {
    lastTapTime_ = -1;
    lastTapView_.reset();
  }
  // Whether the last touch was a repeated tap that no view took (see View::takesRepeatedTaps).
  bool ignoredLastTouch() const { return ignoredLastTouch_; }

  // Taps on one view in quick succession within this distance and time count as one multi-tap.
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
    bool dragged = false;  // moved further than a tap may
  };

  void setFirstResponder(View* view);
  void inputViewsChanged();
  void updateInputArea();
  void deliver(TouchPhase phase, Point location);
  void endSession();
  bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) const;
  bool mayBegin(GestureRecognizer& recognizer) override;
  void didBegin(GestureRecognizer& recognizer) override;

  std::shared_ptr<ViewController> root_;
  std::weak_ptr<View> firstResponder_;
  std::shared_ptr<View> inputArea_;
  Session session_;
  double level_ = WindowLevelNormal;
  std::weak_ptr<View> lastTapView_;  // what the last tap hit
  double lastTapTime_ = -1;          // of the last tap; -1 when no series goes on
  Point lastTapLocation_;
  int lastTapCount_ = 0;
  bool ignoredLastTouch_ = false;
};

}  // namespace ui
