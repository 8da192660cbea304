#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ui/image_view.h"
#include "ui/scroll_view.h"
#include "ui/view.h"

namespace ui {

class ImageCarousel;

class ImageCarouselDelegate {
 public:
  virtual ~ImageCarouselDelegate() = default;
  virtual int numberOfItemsInCarousel(ImageCarousel& carousel) = 0;
  // Puts the picture of item `index` into the image view (loading it, typically).
  virtual void carouselLoadImage(ImageCarousel& carousel, ImageView& imageView, int index) = 0;
  // A tap on the item shown.
  virtual void carouselDidSelectItem(ImageCarousel& carousel, int index) { (void)carousel, (void)index; }
};

// The dots under a paged strip: one per page, the current one opaque white.
class PageControl : public View {
 public:
  using View::View;
  int numberOfPages() const { return int(dots_.size()); }
  void setNumberOfPages(int pages);
  int currentPage() const { return current_; }
  void setCurrentPage(int page);
  Color pageIndicatorTintColor() const { return Color::white(1, 0.45f); }
  Color currentPageIndicatorTintColor() const { return Color::whiteColor(); }
  void layoutSubviews() override;

  static constexpr double kDotSize = 7;
  static constexpr double kDotSpacing = 9;

 private:
  void restyle();
  std::vector<std::shared_ptr<View>> dots_;
  int current_ = 0;
};

// A paged strip of pictures as wide as the view that moves on to the next picture every
// scrollInterval seconds on the main run loop (after the last it starts again at the first), with
// page dots along its bottom edge. A sideways drag turns the pages by hand and starts the interval
// again; a tap reports the item shown. The timer runs only while the carousel is in a window and
// has two or more items, and never outlives it. Make it with ui::make.
class ImageCarousel : public View, public ScrollViewDelegate {
 public:
  explicit ImageCarousel(Rect frame = {});
  ~ImageCarousel() override;
  void didInit() override;

  void setDelegate(std::weak_ptr<ImageCarouselDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ImageCarouselDelegate> delegate() const { return delegate_.lock(); }
  double scrollInterval() const { return interval_; }
  void setScrollInterval(double seconds);
  bool showsPageControl() const { return !pageControl_->isHidden(); }
  void setShowsPageControl(bool shows) { pageControl_->setHidden(!shows); }
  const std::shared_ptr<PageControl>& pageControl() const { return pageControl_; }

  // Asks the delegate again for the items and their pictures, back at the first item.
  void reloadData();
  int numberOfItems() const { return int(imageViews_.size()); }
  int currentIndex() const { return current_; }
  // Shows an item (in range), as the timer does.
  void scrollToIndex(int index, bool animated);
  // The picture view of an item (nullptr out of range).
  std::shared_ptr<ImageView> imageViewAtIndex(int index) const;
  // Whether the next slide is scheduled.
  bool isTimerRunning() const { return timer_ != 0; }

  void layoutSubviews() override;
  void didMoveToWindow() override;
  void scrollViewDidEndDragging(ScrollView& scrollView, bool decelerate) override;

 private:
  void startTimer();
  void stopTimer();
  void tick();
  void tapped();

  std::weak_ptr<ImageCarouselDelegate> delegate_;
  std::shared_ptr<ScrollView> strip_;
  std::shared_ptr<PageControl> pageControl_;
  std::vector<std::shared_ptr<ImageView>> imageViews_;
  double interval_ = 5;
  uint64_t timer_ = 0;
  int current_ = 0;
};

}  // namespace ui
