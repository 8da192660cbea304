#pragma once

#include <memory>

#include "ui/gesture.h"
#include "ui/view.h"

namespace ui {

class RefreshHeader;
class RefreshFooter;
class ScrollView;

class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) { (void)scrollView, (void)decelerate; }
};

// Shows a part of a larger content; the content offset is the bounds origin. A drag (its pan gesture
// recogniser) scrolls it and wins over taps and controls under the finger. Constraints between its
// subviews and its edges relate to the content, so a content view pinned to all four edges gives the
// scroll view its content size; width and height constraints relate to its frame.
// Make it with ui::make: it sets up its pan recogniser in didInit().
//
// It can carry a pull-to-refresh header above its content and a load-more footer below it
// (ui/refresh.h), which it tells of every scroll, drag and content size change.
//
// For the host: contentOffset() (= bounds().origin) is where the content is drawn from; the indicator
// flags say whether to draw scroll indicators.
class ScrollView : public View, public GestureRecognizerDelegate {
 public:
  explicit ScrollView(Rect frame = {});
  ~ScrollView() override;
  void didInit() override;

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset, bool animated = false);
  EdgeInsets contentInset() const { return contentInset_; }
  // Room a bar lying over the bottom of the screen takes (the view controller sets it, as the platform's
  // automatic insets do); kept apart from contentInset, so a screen that sets its own insets keeps it.
  double barBottomInset() const { return barBottomInset_; }
  void setBarBottomInset(double inset);
  void setContentInset(EdgeInsets inset);
  // The smallest and largest offsets the content allows; the largest leaves room for a shown load-more
  // footer below the content.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  // Scrolls as little as needed to show a rectangle of the content.
  void scrollRectToVisible(Rect rect, bool animated);
  // Scrolls by a wheel's movement, within the content.
  void scrollBy(Point delta);

  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool shows) { changeShown(showsHorizontal_, shows); }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool shows) { changeShown(showsVertical_, shows); }
  bool isDragging() const { return dragging_; }

  const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }

  // --- Pull-to-refresh header and load-more footer (nullptr removes) ---
  const std::shared_ptr<RefreshHeader>& refreshHeader() const { return header_; }
  void setRefreshHeader(std::shared_ptr<RefreshHeader> header);
  const std::shared_ptr<RefreshFooter>& refreshFooter() const { return footer_; }
  void setRefreshFooter(std::shared_ptr<RefreshFooter> footer);

  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;
  void layoutSubviews() override;

 protected:
  // The offset changed; the default tells the refresh controls and the delegate.
  virtual void didScroll();
  // Whether a drag that has moved by `translation` scrolls this view (asked once, as it begins): by
  // default when the content is larger than the view or it always bounces vertically.
  virtual bool panShouldBegin(Point translation);
  virtual void contentSizeDidChange() {}
  bool hasLayoutContentArea() const override { return true; }
  Size layoutContentSize() const override { return contentSize_; }
  void setLayoutContentSize(Size size) override { setContentSize(size); }

 private:
  void handlePan(PanGestureRecognizer* pan);
  Point clamped(Point offset) const;
  // What lies below the content's end when scrolled to the bottom: the inset, a bar's room and a shown
  // load-more footer.
  double bottomRoom() const;
  template <class F>
  void eachRefreshControl(const F& f);

  std::shared_ptr<PanGestureRecognizer> pan_;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  std::shared_ptr<RefreshHeader> header_;
  std::shared_ptr<RefreshFooter> footer_;
  Size contentSize_;
  EdgeInsets contentInset_;
  double barBottomInset_ = 0;
  Point dragStartOffset_;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool showsHorizontal_ = true;
  bool showsVertical_ = true;
  bool dragging_ = false;
};

}  // namespace ui
