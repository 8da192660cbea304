/*
 * Tests recognisers on a tile inside a scroll view inside a window, with a button in the tile.
 * Touches are sent directly to the window or through the driver. `watch` attaches a recogniser to
 * the tile and records every state it reports, and the button's actions record its taps and
 * cancellations. Each test compares these records with the touches it sent. Together the tests
 * cover tap movement limits, double clicks, controls owning their taps, the scroll's pan
 * preventing or cancelling others, and a delegate filtering touches.
 */
#include "ui/gesture.h"

#include <gtest/gtest.h>

#include "ui/button.h"
#include "ui/scroll_view.h"
#include "ui/testing/driver.h"
#include "ui/window.h"

namespace ui {
namespace {

using States = std::vector<GestureState>;

// A recogniser in the manner of a list tile's: it begins at touch-down (so the tile can highlight at
// once), fails once the finger has moved more than `slop` points, and never prevents another
// recogniser while any other may prevent it.
class TileRecognizer : public GestureRecognizer {
 public:
  explicit TileRecognizer(double slop) : slop_(slop) {}
  void touchesBegan(const Touch& touch) override {
    GestureRecognizer::touchesBegan(touch);
    // Begins at once from Possible, so the arena and delegate are asked at touch-down and Began is
    // reported before any move.
    setState(GestureState::Began);
    down_ = touch.location;
  }
  void touchesMoved(const Touch& touch) override {
    GestureRecognizer::touchesMoved(touch);
    // Once failed, later moves are ignored, so Failed is reported a single time.
    if (state() == GestureState::Failed) return;
    // Movement is checked per axis, strictly above the slop. With slop 5, a move from y 150 to 145
    // stays Changed, while 144.5 fails.
    bool far = std::abs(touch.location.x - down_.x) > slop_ || std::abs(touch.location.y - down_.y) > slop_;
    setState(far ? GestureState::Failed : GestureState::Changed);
  }
  void touchesEnded(const Touch& touch) override {
    GestureRecognizer::touchesEnded(touch);
    if (state() != GestureState::Failed) setState(GestureState::Ended);
  }
  void touchesCancelled(const Touch& touch) override {
    GestureRecognizer::touchesCancelled(touch);
    setState(GestureState::Cancelled);
  }
  // Never preventing others lets the scroll's pan begin while the tile is active.
  bool canPreventGestureRecognizer(const GestureRecognizer&) const override { return false; }

 private:
  double slop_;
  Point down_;
};

class GestureTest : public ::testing::Test {
 protected:
  // The button's frame is set by the tests that need it. Its touch-up-inside and cancel actions
  // append "button" and "button cancelled" to `taps`.
  void SetUp() override {
    window->makeKeyAndVisible();
    window->addSubview(scroll);
    scroll->setContentSize({375, 2000});
    scroll->addSubview(tile);
    tile->addSubview(button);
    button->addAction([this](Control&) { taps.push_back("button"); }, ControlEventTouchUpInside);
    button->addAction([this](Control&) { taps.push_back("button cancelled"); }, ControlEventTouchCancel);
  }
  template <class R>
  std::shared_ptr<R> watch(std::shared_ptr<R> r) {
    // Appends every reported state, so `states` lists exactly what targets saw, in order.
    r->addAction([this](GestureRecognizer& g) { states.push_back(g.state()); });
    tile->addGestureRecognizer(r);
    return r;
  }

  testing::Driver driver;
  std::shared_ptr<Window> window = make<Window>();
  std::shared_ptr<ScrollView> scroll = make<ScrollView>(Rect{0, 0, 375, 600});
  ViewPtr tile = make<View>(Rect{0, 100, 375, 100});
  std::shared_ptr<Button> button = make<Button>();
  std::vector<std::string> taps;
  States states;
};

TEST_F(GestureTest, TapRecognisedWithinTheAllowedMovement) {
  watch(make<TapGestureRecognizer>());
  window->touchBegan({300, 150});
  window->touchMoved({305, 152});
  window->touchEnded({305, 152});
  // The finger moved (5, 2), about 5.4 points, within the 10 allowed, so the tap ends.
  EXPECT_EQ(states, (States{GestureState::Ended}));
  states.clear();
  window->touchBegan({300, 150});
  window->touchMoved({300, 149});
  window->touchEnded({300, 162});  // 12 points away: not a tap (and not yet a drag)
  // The failed tap reports nothing because it never began.
  EXPECT_TRUE(states.empty());
}

TEST_F(GestureTest, ADoubleClickIsOneTapButMayStillDragAndCompletesADoubleTap) {
  watch(make<TileRecognizer>(5));
  driver.doubleTap(*tile);
  EXPECT_EQ(states, (States{GestureState::Began, GestureState::Ended})) << "the second click is ignored";
  states.clear();
  auto twice = make<TapGestureRecognizer>();
  twice->setNumberOfTapsRequired(2);
  int doubleTaps = 0;
  twice->addAction([&](GestureRecognizer&) { ++doubleTaps; });
  tile->addGestureRecognizer(twice);
  // Advancing the driver separates the next clicks from the earlier series.
  driver.advance(1);
  driver.doubleTap(*tile);
  // The first click's count of 1 fails the two-tap recogniser and the second's count of 2 ends it,
  // so one double tap is reported.
  EXPECT_EQ(doubleTaps, 1);

  // A press right after a click may drag the list.
  driver.advance(1);
  window->touchBegan({300, 150});
  window->touchEnded({300, 150});
  driver.advance(0.1);
  window->touchBegan({300, 150});
  // The finger moves 50 points up in 10-point steps. A 10-point move is not beyond the pan's
  // limit, so it begins at y 130, but translation is measured from 150, giving an offset of 50.
  for (int y = 140; y >= 100; y -= 10) window->touchMoved({300, double(y)});
  window->touchEnded({300, 100});
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 50}));
}

