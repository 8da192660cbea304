/*
 * Implements the view tree: geometry (frame, bounds origin and an optional transform), the parent
 * and child lists with window-move notifications, hit-testing and coordinate conversion,
 * first-responder handling, autoresizing and deferred layout. Rarely set state (transform, tint,
 * gesture recognizers) lives in an Extras block made on first use, so views that never set it hold
 * only a null pointer. Layout is deferred: changes mark needsLayout_ on a view or on its layout
 * root, and layoutIfNeeded walks the whole tree from the top, repeating while a pass asks for
 * more. Adding and removing subviews follow a fixed order: will-move hook, first-responder resign,
 * detach, attach, window hooks down the subtree, then the did-move hook.
 */
#include "ui/view.h"

#include <algorithm>

#include "base/run_loop.h"
#include "ui/gesture.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace ui {

struct View::Extras {
  Transform transform;
  std::optional<Color> tint;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
};

namespace {

// Counts layout requests, so that a pass can tell whether its own work asked for another.
uint64_t g_layoutRequests = 0;

// Returned by reference when a view has no Extras, so transform() needs no allocation.
const Transform kIdentity;

// A point of the superview's bounds in the child's bounds, through the child's transform about its
// centre.
Point fromSuperview(const View& child, Point p, const Transform& t) {
  // Example: a child with frame {10, 20, 100, 50} and bounds origin (0, 0) maps the superview
  // point (60, 45), its frame centre, to (50, 25). With the bounds origin at (0, 30), as after
  // scrolling, the same point maps to (50, 55).
  Rect f = child.frame(), b = child.bounds();
  Point local = p - f.center();
  if (!t.isIdentity()) local = t.inverted().apply(local);
  return local + b.center();
}

// The inverse of fromSuperview: the bounds centre is subtracted, the forward transform applied and
// the frame centre added.
Point toSuperview(const View& child, Point p, const Transform& t) {
  Rect f = child.frame(), b = child.bounds();
  Point local = p - b.center();
  if (!t.isIdentity()) local = t.apply(local);
  return local + f.center();
}

// Recursion converts through the outermost ancestor first, then each level down to this view.
Point fromTop(const View& view, Point p) {
  if (!view.superview()) return p;
  return fromSuperview(view, fromTop(*view.superview(), p), view.transform());
}

Point toTop(const View& view, Point p) {
  // The topmost view's own frame is never applied, so results are in the top ancestor's space as
  // it stands.
  for (const View* v = &view; v->superview(); v = v->superview()) p = toSuperview(*v, p, v->transform());
  return p;
}

// A rotated or skewed rectangle becomes the axis-aligned box around its four converted corners.
Rect boundingBox(Point a, Point b, Point c, Point d) {
  double x0 = std::min({a.x, b.x, c.x, d.x}), x1 = std::max({a.x, b.x, c.x, d.x});
  double y0 = std::min({a.y, b.y, c.y, d.y}), y1 = std::max({a.y, b.y, c.y, d.y});
  return {x0, y0, x1 - x0, y1 - y0};
}

template <class F>
Rect convertCorners(Rect r, F convert) {
  return boundingBox(convert(r.origin), convert({r.maxX(), r.minY()}), convert({r.minX(), r.maxY()}),
                     convert({r.maxX(), r.maxY()}));
}

}  // namespace

View::View(Rect frame) : frame_(frame) {}

// Children, constraints and recognizers keep raw pointers back to this view; they are cleared so
// none is left pointing at a destroyed view.
View::~View() {
  for (auto& child : subviews_) child->superview_ = nullptr;
  for (auto& c : constraints_) c->owner_ = nullptr;
  if (extras_) {
    for (auto& r : extras_->recognizers) r->view_ = nullptr;
  }
}

