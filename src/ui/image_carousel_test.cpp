/*
 * Drives an ImageCarousel in a shown view controller with a recording delegate, using the driver's
 * advance() to pass time, and checks the timed slides and wrap, taps, when the timer runs, that it
 * dies with the carousel, dragging and the empty case.
 */
#include "ui/image_carousel.h"

#include <gtest/gtest.h>

#include "ui/testing/driver.h"
#include "ui/view_controller.h"

namespace ui {
namespace {

// Records every picture asked for and every tap; tests change count before calling reloadData()
// again.
class Slides : public ImageCarouselDelegate {
 public:
  int numberOfItemsInCarousel(ImageCarousel&) override { return count; }
  void carouselLoadImage(ImageCarousel&, ImageView& view, int index) override {
    view.setImageWithURL("http://pictures.test/" + std::to_string(index) + ".png");
    loaded.push_back(index);
  }
  void carouselDidSelectItem(ImageCarousel&, int index) override { taps.push_back(index); }
  int count = 3;
  std::vector<int> loaded, taps;
};

class ImageCarouselTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = make<ViewController>();
    // The screen is shown first so the carousel added below is in a window and its timer can
    // start.
    driver.show(screen);
    carousel = make<ImageCarousel>(Rect{0, 64, 375, 187.5});
    carousel->setDelegate(slides);
    screen->view()->addSubview(carousel);
    carousel->reloadData();
    driver.settle();
  }

  testing::Driver driver;
  std::shared_ptr<ViewController> screen;
  std::shared_ptr<ImageCarousel> carousel;
  // Owned here because setDelegate() keeps only a weak pointer; without this owner the delegate
  // would be gone.
  std::shared_ptr<Slides> slides = std::make_shared<Slides>();
};

TEST_F(ImageCarouselTest, MovesOnEveryFiveSecondsAndWrapsToTheFirst) {
  EXPECT_EQ(slides->loaded, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(carousel->pageControl()->numberOfPages(), 3);
  // The dots are 20 high, at 187.5 − 20 = 167.5 in the carousel's own coordinates.
  EXPECT_EQ(carousel->pageControl()->frame(), (Rect{0, 167.5, 375, 20})) << "dots along the bottom edge";
  // 4.9 s is just short of the 5 s interval and 5.1 s just past it; two more intervals reach item
  // 2 and then wrap to 0.
  driver.advance(4.9);
  EXPECT_EQ(carousel->currentIndex(), 0);
  driver.advance(0.2);
  EXPECT_EQ(carousel->currentIndex(), 1);
  EXPECT_EQ(carousel->pageControl()->currentPage(), 1);
  driver.advance(5);
  EXPECT_EQ(carousel->currentIndex(), 2);
  driver.advance(5);
  EXPECT_EQ(carousel->currentIndex(), 0);
}

TEST_F(ImageCarouselTest, ATapReportsTheItemShown) {
  driver.advance(5);
  ASSERT_TRUE(driver.tap(*carousel));
  EXPECT_EQ(slides->taps, std::vector<int>{1});
}

TEST_F(ImageCarouselTest, TheTimerRunsOnlyInAWindowWithTwoItemsAndNeverOutlivesTheCarousel) {
  EXPECT_TRUE(carousel->isTimerRunning());
  // Leaving the window stops the timer, so 20 s pass with no slide.
  carousel->removeFromSuperview();
  EXPECT_FALSE(carousel->isTimerRunning());
  driver.advance(20);
  EXPECT_EQ(carousel->currentIndex(), 0);

  screen->view()->addSubview(carousel);
  EXPECT_TRUE(carousel->isTimerRunning());
  slides->count = 1;
  carousel->reloadData();
  EXPECT_FALSE(carousel->isTimerRunning()) << "one picture does not move";

  slides->count = 2;
  carousel->reloadData();
  std::weak_ptr<ImageCarousel> weak = carousel;
  carousel->removeFromSuperview();
  screen->view()->addSubview(carousel);  // back in the window: the timer runs again
  carousel.reset();
  // The carousel was added last, so it is the final subview; removing it drops its last owner.
  screen->view()->subviews().back()->removeFromSuperview();
  EXPECT_TRUE(weak.expired());
  driver.advance(30);  // the cancelled slide never fires on the freed carousel
}

TEST_F(ImageCarouselTest, ASidewaysDragTurnsThePageAndAnEmptyCarouselShowsNoDots) {
  // A 200-point leftward drag turns one page and restarts the interval, so item 2 comes 5 s after
  // the drag.
  driver.drag({300, 150}, {100, 150});
  EXPECT_EQ(carousel->currentIndex(), 1);
  driver.advance(4);
  EXPECT_EQ(carousel->currentIndex(), 1) << "the interval starts again after a drag";
  driver.advance(1.1);
  EXPECT_EQ(carousel->currentIndex(), 2);

  slides->count = 0;
  carousel->reloadData();
  EXPECT_EQ(carousel->pageControl()->numberOfPages(), 0);
  driver.tap(*carousel);
  EXPECT_TRUE(slides->taps.empty());
}

}  // namespace
}  // namespace ui
