#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/display.h"
#include "ui/geometry.h"
#include "ui/layout.h"
#include "ui/object.h"
#include "ui/touch.h"

namespace ui {

class GestureRecognizer;
class ViewController;
class Window;

enum class ContentMode : uint8_t {
  ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center,
  Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight,
};

// How a frame-laid-out view follows a change of its superview's size.
enum AutoresizingMask : unsigned {
  AutoresizingNone = 0,
  FlexibleLeftMargin = 1 << 0,
  FlexibleWidth = 1 << 1,
  FlexibleRightMargin = 1 << 2,
  FlexibleTopMargin = 1 << 3,
  FlexibleHeight = 1 << 4,
  FlexibleBottomMargin = 1 << 5,
};

// A rectangle of the screen and the tree under it. Always owned by a shared_ptr (ui::make); a parent
// holds its subviews, and the back link to the superview is cleared when the view leaves it. Main
// thread only.
//
// Layout: a view whose translatesAutoresizingMaskIntoConstraints is true (the default) keeps the frame
// it is given and follows its superview by its autoresizing mask. makeConstraints turns that off: the
// view's frame then comes from its constraints, solved at the next layout pass (layoutIfNeeded) for all
// constrained views under the nearest frame-laid-out ancestor.
class View : public Object {
 public:
  explicit View(Rect frame = {});
  ~View() override;

  // --- Geometry (frame in the superview's bounds coordinates) ---
  Rect frame() const { return frame_; }
  void setFrame(Rect frame);
  Rect bounds() const { return {boundsOrigin_, frame_.size}; }
  void setBounds(Rect bounds);
  Point center() const { return frame_.center(); }
  void setCenter(Point center);
  // Drawn about the centre, and hit testing follows it; the frame is the untransformed one.
  const Transform& transform() const;
  void setTransform(const Transform& transform);

  // --- Tree ---
  View* superview() const { return superview_; }
  const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
  void addSubview(std::shared_ptr<View> view);
  void insertSubview(std::shared_ptr<View> view, size_t index);
  void insertSubviewAboveSubview(std::shared_ptr<View> view, const View* sibling);
  void insertSubviewBelowSubview(std::shared_ptr<View> view, const View* sibling);
  void removeFromSuperview();
  void bringSubviewToFront(const View* view);
  void sendSubviewToBack(const View* view);
  bool isDescendantOfView(const View* view) const;  // true for the view itself
  // The receiver when it has the tag, else the first match of a depth-first search of the subviews in
  // order; nullptr when none.
  std::shared_ptr<View> viewWithTag(int tag);
  Window* window() const;
  // The view controller whose root view this is, if any.
  ViewController* viewController() const { return controller_; }

  // --- Look ---
  // Each setter that changes what is drawn bumps the display generation (ui/display.h).
  Color backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(Color color) { changeShown(backgroundColor_, color); }
  float alpha() const { return alpha_; }
  void setAlpha(float alpha) { changeShown(alpha_, alpha < 0 ? 0.0f : alpha > 1 ? 1.0f : alpha); }
  bool isHidden() const { return hidden_; }
  void setHidden(bool hidden) { changeShown(hidden_, hidden); }
  bool clipsToBounds() const { return clipsToBounds_; }
  void setClipsToBounds(bool clips) { changeShown(clipsToBounds_, clips); }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  ContentMode contentMode() const { return contentMode_; }
  void setContentMode(ContentMode mode) { changeShown(contentMode_, mode); }
  float borderWidth() const { return borderWidth_; }
  void setBorderWidth(float width) { changeShown(borderWidth_, width); }
  Color borderColor() const { return borderColor_; }
  void setBorderColor(Color color) { changeShown(borderColor_, color); }
  float cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(float radius) { changeShown(cornerRadius_, radius); }
  // Something this view draws changed by other means than its setters: the host paints again.
  void setNeedsDisplay() { ui::setNeedsDisplay(); }
  // Inherited from the superview when not set; the platform blue at the top.
  Color tintColor() const;
  void setTintColor(std::optional<Color> color);