View::Extras& View::extras() {
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

// ---------------------------------------------------------------- geometry

void View::setFrame(Rect frame) {
  // An unchanged frame asks for neither redraw nor layout.
  if (frame == frame_) return;
  Size old = frame_.size;
  frame_ = frame;
  setNeedsDisplay();
  // Only size changes autoresize and relayout the subviews; a move alone does not.
  if (old != frame.size) boundsSizeChanged(old);
  // A frame-laid-out view that constraints refer to moves the constrained views with it.
  if (!laying_ && translatesMask_ && referencedByConstraints_ && superview_) superview_->layoutRoot()->setNeedsLayout();
}

// laying_ marks frames set by a layout pass, so setFrame does not ask the layout root for another
// pass for each frame the pass itself sets.
void View::setFrameFromLayout(Rect frame) {
  laying_ = true;
  setFrame(frame);
  laying_ = false;
}

void View::setBounds(Rect bounds) {
  // The bounds origin is kept apart from the frame, so shifting it only redraws and moves the
  // subviews' mapping.
  if (bounds.origin != boundsOrigin_) {
    boundsOrigin_ = bounds.origin;
    setNeedsDisplay();
  }
  if (bounds.size != frame_.size) {
    // The size changes about the centre, as the platform does it.
    Point c = frame_.center();
    // Example: frame {0, 0, 100, 100} with a new bounds size of 50 by 50 becomes frame {25, 25,
    // 50, 50}.
    setFrame({c.x - bounds.size.width / 2, c.y - bounds.size.height / 2, bounds.size.width, bounds.size.height});
  }
}

void View::setCenter(Point center) {
  setFrame({center.x - frame_.size.width / 2, center.y - frame_.size.height / 2, frame_.size.width, frame_.size.height});
}

const Transform& View::transform() const { return extras_ ? extras_->transform : kIdentity; }

void View::setTransform(const Transform& transform) {
  // Setting identity on a view without Extras does nothing; any other value creates the block
  // through extras() below.
  if (transform.isIdentity() && !extras_) return;
  if (extras().transform == transform) return;
  extras_->transform = transform;
  setNeedsDisplay();
}

void View::boundsSizeChanged(Size oldSize) {
  if (autoresizesSubviews_) autoresizeSubviews(oldSize);
  setNeedsLayout();
}

void View::autoresizeSubviews(Size oldSize) {
  // The deltas are taken against the old size, after frame_ already holds the new one.
  const double dw = frame_.size.width - oldSize.width, dh = frame_.size.height - oldSize.height;
  for (auto& child : subviews_) {
    unsigned mask = child->autoresizingMask_;
    // Views placed by constraints or with an empty mask keep their frames.
    if (!child->translatesMask_ || mask == AutoresizingNone) continue;
    Rect f = child->frame_;
    // The change is shared between the flexible parts of each axis in proportion to their sizes.
    auto share = [](double delta, bool lead, bool size, bool trail, double leadLen, double sizeLen, double trailLen,
                    double& pos, double& len) {
      double total = (lead ? leadLen : 0) + (size ? sizeLen : 0) + (trail ? trailLen : 0);
      int parts = int(lead) + int(size) + int(trail);
      if (parts == 0) return;
      // When all the flexible parts have zero length, the change is split evenly between them.
      auto portion = [&](bool on, double l) { return !on ? 0.0 : total > 0 ? delta * l / total : delta / parts; };
      pos += portion(lead, leadLen);
      len += portion(size, sizeLen);
    };
    double x = f.x(), w = f.width(), y = f.y(), h = f.height();
    // Example: old width 300, a child at x 50 that is 100 wide, with a flexible left margin and
    // width, and a new width of 400. The 100 extra splits 50:100, so x becomes about 83.3 and the
    // width about 166.7.
    share(dw, mask & FlexibleLeftMargin, mask & FlexibleWidth, mask & FlexibleRightMargin, f.minX(), f.width(),
          oldSize.width - f.maxX(), x, w);
    share(dh, mask & FlexibleTopMargin, mask & FlexibleHeight, mask & FlexibleBottomMargin, f.minY(), f.height(),
          oldSize.height - f.maxY(), y, h);
    // Shrinking can drive sizes negative; they are clamped to zero.
    child->setFrame({x, y, std::max(0.0, w), std::max(0.0, h)});
  }
}

// ---------------------------------------------------------------- tree

void View::addSubview(std::shared_ptr<View> view) { insertSubview(std::move(view), subviews_.size()); }

void View::insertSubview(std::shared_ptr<View> view, size_t index) {
  // A view cannot go inside itself or inside one of its own subviews.
  if (!view || isDescendantOfView(view.get())) return;
  attachSubview(view, index);
}

void View::insertSubviewAboveSubview(std::shared_ptr<View> view, const View* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
  // The index right after the sibling; a sibling that is not found means the top.
  size_t index = it == subviews_.end() ? subviews_.size() : size_t(it - subviews_.begin()) + 1;
  // A view already directly above the sibling is left as it is.
  if (view && view->superview_ == this && index > 0 && subviews_[index - 1] == view) return;
  insertSubview(std::move(view), index);
}

void View::insertSubviewBelowSubview(std::shared_ptr<View> view, const View* sibling) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
  // A sibling that is not found means the bottom, index 0.
  insertSubview(std::move(view), it == subviews_.end() ? 0 : size_t(it - subviews_.begin()));
}

