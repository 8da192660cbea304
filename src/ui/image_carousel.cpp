/*
 * Shows a paging strip of image views with page dots over its bottom edge, and advances it on a
 * main run loop timer. reloadData asks the delegate for the item count, builds one view per item
 * in the strip, resets to page 0 and lays out. It then asks the delegate to load each image and
 * starts the timer. current_ is the one page index that the dots, the strip offset, tick and
 * tapped all use. The timer runs only in a window, with at least two items and a positive
 * interval.
 */
#include "ui/image_carousel.h"

#include <algorithm>
#include <cmath>

#include "base/run_loop.h"
#include "ui/gesture.h"

namespace ui {

namespace {

constexpr double kPageControlHeight = 20;

// The strip takes only sideways drags, so a vertical drag on it still scrolls the table it heads.
class Strip : public ScrollView {
 public:
  using ScrollView::ScrollView;

 protected:
  bool panShouldBegin(Point translation) override {
    // A drag more vertical than horizontal, such as translation (3, 10), is refused, as is any
    // drag when the content fits.
    return contentSize().width > bounds().width() && std::abs(translation.x) > std::abs(translation.y);
  }
};

}  // namespace

// ---------------------------------------------------------------- page dots

void PageControl::setNumberOfPages(int pages) {
  // A negative count means no dots. Extra dots are removed from the end, and missing ones are
  // added as round views that ignore touches.
  pages = std::max(0, pages);
  while (int(dots_.size()) > pages) {
    dots_.back()->removeFromSuperview();
    dots_.pop_back();
  }
  while (int(dots_.size()) < pages) {
    auto dot = make<View>();
    dot->setCornerRadius(float(kDotSize / 2));
    dot->setUserInteractionEnabled(false);
    addSubview(dot);
    dots_.push_back(dot);
  }
  // The current page is clamped into the new range, and becomes 0 when there are no pages.
  current_ = std::clamp(current_, 0, std::max(0, pages - 1));
  restyle();
  setNeedsLayout();
}

void PageControl::setCurrentPage(int page) {
  current_ = std::clamp(page, 0, std::max(0, numberOfPages() - 1));
  restyle();
}

void PageControl::restyle() {
  for (size_t i = 0; i < dots_.size(); ++i) {
    dots_[i]->setBackgroundColor(int(i) == current_ ? currentPageIndicatorTintColor() : pageIndicatorTintColor());
  }
}

void PageControl::layoutSubviews() {
  View::layoutSubviews();
  Rect b = bounds();
  // The width of n dots and n-1 spaces, centred. With no dots, max keeps the space count at 0
  // instead of wrapping the unsigned subtraction.
  double total = double(dots_.size()) * kDotSize + double(std::max<size_t>(dots_.size(), 1) - 1) * kDotSpacing;
  double x = (b.width() - total) / 2;
  for (auto& dot : dots_) {
    dot->setFrame({x, (b.height() - kDotSize) / 2, kDotSize, kDotSize});
    x += kDotSize + kDotSpacing;
  }
}

// ---------------------------------------------------------------- carousel

ImageCarousel::ImageCarousel(Rect frame) : View(frame) {}

// Cancels any pending advance on the main run loop.
ImageCarousel::~ImageCarousel() { stopTimer(); }

void ImageCarousel::didInit() {
  View::didInit();
  setClipsToBounds(true);
  strip_ = make<Strip>(bounds());
  strip_->setShowsHorizontalScrollIndicator(false);
  strip_->setShowsVerticalScrollIndicator(false);
  strip_->setBounces(false);
  strip_->setDelegate(weakAs<ScrollViewDelegate>(this));
  addSubview(strip_);
  pageControl_ = make<PageControl>();
  // The dots ignore touches so that taps reach the carousel's tap recognizer.
  pageControl_->setUserInteractionEnabled(false);
  addSubview(pageControl_);

  auto tap = make<TapGestureRecognizer>();
  tap->addTarget(this, &ImageCarousel::tapped);
  addGestureRecognizer(tap);
}

void ImageCarousel::setScrollInterval(double seconds) {
  interval_ = seconds;
  // Restarts a running timer so the new interval takes effect at once; a stopped timer stays
  // stopped.
  if (timer_) startTimer();
}

void ImageCarousel::reloadData() {
  for (auto& view : imageViews_) view->removeFromSuperview();
  imageViews_.clear();
  current_ = 0;
  auto source = delegate();
  int count = source ? std::max(0, source->numberOfItemsInCarousel(*this)) : 0;
  for (int i = 0; i < count; ++i) {
    auto view = make<ImageView>();
    view->setClipsToBounds(true);
    strip_->addSubview(view);
    imageViews_.push_back(view);
  }
  pageControl_->setNumberOfPages(count);
  pageControl_->setCurrentPage(0);
  // Lays out first so the new views have frames and the strip has its content size before the
  // offset goes back to 0.
  layoutSubviews();
  strip_->setContentOffset({0, 0});
  // Asked after the strip holds them all: a delegate may read the carousel meanwhile.
  for (int i = 0; i < count; ++i) {
    if (auto d = delegate()) d->carouselLoadImage(*this, *imageViews_[size_t(i)], i);
  }
  // startTimer stops any earlier timer first, so a reload never leaves two running.
  startTimer();
}

std::shared_ptr<ImageView> ImageCarousel::imageViewAtIndex(int index) const {
  if (index < 0 || index >= numberOfItems()) return nullptr;
  return imageViews_[size_t(index)];
}

void ImageCarousel::scrollToIndex(int index, bool animated) {
  if (index < 0 || index >= numberOfItems()) return;
  current_ = index;
  pageControl_->setCurrentPage(index);
  // Each page is one carousel width along: page 2 of a 320-wide carousel sits at x 640.
  strip_->setContentOffset({bounds().width() * index, 0}, animated);
}

void ImageCarousel::layoutSubviews() {
  View::layoutSubviews();
  Rect b = bounds();
  strip_->setFrame(b);
  for (size_t i = 0; i < imageViews_.size(); ++i) {
    imageViews_[i]->setFrame({b.width() * double(i), 0, b.width(), b.height()});
  }
  strip_->setContentSize({b.width() * double(imageViews_.size()), b.height()});
  // Re-applied on every layout so the same page stays in view when the width changes.
  strip_->setContentOffset({b.width() * current_, 0});
  pageControl_->setFrame({0, b.height() - kPageControlHeight, b.width(), kPageControlHeight});
}

void ImageCarousel::didMoveToWindow() {
  View::didMoveToWindow();
  if (window()) {
    startTimer();
  } else {
    stopTimer();
  }
}

void ImageCarousel::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
  double width = bounds().width();
  if (width <= 0 || imageViews_.empty()) return;
  // Rounds to the nearest page: offset 500 in a 320-wide carousel is 1.56, so page 2. The clamp
  // keeps an overscrolled offset in range.
  int page = int(std::lround(scrollView.contentOffset().x / width));
  scrollToIndex(std::clamp(page, 0, numberOfItems() - 1), true);
  startTimer();  // a full interval on the page the member chose
}

void ImageCarousel::startTimer() {
  stopTimer();
  // Returns with timer_ already 0, because stopTimer cleared it.
  if (!window() || numberOfItems() < 2 || interval_ <= 0) return;
  std::weak_ptr<ImageCarousel> weak = ui::weak(this);
  // Holds only a weak pointer, so a carousel destroyed before the timer fires is not touched.
  timer_ = base::RunLoop::main().after(interval_, [weak] {
    if (auto self = weak.lock()) self->tick();
  });
}

void ImageCarousel::stopTimer() {
  if (timer_) base::RunLoop::main().cancel(timer_);
  timer_ = 0;
}

void ImageCarousel::tick() {
  // Cleared first so that startTimer does not cancel the timer that has already fired.
  timer_ = 0;
  // Wraps from the last page to the first: with 4 items, page 3 goes to 0.
  if (numberOfItems() > 0) scrollToIndex((current_ + 1) % numberOfItems(), true);
  startTimer();
}

void ImageCarousel::tapped() {
  // Ignores taps when there are no items.
  if (current_ < 0 || current_ >= numberOfItems()) return;
  if (auto d = delegate()) d->carouselDidSelectItem(*this, current_);
}

}  // namespace ui