  // --- Interaction ---
  bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
  void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
  // Whether the second and later clicks of a double click reach this view and the views inside it.
  // Off by default: on the desktop a member double-clicks out of habit, and a button that sent a request
  // or opened a sheet, a row that opened a screen, or whatever moved under the pointer after the first
  // click must not act again. Steppers and text inputs take every click.
  bool takesRepeatedTaps() const { return takesRepeatedTaps_; }
  void setTakesRepeatedTaps(bool takes) { takesRepeatedTaps_ = takes; }
  // The deepest visible, interactive view under a point of the receiver's bounds; nullptr when none.
  virtual View* hitTest(Point point);
  virtual bool pointInside(Point point) const;
  // nullptr as the other view means the window's coordinates.
  Point convertPointToView(Point point, const View* view) const;
  Point convertPointFromView(Point point, const View* view) const;
  Rect convertRectToView(Rect rect, const View* view) const;
  Rect convertRectFromView(Rect rect, const View* view) const;
  // A touch that began in this view; the default passes it on to the superview.
  virtual void touchesBegan(const Touch& touch);
  virtual void touchesMoved(const Touch& touch);
  virtual void touchesEnded(const Touch& touch);
  virtual void touchesCancelled(const Touch& touch);
  void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const;

  // --- First responder (text fields, text views and search bars take it) ---
  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;
  // Resigns the first responder if it is this view or one under it; returns whether it did.
  bool endEditing(bool force);
  // What the window shows at its bottom while this view is first responder: a view in place of the
  // keyboard (a picker wheel) and a bar above it (a cancel-and-done toolbar). None by default.
  virtual std::shared_ptr<View> inputView() const { return nullptr; }
  virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }
  // The input views changed while this view is first responder: the window shows the new ones.
  void reloadInputViews();

  // --- Layout ---
  unsigned autoresizingMask() const { return autoresizingMask_; }
  void setAutoresizingMask(unsigned mask) { autoresizingMask_ = static_cast<uint8_t>(mask); }
  bool autoresizesSubviews() const { return autoresizesSubviews_; }
  void setAutoresizesSubviews(bool on) { autoresizesSubviews_ = on; }
  bool translatesAutoresizingMaskIntoConstraints() const { return translatesMask_; }
  void setTranslatesAutoresizingMaskIntoConstraints(bool on);

  void setNeedsLayout();
  bool needsLayout() const { return needsLayout_; }
  // Runs the pending layout of the whole tree the view belongs to.
  void layoutIfNeeded();
  // Places the subviews. The default solves the constraints of the constrained views under this one;
  // overrides call it first and then adjust.
  virtual void layoutSubviews();

  // Size by content (NoIntrinsicMetric where there is none): labels, buttons, image views.
  virtual Size intrinsicContentSize() const { return {NoIntrinsicMetric, NoIntrinsicMetric}; }
  // Same at a given width, for content that wraps.
  virtual Size intrinsicContentSizeForWidth(double width) const;
  void invalidateIntrinsicContentSize();
  virtual Size sizeThatFits(Size size) const;
  void sizeToFit();
  float contentHuggingPriority(Axis axis) const;
  void setContentHuggingPriority(float priority, Axis axis);
  float contentCompressionResistancePriority(Axis axis) const;
  void setContentCompressionResistancePriority(float priority, Axis axis);

  // --- Constraints ---
  Anchor leftAnchor() { return {this, Attribute::Left}; }
  Anchor rightAnchor() { return {this, Attribute::Right}; }
  Anchor topAnchor() { return {this, Attribute::Top}; }
  Anchor bottomAnchor() { return {this, Attribute::Bottom}; }
  Anchor widthAnchor() { return {this, Attribute::Width}; }
  Anchor heightAnchor() { return {this, Attribute::Height}; }
  Anchor centerXAnchor() { return {this, Attribute::CenterX}; }
  Anchor centerYAnchor() { return {this, Attribute::CenterY}; }