void View::attachSubview(const std::shared_ptr<View>& view, size_t index) {
  // Both windows are read before anything moves, so the hooks below can compare them.
  Window* oldWindow = view->window();
  Window* newWindow = window();
  if (view->superview_ == this) {
    // A move within the same parent keeps the view in its window.
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    size_t from = size_t(it - subviews_.begin());
    subviews_.erase(it);
    // Erasing shifts later indices down by one. Example: moving A in [A, B, C] to index 3 gives
    // from 0, index 2 and [B, C, A].
    if (index > from) --index;
    subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
    setNeedsDisplay();
    return;
  }
  view->willMoveToSuperview(this);
  // The first responder inside the moving view resigns while it is still in its old window.
  if (oldWindow != newWindow) view->leaveWindow(oldWindow);
  if (view->superview_) view->detachFromSuperview();
  subviews_.insert(subviews_.begin() + std::min(index, subviews_.size()), view);
  view->superview_ = this;
  setNeedsDisplay();
  // The new child lays itself out, and the parent's layout root relayouts for the added view.
  view->setNeedsLayout();
  layoutRoot()->setNeedsLayout();
  view->moveToWindow(oldWindow, newWindow);
  view->didMoveToSuperview();
}

void View::detachFromSuperview() {
  View* parent = superview_;
  // A parent that does not list this view only has the back-pointer cleared.
  auto it = std::find_if(parent->subviews_.begin(), parent->subviews_.end(), [&](auto& v) { return v.get() == this; });
  if (it != parent->subviews_.end()) parent->subviews_.erase(it);
  superview_ = nullptr;
  setNeedsDisplay();
  parent->layoutRoot()->setNeedsLayout();
}

void View::removeFromSuperview() {
  if (!superview_) return;
  // The parent's list may hold the last reference; keep holds the view alive until the hooks after
  // detaching have run.
  auto keep = std::static_pointer_cast<View>(shared_from_this());
  Window* oldWindow = window();
  willMoveToSuperview(nullptr);
  leaveWindow(oldWindow);
  detachFromSuperview();
  moveToWindow(oldWindow, nullptr);
  didMoveToSuperview();
}

void View::leaveWindow(Window* window) {
  if (!window) return;
  // The first responder cannot stay first responder outside its window.
  if (View* responder = window->firstResponder(); responder && responder->isDescendantOfView(this)) {
    // The window's first responder is cleared even when the responder refuses to resign.
    responder->resignFirstResponder();
    window->setFirstResponder(nullptr);
  }
}

void View::moveToWindow(Window* oldWindow, Window* newWindow) {
  if (oldWindow == newWindow) return;
  // Subviews may be added or removed by the hook; walk a copy.
  std::vector<std::shared_ptr<View>> children = subviews_;
  // The view's own hook runs before its children's.
  didMoveToWindow();
  for (auto& child : children) child->moveToWindow(oldWindow, newWindow);
}

void View::bringSubviewToFront(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
  if (it == subviews_.end() || it + 1 == subviews_.end()) return;
  // The rotation moves the one view to the end and keeps the others in order; sendSubviewToBack
  // below does the same toward the front.
  std::rotate(it, it + 1, subviews_.end());
  setNeedsDisplay();
}

void View::sendSubviewToBack(const View* view) {
  auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
  if (it == subviews_.end() || it == subviews_.begin()) return;
  std::rotate(subviews_.begin(), it, it + 1);
  setNeedsDisplay();
}

bool View::isDescendantOfView(const View* view) const {
  // A view counts as its own descendant.
  for (const View* v = this; v; v = v->superview_) {
    if (v == view) return true;
  }
  return false;
}

std::shared_ptr<View> View::viewWithTag(int tag) {
  // Depth-first, this view before its children, children in order; the first match wins.
  if (tag_ == tag) return std::static_pointer_cast<View>(shared_from_this());
  for (auto& child : subviews_) {
    if (auto found = child->viewWithTag(tag)) return found;
  }
  return nullptr;
}

Window* View::window() const {
  const View* top = this;
  while (top->superview_) top = top->superview_;
  // The root counts as a window only if it is a Window, so a view in a detached tree has none.
  return dynamic_cast<Window*>(const_cast<View*>(top));
}

