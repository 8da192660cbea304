#include "ui/scroll_view.h"

#include <algorithm>

namespace ui {

ScrollView::ScrollView(Rect frame) : View(frame) { setClipsToBounds(true); }

void ScrollView::didInit() {
  View::didInit();
  pan_ = make<PanGestureRecognizer>();
  pan_->addTarget(this, &ScrollView::handlePan);
  addGestureRecognizer(pan_);
}

void ScrollView::setContentSize(Size size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  if (!dragging_) {
    Point offset = clamped(contentOffset());
    if (offset != contentOffset()) setContentOffset(offset);
  }
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  (void)animated;  // the final offset is shown at once
  if (offset == contentOffset()) return;
  setBounds({offset, frame().size});
  didScroll();
}

void ScrollView::setContentInset(EdgeInsets inset) {
  contentInset_ = inset;
  if (!dragging_) setContentOffset(clamped(contentOffset()));
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
  Size b = frame().size;
  Point min = minimumContentOffset();
  return {std::max(min.x, contentSize_.width + contentInset_.right - b.width),
          std::max(min.y, contentSize_.height + contentInset_.bottom - b.height)};
}

Point ScrollView::clamped(Point offset) const {
  Point min = minimumContentOffset(), max = maximumContentOffset();
  return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
  Point offset = contentOffset();
  Size b = frame().size;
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
  if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::handlePan(PanGestureRecognizer* pan) {
  auto keep = shared_from_this();
  switch (pan->state()) {
    case GestureState::Began:
      dragging_ = true;
      dragStartOffset_ = contentOffset();
      if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
      [[fallthrough]];
    case GestureState::Changed: {
      Point t = pan->translationInView(this);
      Point wanted = dragStartOffset_ - t;
      Point min = minimumContentOffset(), max = maximumContentOffset();
      bool vertical = contentSize_.height > frame().height() || alwaysBounceVertical_;
      bool horizontal = contentSize_.width > frame().width();
      Point offset = clamped(wanted);
      // Beyond the ends the content follows the finger at half the speed, when it bounces.
      if (bounces_ && vertical) {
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
      if (!dragging_) break;
      dragging_ = false;
      if (auto d = delegate()) d->scrollViewDidEndDragging(*this, false);
      setContentOffset(clamped(contentOffset()), true);
      break;
    case GestureState::Possible: break;
  }
}

}  // namespace ui