  // Installs constraints on this view (which stops being laid out by its frame). A constraint with a
  // superview relates to the superview's bounds (a scroll view's content, see ScrollView).
  std::vector<ConstraintPtr> makeConstraints(std::initializer_list<ConstraintGroup> groups);
  // Removes the constraints this view installed, then installs these.
  std::vector<ConstraintPtr> remakeConstraints(std::initializer_list<ConstraintGroup> groups);
  // Changes the constant of installed constraints of the same shape; installs the others.
  std::vector<ConstraintPtr> updateConstraints(std::initializer_list<ConstraintGroup> groups);
  void removeConstraints();
  void removeConstraint(const ConstraintPtr& constraint);
  const std::vector<ConstraintPtr>& constraints() const { return constraints_; }

  // --- Animation: the changes take effect at once; the completion runs after delay + duration on the
  // main run loop (the host draws the final state). ---
  static void animate(double duration, const std::function<void()>& changes,
                      std::function<void(bool finished)> completion = {});
  static void animate(double duration, double delay, const std::function<void()>& changes,
                      std::function<void(bool finished)> completion = {});

  // --- Reading the screen ---
  // The text this view shows itself (a label's text); the test driver reads and taps by it.
  virtual std::optional<std::string> visibleText() const { return std::nullopt; }

  // --- Hooks ---
  // The window took first responder status from this view: by its own resign, for another view, or
  // by force (endEditing(true), leaving the window) when it would not resign.
  virtual void didLoseFirstResponder() {}
  virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
  virtual void didMoveToSuperview() {}
  virtual void didMoveToWindow() {}

 protected:
  template <class T>
  void changeShown(T& field, const T& value) {
    if (field == value) return;
    field = value;
    setNeedsDisplay();
  }

  // Scroll views relate their subviews' edge constraints to their content area and take their content
  // size from them.
  virtual bool hasLayoutContentArea() const { return false; }
  virtual Size layoutContentSize() const { return frame_.size; }
  virtual void setLayoutContentSize(Size size) { (void)size; }
  // The frame changed size: follow with autoresizing and lay out again.
  virtual void boundsSizeChanged(Size oldSize);
  // A subview's intrinsic content size changed (a button's title label).
  virtual void subviewContentSizeChanged(View* subview) { (void)subview; }

 private:
  friend class LayoutSolver;
  friend class Constraint;
  friend class ViewController;
  friend class Window;
  struct Extras;
  Extras& extras();

  void attachSubview(const std::shared_ptr<View>& view, size_t index);
  void detachFromSuperview();
  void leaveWindow(Window* window);
  void moveToWindow(Window* oldWindow, Window* newWindow);
  void autoresizeSubviews(Size oldSize);
  void setFrameFromLayout(Rect frame);
  void layoutTreeIfNeeded();
  // The frame-laid-out view whose constraint solve places this view (itself when it is one).
  View* layoutRoot();
  void constraintsChanged();

  Rect frame_;
  Point boundsOrigin_;
  Color backgroundColor_;
  Color borderColor_ = Color::black();
  std::vector<std::shared_ptr<View>> subviews_;
  std::vector<ConstraintPtr> constraints_;
  View* superview_ = nullptr;
  ViewController* controller_ = nullptr;
  std::unique_ptr<Extras> extras_;
  float alpha_ = 1;
  float borderWidth_ = 0;
  float cornerRadius_ = 0;
  int tag_ = 0;
  int layoutIndex_ = -1;  // scratch of the constraint solver
  uint16_t hugging_[2] = {250, 250};
  uint16_t compression_[2] = {750, 750};
  uint8_t autoresizingMask_ = AutoresizingNone;
  ContentMode contentMode_ = ContentMode::ScaleToFill;
  bool hidden_ = false;
  bool clipsToBounds_ = false;
  bool userInteractionEnabled_ = true;
  bool takesRepeatedTaps_ = false;
  bool autoresizesSubviews_ = true;
  bool translatesMask_ = true;
  bool needsLayout_ = true;
  bool laying_ = false;  // frames being set by the solver
  bool referencedByConstraints_ = false;  // a frame-laid-out view that constraints read
};

using ViewPtr = std::shared_ptr<View>;

}  // namespace ui