Color View::tintColor() const {
  // The nearest ancestor with its own tint wins; without one, systemBlue.
  for (const View* v = this; v; v = v->superview_) {
    if (v->extras_ && v->extras_->tint) return *v->extras_->tint;
  }
  return Color::systemBlue();
}

void View::setTintColor(std::optional<Color> color) {
  // Clearing the tint on a view without Extras does nothing.
  if (!color && !extras_) return;
  extras().tint = color;
  setNeedsDisplay();
}

// ---------------------------------------------------------------- interaction

View* View::hitTest(Point point) {
  // A view that is hidden, takes no interaction, is nearly transparent or is missed by the point
  // blocks its whole subtree, including subviews outside its bounds.
  if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01f || !pointInside(point)) return nullptr;
  // The last subview is frontmost, so it is tried first.
  for (size_t i = subviews_.size(); i-- > 0;) {
    View* child = subviews_[i].get();
    if (View* hit = child->hitTest(fromSuperview(*child, point, child->transform()))) return hit;
  }
  return this;
}

bool View::pointInside(Point point) const { return bounds().contains(point); }

Point View::convertPointToView(Point point, const View* view) const {
  // A null view means the top ancestor's space.
  Point top = toTop(*this, point);
  return view ? fromTop(*view, top) : top;
}

Point View::convertPointFromView(Point point, const View* view) const {
  Point top = view ? toTop(*view, point) : point;
  return fromTop(*this, top);
}

Rect View::convertRectToView(Rect rect, const View* view) const {
  return convertCorners(rect, [&](Point p) { return convertPointToView(p, view); });
}

Rect View::convertRectFromView(Rect rect, const View* view) const {
  return convertCorners(rect, [&](Point p) { return convertPointFromView(p, view); });
}

// Touch locations are in the top space, so the point is converted from there.
Point Touch::locationInView(const View* view) const { return view ? view->convertPointFromView(location, nullptr) : location; }

// By default each phase passes up to the superview until a view overrides it.
void View::touchesBegan(const Touch& touch) {
  if (superview_) superview_->touchesBegan(touch);
}
void View::touchesMoved(const Touch& touch) {
  if (superview_) superview_->touchesMoved(touch);
}
void View::touchesEnded(const Touch& touch) {
  if (superview_) superview_->touchesEnded(touch);
}
void View::touchesCancelled(const Touch& touch) {
  if (superview_) superview_->touchesCancelled(touch);
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer) {
  if (!recognizer) return;
  // A recognizer belongs to one view; it is taken off its old view first.
  if (recognizer->view_ && recognizer->view_ != this) recognizer->view_->removeGestureRecognizer(recognizer.get());
  recognizer->view_ = this;
  auto& list = extras().recognizers;
  // A recognizer already in the list is not added again.
  if (std::find(list.begin(), list.end(), recognizer) == list.end()) list.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  if (!extras_) return;
  auto& list = extras_->recognizers;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& r) { return r.get() == recognizer; });
  if (it == list.end()) return;
  (*it)->view_ = nullptr;
  list.erase(it);
}

std::vector<std::shared_ptr<GestureRecognizer>> View::gestureRecognizers() const {
  return extras_ ? extras_->recognizers : std::vector<std::shared_ptr<GestureRecognizer>>{};
}

// ---------------------------------------------------------------- first responder

bool View::becomeFirstResponder() {
  Window* w = window();
  if (!w || !canBecomeFirstResponder()) return false;
  View* current = w->firstResponder();
  if (current == this) return true;
  // The current responder must resign first; if it refuses, this view does not become first
  // responder.
  if (current && !current->resignFirstResponder()) return false;
  w->setFirstResponder(this);
  return true;
}

bool View::resignFirstResponder() {
  Window* w = window();
  // The window is cleared only while this view is still its first responder, and resigning always
  // succeeds here.
  if (w && w->firstResponder() == this) w->setFirstResponder(nullptr);
  return true;
}

bool View::isFirstResponder() const {
  Window* w = window();
  return w && w->firstResponder() == this;
}

void View::reloadInputViews() {
  // Only the current first responder tells the window its input views changed.
  if (Window* w = window(); w && w->firstResponder() == this) w->inputViewsChanged();
}

bool View::endEditing(bool force) {
  Window* w = window();
  View* responder = w ? w->firstResponder() : nullptr;
  if (!responder || !responder->isDescendantOfView(this)) return false;
  bool resigned = responder->resignFirstResponder();
  // force clears the window's first responder even when the responder refuses, and the result
  // counts that as ended.
  if (!resigned && force) w->setFirstResponder(nullptr);
  return resigned || force;
}

