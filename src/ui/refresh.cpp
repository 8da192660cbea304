/*
 * Implements the pull-to-refresh controls. RefreshComponent keeps the state, a title per state,
 * the label and the spinner, while RefreshHeader and RefreshFooter turn the scroll view's calls
 * into pulls and refreshes. During a drag, scrollViewDidScroll measures how far the control has
 * come into view and passes that distance to followPull, which switches between Idle and Pulling.
 * On release, scrollViewDidEndDragging turns Pulling into a refresh. setState redraws the label
 * and spinner, runs the action on entering Refreshing, and has the subclass widen or narrow the
 * scroll view's inset.
 */
#include "ui/refresh.h"

#include "ui/scroll_view.h"

namespace ui {

// The view starts zero wide. It gets its width from the scroll view in
// scrollViewContentSizeDidChange, and FlexibleWidth keeps the width in step when the scroll view
// is resized.
RefreshComponent::RefreshComponent(double height)
    : View({0, 0, 0, height}),
      height_(height),
      stateLabel_(std::make_shared<Label>()),
      indicator_(make<ActivityIndicatorView>(ActivityIndicatorStyle::Gray)) {
  setAutoresizingMask(FlexibleWidth);
}

// The subviews are styled and added here; refreshLook at the end gives the label the Idle title
// and stops the spinner.
void RefreshComponent::didInit() {
  View::didInit();
  stateLabel_->setFont(Font::systemFont(14));
  stateLabel_->setTextColor(Color::white(0.4f));
  stateLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(stateLabel_);
  addSubview(indicator_);
  refreshLook();
}

// Null while the control is not a direct subview of a scroll view, so every caller checks for it.
ScrollView* RefreshComponent::scrollView() const { return dynamic_cast<ScrollView*>(superview()); }

void RefreshComponent::setState(RefreshState state) {
  if (state == state_) return;
  // Keeps this control alive through the action and the inset change, even if those drop the last
  // other reference to it.
  auto keep = shared_from_this();
  RefreshState old = state_;
  state_ = state;
  refreshLook();
  // Only the step into Refreshing runs the action and widens the inset; WillRefresh does neither.
  // Leaving WillRefresh leaves the inset alone, because it was never widened.
  if (state == RefreshState::Refreshing) {
    setInsetShown(true);
    // Sent with tag 1, the tag under which setRefreshingTarget and setRefreshingBlock add the
    // action.
    actions_.send(*this, 1);
  } else if (old == RefreshState::Refreshing) {
    setInsetShown(false);
  }
}

void RefreshComponent::beginRefreshing() {
  // isRefreshing is also true in WillRefresh, so a second call made while waiting for a window
  // does nothing.
  if (isRefreshing()) return;
  setState(window() ? RefreshState::Refreshing : RefreshState::WillRefresh);
}

void RefreshComponent::endRefreshing() { setState(RefreshState::Idle); }

void RefreshComponent::didMoveToWindow() {
  View::didMoveToWindow();
  // Completes a beginRefreshing made before the control was in a window; the action runs at this
  // point.
  if (window() && state_ == RefreshState::WillRefresh) setState(RefreshState::Refreshing);
}

void RefreshComponent::scrollViewDidEndDragging() {
  // A control hidden while in Pulling does not refresh on release.
  if (state_ == RefreshState::Pulling && !isHidden()) beginRefreshing();
}

void RefreshComponent::followPull(double distance) {
  // Example with the header's height of 54: pulled 60 points it becomes Pulling, and pushed back
  // to 40 it is Idle again. Refreshing and NoMoreData are not changed by a pull.
  if (state_ == RefreshState::Idle && distance >= height_) {
    setState(RefreshState::Pulling);
  } else if (state_ == RefreshState::Pulling && distance < height_) {
    setState(RefreshState::Idle);
  }
}

bool RefreshComponent::changeInset(bool shown, double EdgeInsets::*edge) {
  ScrollView* sv = scrollView();
  // insetShown_ ensures the height is added once and removed once. For example, the top inset goes
  // 0 → 54 → 0, and a repeated call changes nothing.
  if (!sv || shown == insetShown_) return false;
  insetShown_ = shown;
  EdgeInsets inset = sv->contentInset();
  inset.*edge += shown ? height_ : -height_;
  sv->setContentInset(inset);
  return true;
}

void RefreshComponent::setTitle(std::optional<std::string> title, RefreshState state) {
  if (title) {
    titles_[state] = std::move(*title);
  } else {
    titles_.erase(state);
  }
  refreshLook();
}

std::string RefreshComponent::titleForState(RefreshState state) const {
  if (auto it = titles_.find(state); it != titles_.end()) return it->second;
  return defaultTitle(state);
}

void RefreshComponent::setRefreshingTitleHidden(bool hidden) {
  refreshingTitleHidden_ = hidden;
  refreshLook();
}

void RefreshComponent::refreshLook() {
  // WillRefresh looks like Refreshing: it shows Refreshing's title and a running spinner.
  RefreshState shown = state_ == RefreshState::WillRefresh ? RefreshState::Refreshing : state_;
  stateLabel_->setText(titleForState(shown));
  stateLabel_->setHidden(shown == RefreshState::Refreshing && refreshingTitleHidden_);
  if (shown == RefreshState::Refreshing) {
    indicator_->startAnimating();
  } else {
    indicator_->stopAnimating();
  }
  setNeedsLayout();
}

void RefreshComponent::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  // A hidden label counts as zero size, which puts the spinner in the middle.
  Size text = stateLabel_->isHidden() ? Size{} : stateLabel_->intrinsicContentSize();
  stateLabel_->setFrame({0, (b.height() - text.height) / 2, b.width(), text.height});
  Size spinner = indicator_->intrinsicContentSize();
  // The indicator stands left of the text, or in the middle when the text is hidden or empty.
  double x = text.width > 0 ? b.midX() - text.width / 2 - spinner.width - 10 : b.midX() - spinner.width / 2;
  // Example: bounds 375 wide (midX 187.5), text 80 wide, spinner 20 wide gives x = 187.5 − 40 − 20
  // − 10 = 117.5, leaving 10 points between spinner and text.
  indicator_->setFrame({x, (b.height() - spinner.height) / 2, spinner.width, spinner.height});
}