TEST_F(GestureTest, TapOnAControlInsideBelongsToTheControl) {
  watch(make<TapGestureRecognizer>());
  button->setFrame({10, 10, 80, 40});
  // With the tile at y 100 and the button at (10, 10, 80 x 40) inside it, the button covers window
  // x 10 to 90 and y 110 to 150, so (50, 130) lands on it.
  window->touchBegan({50, 130});
  window->touchEnded({50, 130});
  EXPECT_EQ(taps, (std::vector<std::string>{"button"}));
  EXPECT_TRUE(states.empty());
}

TEST_F(GestureTest, ScrollPanPreventsATapAndCancelsTheControl) {
  watch(make<TapGestureRecognizer>());
  button->setFrame({10, 10, 80, 40});
  // The scroll's pan recognises the upward drag, cancelling the button's touch and leaving the tap
  // unrecognised, so no state is reported.
  driver.drag({50, 130}, {50, 80}, 5);  // 50 points up
  EXPECT_EQ(taps, (std::vector<std::string>{"button cancelled"}));
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 50}));

  driver.drag({200, 300}, {200, 500}, 4);  // pulled down past the top: bounces back
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
  EXPECT_FALSE(scroll->isDragging());
}

TEST_F(GestureTest, TileRecogniserFailsOnMovementBeforeTheScrollBegins) {
  watch(make<TileRecognizer>(5));
  window->touchBegan({200, 150});
  EXPECT_EQ(states, (States{GestureState::Began}));
  window->touchMoved({200, 145});  // exactly 5 points
  window->touchMoved({200, 144.5});
  window->touchMoved({200, 100});
  window->touchEnded({200, 100});
  // Changed at exactly 5 points and Failed at 5.5. The move to 100 and the lift send nothing more
  // because the tile stays Failed.
  EXPECT_EQ(states, (States{GestureState::Began, GestureState::Changed, GestureState::Failed}));
  EXPECT_EQ(scroll->contentOffset().y, 50) << "the tile never prevents the scroll";

  states.clear();
  driver.advance(1);
  window->touchBegan({200, 120});  // the tile is 50 points higher now
  window->touchMoved({200, 115});
  window->touchEnded({200, 115});
  // The tile now spans window y 50 to 150, so y 120 is inside it, and a 5-point move stays within
  // the slop.
  EXPECT_EQ(states, (States{GestureState::Began, GestureState::Changed, GestureState::Ended}));
}

TEST_F(GestureTest, ScrollCancelsARecogniserThatHasBegun) {
  watch(make<TileRecognizer>(50));
  // With slop 50 the tile never fails during the 20-point drag; the scroll's pan recognition
  // cancels it instead.
  driver.drag({200, 150}, {200, 130}, 4);
  EXPECT_EQ(states, (States{GestureState::Began, GestureState::Changed, GestureState::Changed, GestureState::Changed,
                            GestureState::Cancelled}));
}

class NotOnButtons : public Object, public GestureRecognizerDelegate {
 public:
  using GestureRecognizerDelegate::gestureRecognizer;
  bool gestureRecognizer(GestureRecognizer&, const Touch& touch) override {
    // Touches whose view is a Button are withheld from the tile, so taps on the button reach only
    // the button.
    return !dynamic_cast<Button*>(touch.view.lock().get());
  }
};

TEST_F(GestureTest, DelegateKeepsTouchesFromTheRecogniser) {
  auto tileRecognizer = watch(make<TileRecognizer>(5));
  auto delegate = make<NotOnButtons>();
  // The recogniser holds its delegate weakly, so the test's `delegate` keeps it alive.
  tileRecognizer->setDelegate(weakAs<GestureRecognizerDelegate>(delegate.get()));
  button->setFrame({10, 10, 80, 40});
  window->touchBegan({50, 130});
  window->touchEnded({50, 130});
  EXPECT_TRUE(states.empty());
  EXPECT_EQ(taps, (std::vector<std::string>{"button"}));
  // x 300 is outside the button's span of 10 to 90, so the tile sees this touch.
  window->touchBegan({300, 130});
  window->touchEnded({300, 130});
  EXPECT_EQ(states, (States{GestureState::Began, GestureState::Ended}));
}

}  // namespace
}  // namespace ui
