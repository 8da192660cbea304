/*
 * Sends touches through a real window to one tile. The cases cover the 5-point limit, a button
 * inside the tile, a missing delegate and a cancelled touch. The fixture records each delegate
 * call and each highlight change.
 */
#include "kit/item_btn_view.h"

#include <gtest/gtest.h>

#include "ui/button.h"
#include "ui/testing/driver.h"
#include "ui/window.h"

namespace kit {
namespace {

class Tapped : public QUItemBtnViewDelegate {
 public:
  // Records the tile's indexRow, so a tap is seen as {7}.
  void selectItemBtnView(QUItemBtnView& view) override { rows.push_back(view.indexRow()); }
  std::vector<int> rows;
};

// A tile that notes each change of its highlight, as the catalogue's tiles restyle themselves.
class Tile : public QUItemBtnView {
 public:
  using QUItemBtnView::QUItemBtnView;
  void setHighlighted(bool highlighted, bool animated) override {
    // Records only actual changes, so a repeated value does not show up.
    if (highlighted != isHighlighted()) changes.push_back(highlighted);
    QUItemBtnView::setHighlighted(highlighted, animated);
  }
  std::vector<bool> changes;
};

class ItemBtnViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto screen = ui::make<ui::ViewController>();
    window = driver.show(screen);
    // The window point (70, 150) is the tile's centre.
    tile = ui::make<Tile>(ui::Rect{20, 100, 100, 100});
    tile->setIndexRow(7);
    tile->setDelegate(delegate);
    screen->view()->addSubview(tile);
    driver.settle();
  }
  // A finger down at (70, 150), moved by (dx, dy), lifted there.
  void touch(double dx, double dy) {
    // Without this, consecutive cases could be read as one tap series.
    window->endTapSeries();  // each case is a touch of its own
    window->touchBegan({70, 150});
    downHighlighted = tile->isHighlighted();
    window->touchMoved({70 + dx, 150 + dy});
    movedHighlighted = tile->isHighlighted();
    window->touchEnded({70 + dx, 150 + dy});
  }

  ui::testing::Driver driver;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<Tile> tile;
  std::shared_ptr<Tapped> delegate = std::make_shared<Tapped>();
  bool downHighlighted = false, movedHighlighted = false;
};

TEST_F(ItemBtnViewTest, HighlightsAtTouchDownAndTapsOnlyWithinFivePoints) {
  struct Case {
    double dx, dy;
    bool taps;
  } cases[] = {{0, 0, true}, {5, 0, true}, {0, -5, true}, {5.5, 0, false}, {0, 5.5, false}, {-5.5, 3, false}};
  for (const auto& c : cases) {
    delegate->rows.clear();
    tile->changes.clear();
    touch(c.dx, c.dy);
    EXPECT_TRUE(downHighlighted) << c.dx << "," << c.dy;
    // A failing move clears the highlight before the lift.
    EXPECT_EQ(movedHighlighted, c.taps) << "a drag past 5 points un-highlights at once";
    EXPECT_EQ(delegate->rows, c.taps ? std::vector<int>{7} : std::vector<int>{}) << c.dx << "," << c.dy;
    // Either path gives exactly one change to true and one to false.
    EXPECT_EQ(tile->changes, (std::vector<bool>{true, false})) << c.dx << "," << c.dy;
    // Set by Failed and not cleared by Ended, so it shows which path the touch took.
    EXPECT_EQ(tile->shouldCancelTouches(), !c.taps);
  }
}

TEST_F(ItemBtnViewTest, AButtonInsideKeepsItsTapAndATileWithoutDelegateOnlyHighlights) {
  // At (0, 0, 40, 40) inside the tile, the button covers window points 20–60 by 100–140, so (40,
  // 120) hits it.
  auto button = ui::make<ui::Button>();
  button->setFrame({0, 0, 40, 40});
  int pressed = 0;
  button->addAction([&](ui::Control&) { ++pressed; }, ui::ControlEventTouchUpInside);
  tile->addSubview(button);
  window->touchBegan({40, 120});
  // The tile's delegate filter refused the touch, so there is no highlight and no change recorded.
  EXPECT_FALSE(tile->isHighlighted());
  window->touchEnded({40, 120});
  EXPECT_EQ(pressed, 1);
  EXPECT_TRUE(delegate->rows.empty());
  EXPECT_TRUE(tile->changes.empty());

  // An empty weak pointer: the tile still highlights and clears but calls no one.
  tile->setDelegate({});
  touch(0, 0);
  EXPECT_TRUE(downHighlighted);
  EXPECT_FALSE(tile->isHighlighted());
}

// A cancel goes through the Cancelled branch: the highlight clears and no tap is sent.
TEST_F(ItemBtnViewTest, ACancelledTouchRemovesTheHighlightWithoutATap) {
  window->touchBegan({70, 150});
  EXPECT_TRUE(tile->isHighlighted());
  window->touchCancelled();
  EXPECT_FALSE(tile->isHighlighted());
  EXPECT_TRUE(delegate->rows.empty());
}

}  // namespace
}  // namespace kit