// ---------------------------------------------------------------- header

std::string RefreshHeader::defaultTitle(RefreshState state) const {
  // WillRefresh shares Refreshing's title; Idle and any other state get the pull-down prompt.
  switch (state) {
    case RefreshState::Pulling: return "松开刷新";
    case RefreshState::Refreshing:
    case RefreshState::WillRefresh: return "正在刷新...";
    default: return "下拉刷新";
  }
}

void RefreshHeader::scrollViewContentSizeDidChange() {
  // Placed one height above the content (y = −height), so it comes into view only when the content
  // is pulled down.
  if (ScrollView* sv = scrollView()) setFrame({0, -height_, sv->bounds().width(), height_});
}

void RefreshHeader::scrollViewDidScroll() {
  ScrollView* sv = scrollView();
  // Only the member's drags count. A refreshing header ignores scrolling, so its state is not
  // reset.
  if (!sv || isRefreshing() || isHidden() || !sv->isDragging()) return;
  // How far the content has been pulled below where it rests.
  followPull(-(sv->contentOffset().y + sv->contentInset().top));
}

void RefreshHeader::setInsetShown(bool shown) {
  if (!changeInset(shown, &EdgeInsets::top)) return;
  // Begun by the program: the header comes into view.
  ScrollView* sv = scrollView();
  // Example: the top inset goes from 0 to 54 and the offset is set to y = −54. When this happens
  // during a release, handlePan settles the offset itself.
  if (shown && !sv->isDragging()) sv->setContentOffset({sv->contentOffset().x, -sv->contentInset().top});
}

// ---------------------------------------------------------------- footer

std::string RefreshFooter::defaultTitle(RefreshState state) const {
  switch (state) {
    case RefreshState::Pulling: return "松开加载更多";
    case RefreshState::Refreshing:
    case RefreshState::WillRefresh: return "正在加载...";
    case RefreshState::NoMoreData: return "没有更多数据了";
    default: return "上拉加载更多";
  }
}

void RefreshFooter::scrollViewContentSizeDidChange() {
  // Placed right at the content's end: 3 rows of 44 put it at y = 132.
  if (ScrollView* sv = scrollView()) setFrame({0, sv->contentSize().height, sv->bounds().width(), height_});
}

void RefreshFooter::scrollViewDidScroll() {
  ScrollView* sv = scrollView();
  // In NoMoreData the footer only shows its text: scrolling neither pulls nor refreshes it.
  if (!sv || isHidden() || isRefreshing() || state() == RefreshState::NoMoreData || !sv->isDragging()) return;
  if (automaticallyRefresh() && state() == RefreshState::Idle &&
      sv->contentOffset().y + sv->bounds().height() >= frame().maxY()) {
    beginRefreshing();
    return;
  }
  // How far the content has been pushed up past its end.
  followPull(sv->contentOffset().y - sv->maximumContentOffset().y);
}

bool RefreshFooter::wheelReachedEnd() {
  ScrollView* sv = scrollView();
  if (!sv || isHidden() || state() != RefreshState::Idle) return false;
  // An offset within half a point of the end counts as at the end.
  if (sv->contentOffset().y < sv->maximumContentOffset().y - 0.5) return false;
  beginRefreshing();
  return true;
}

// The scroll view keeps room for a shown footer, refreshing or not (ScrollView::maximumContentOffset).
void RefreshFooter::setInsetShown(bool) {}

}  // namespace ui