// ---------------------------------------------------------------- layout

void View::setTranslatesAutoresizingMaskIntoConstraints(bool on) {
  if (translatesMask_ == on) return;
  translatesMask_ = on;
  setNeedsLayout();
  // The layout root of the superview also relayouts, since the view moved between frame and
  // constraint layout.
  if (superview_) superview_->layoutRoot()->setNeedsLayout();
}

void View::setNeedsLayout() {
  needsLayout_ = true;
  // The global count lets layoutIfNeeded tell whether a pass asked for more layout anywhere.
  ++g_layoutRequests;
}

void View::layoutIfNeeded() {
  View* top = this;
  while (top->superview_) top = top->superview_;
  // The pass may remove views, so the top is kept alive until it ends.
  auto keep = std::static_pointer_cast<View>(top->shared_from_this());
  // A pass may ask for more layout (a screen that changes constraints while it lays out); a few more
  // passes settle it, and a layout that never settles does not hang the program.
  for (int pass = 0; pass < 8; ++pass) {
    // A pass that asks for no new layout ends the loop; otherwise the tree runs again, at most 8
    // times.
    uint64_t before = g_layoutRequests;
    top->layoutTreeIfNeeded();
    if (g_layoutRequests == before) break;
  }
}

void View::layoutTreeIfNeeded() {
  if (needsLayout_) {
    // The flag is cleared before layoutSubviews, so a request made during it marks the view for
    // the next pass.
    needsLayout_ = false;
    // The controller's hooks run around the view's own layout.
    if (controller_) controller_->viewWillLayoutSubviews();
    layoutSubviews();
    if (controller_) controller_->viewDidLayoutSubviews();
  }
  for (size_t i = 0; i < subviews_.size(); ++i) {
    // The size is read again on each turn, so added children are reached, and the copy keeps a
    // removed child alive while it lays out.
    auto child = subviews_[i];  // layout may remove views
    child->layoutTreeIfNeeded();
  }
}

View* View::layoutRoot() {
  View* v = this;
  while (!v->translatesMask_ && v->superview_) v = v->superview_;
  return v;
}

void View::constraintsChanged() {
  layoutRoot()->setNeedsLayout();
  // A frame-laid view that constraints refer to also has its parent's root relayout.
  if (translatesMask_ && superview_) superview_->layoutRoot()->setNeedsLayout();
}

Size View::intrinsicContentSizeForWidth(double width) const {
  (void)width;
  return intrinsicContentSize();
}

void View::invalidateIntrinsicContentSize() {
  // Only constraint-laid views relayout; the superview is told in either case.
  if (!translatesMask_) layoutRoot()->setNeedsLayout();
  if (superview_) superview_->subviewContentSizeChanged(this);
}

Size View::sizeThatFits(Size size) const {
  (void)size;
  // By default the view fits its current size, whatever size is offered.
  return frame_.size;
}

// sizeToFit keeps the origin.
void View::sizeToFit() { setFrame({frame_.origin, sizeThatFits(frame_.size)}); }

float View::contentHuggingPriority(Axis axis) const { return hugging_[int(axis)]; }

void View::setContentHuggingPriority(float priority, Axis axis) {
  // The priority is clamped to 1 through 1000 and stored as a whole number, so 750.5 is read back
  // as 750.
  hugging_[int(axis)] = static_cast<uint16_t>(std::clamp(priority, 1.0f, 1000.0f));
  invalidateIntrinsicContentSize();
}

float View::contentCompressionResistancePriority(Axis axis) const { return compression_[int(axis)]; }

void View::setContentCompressionResistancePriority(float priority, Axis axis) {
  compression_[int(axis)] = static_cast<uint16_t>(std::clamp(priority, 1.0f, 1000.0f));
  invalidateIntrinsicContentSize();
}

// ---------------------------------------------------------------- animation

void View::animate(double duration, const std::function<void()>& changes, std::function<void(bool)> completion) {
  animate(duration, 0, changes, std::move(completion));
}

void View::animate(double duration, double delay, const std::function<void()>& changes,
                   std::function<void(bool)> completion) {
  // The changes are applied at once, with nothing animated; the completion follows after duration
  // plus delay, negatives counting as 0, always with true.
  if (changes) changes();
  if (completion) {
    base::RunLoop::main().after(std::max(0.0, duration) + std::max(0.0, delay),
                                [done = std::move(completion)] { done(true); });
  }
}

}  // namespace ui
