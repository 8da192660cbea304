/*
 * Implements a scroll view. It shows its content at contentOffset by moving its bounds and drags
 * it with a pan recognizer. It keeps the offset between a minimum and a maximum set by the content
 * size, the insets, a bar's bottom inset and a shown footer. setContentOffset calls didScroll,
 * which tells the refresh header and footer first and the delegate after. During a drag the offset
 * is not clamped, so the content can bounce past its ends. On release the controls are told before
 * the offset is clamped, so a control that begins refreshing has already changed the room.
 */
#include "ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "ui/refresh.h"

namespace ui {

ScrollView::ScrollView(Rect frame) : View(frame) { setClipsToBounds(true); }

ScrollView::~ScrollView() = default;

void ScrollView::didInit() {
  View::didInit();
  // The recognizer's target is this view, its delegate is held weakly, and
  // gestureRecognizerShouldBegin decides whether a drag starts.
  pan_ = make<PanGestureRecognizer>();
  pan_->addTarget(this, &ScrollView::handlePan);
  pan_->setDelegate(weakAs<GestureRecognizerDelegate>(this));
  addGestureRecognizer(pan_);
}

template <class F>
void ScrollView::eachRefreshControl(const F& f) {
  if (!header_ && !footer_) return;
  // Keeps the scroll view alive through the callbacks. Each control is copied into a local
  // pointer, so replacing it from a callback does not free it mid-call.
  auto keep = shared_from_this();
  if (auto header = header_) f(static_cast<RefreshComponent&>(*header));
  if (auto footer = footer_) f(static_cast<RefreshComponent&>(*footer));
}

void ScrollView::setContentSize(Size size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  // During a drag the offset may lie past the ends; handlePan clamps it on release.
  if (!dragging_) {
    Point offset = clamped(contentOffset());
    if (offset != contentOffset()) setContentOffset(offset);
  }
  contentSizeDidChange();
  // The controls reposition themselves; the footer moves to the new end of the content.
  eachRefreshControl([](RefreshComponent& c) { c.scrollViewContentSizeDidChange(); });
}

void ScrollView::setRefreshHeader(std::shared_ptr<RefreshHeader> header) {
  if (header_ == header) return;
  if (header_) header_->removeFromSuperview();
  header_ = std::move(header);
  if (header_) {
    // At index 0 the control lies behind the content's own subviews.
    insertSubview(header_, 0);
    // Gives the new control its frame at once, without waiting for a content-size change.
    header_->scrollViewContentSizeDidChange();
  }
}

void ScrollView::setRefreshFooter(std::shared_ptr<RefreshFooter> footer) {
  if (footer_ == footer) return;
  if (footer_) footer_->removeFromSuperview();
  footer_ = std::move(footer);
  if (footer_) {
    insertSubview(footer_, 0);
    footer_->scrollViewContentSizeDidChange();
  }
}

void ScrollView::layoutSubviews() {
  View::layoutSubviews();
  // The controls span the width, which may have changed.
  eachRefreshControl([](RefreshComponent& c) { c.scrollViewContentSizeDidChange(); });
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  if (&recognizer != pan_.get()) return true;
  return panShouldBegin(pan_->translationInView(this));
}

bool ScrollView::panShouldBegin(Point translation) {
  (void)translation;
  // Content that fits does not scroll (unless it bounces anyway): the drag is left to the views
  // around it, such as the list a short text view stands in.
  const Size f = frame().size;
  // Example: content 600 high, top inset 0 and a 44-point footer need 644 points, which is below
  // 667, so no drag starts unless alwaysBounceVertical is set.
  return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + bottomRoom() > f.height ||
         contentSize_.width + contentInset_.left + contentInset_.right > f.width;
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  (void)animated;  // the final offset is shown at once
  // An unchanged offset calls no didScroll, so the controls and the delegate are not told again.
  if (offset == contentOffset()) return;
  setBounds({offset, frame().size});
  didScroll();
}

void ScrollView::setContentInset(EdgeInsets inset) {
  contentInset_ = inset;
  // Clamping pulls the content back into range when the inset shrinks. For example, a top inset
  // going from 54 to 0 moves an offset of −54 to 0.
  if (!dragging_) setContentOffset(clamped(contentOffset()));
}

void ScrollView::setBarBottomInset(double inset) {
  if (inset == barBottomInset_) return;
  barBottomInset_ = inset;
  if (!dragging_) setContentOffset(clamped(contentOffset()));
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
  Size b = frame().size;
  Point min = minimumContentOffset();
  return {std::max(min.x, contentSize_.width + contentInset_.right - b.width),
          std::max(min.y, contentSize_.height + bottomRoom() - b.height)};
}

double ScrollView::bottomRoom() const {
  // A shown load-more footer stands below the content and scrolls into view with it, as the
  // platform's footer widens the inset by its height.
  double footer = footer_ && !footer_->isHidden() ? footer_->frame().height() : 0;
  return contentInset_.bottom + barBottomInset_ + footer;
}

Point ScrollView::clamped(Point offset) const {
  Point min = minimumContentOffset(), max = maximumContentOffset();
  return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
  Point offset = contentOffset();
  Size b = frame().size;
  // Each axis moves just enough to show the rect. When the rect is larger than the view, its top
  // and left edges win because they are checked second.
  if (rect.maxX() > offset.x + b.width) offset.x = rect.maxX() - b.width;
  if (rect.minX() < offset.x) offset.x = rect.minX();
  if (rect.maxY() > offset.y + b.height) offset.y = rect.maxY() - b.height;
  if (rect.minY() < offset.y) offset.y = rect.minY();
  setContentOffset(clamped(offset), animated);
}

void ScrollView::scrollBy(Point delta) {
  if (!scrollEnabled_) return;
  setContentOffset(clamped(contentOffset() + delta));
}

void ScrollView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  if (pan_) pan_->setEnabled(enabled);
}

void ScrollView::didScroll() {
  eachRefreshControl([](RefreshComponent& c) { c.scrollViewDidScroll(); });
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::handlePan(PanGestureRecognizer* pan) {
  // Keeps the view alive while the delegate and the controls run inside the gesture.
  auto keep = shared_from_this();
  switch (pan->state()) {
    case GestureState::Began:
      dragging_ = true;
      dragStartOffset_ = contentOffset();
      if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
      eachRefreshControl([](RefreshComponent& c) { c.scrollViewWillBeginDragging(); });
      [[fallthrough]];
    case GestureState::Changed: {
      Point t = pan->translationInView(this);
      // The translation counts from the drag's start, so the wanted offset is the start offset
      // minus it.
      Point wanted = dragStartOffset_ - t;
      Point min = minimumContentOffset(), max = maximumContentOffset();
      // An axis moves only when the content is larger than the view; vertically,
      // alwaysBounceVertical also allows it.
      bool vertical = contentSize_.height > frame().height() || alwaysBounceVertical_;
      bool horizontal = contentSize_.width > frame().width();
      Point offset = clamped(wanted);
      // Beyond the ends the content follows the finger at half the speed, when it bounces.
      if (bounces_ && vertical) {
        // Example: min y 0 and wanted −150 give −75.
        if (wanted.y < min.y) offset.y = min.y + (wanted.y - min.y) / 2;
        if (wanted.y > max.y) offset.y = max.y + (wanted.y - max.y) / 2;
      }
      if (bounces_ && horizontal) {
        if (wanted.x < min.x) offset.x = min.x + (wanted.x - min.x) / 2;
        if (wanted.x > max.x) offset.x = max.x + (wanted.x - max.x) / 2;
      }
      if (!vertical) offset.y = contentOffset().y;
      if (!horizontal) offset.x = contentOffset().x;
      setContentOffset(offset);
      break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled:
    case GestureState::Failed:
      // An end with no Began before it does nothing.
      if (!dragging_) break;
      dragging_ = false;
      if (auto d = delegate()) d->scrollViewDidEndDragging(*this, false);
      // A control that starts refreshing here widens the insets before the content settles.
      eachRefreshControl([](RefreshComponent& c) { c.scrollViewDidEndDragging(); });
      // setContentOffset ignores animated, so the clamped offset shows at once.
      setContentOffset(clamped(contentOffset()), true);
      break;
    case GestureState::Possible: break;
  }
}

}  // namespace ui
