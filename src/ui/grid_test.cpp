/*
 * Checks the frames of a five-tile grid and of a lone first tile, and checks when display changes
 * raise the generation counter and call the invalidation handler.
 */
#include "ui/grid.h"

#include <gtest/gtest.h>

#include "ui/display.h"
#include "ui/label.h"

namespace ui {
namespace {

TEST(Grid, ThreeEqualColumnsWithGapsAndRowsByTheHeightFactor) {
  auto content = make<View>(Rect{0, 0, 320, 800});
  std::vector<std::shared_ptr<View>> tiles;
  std::vector<View*> raw;
  for (int i = 0; i < 5; ++i) {
    tiles.push_back(make<View>());
    content->addSubview(tiles.back());
    raw.push_back(tiles.back().get());
  }
  layoutGrid(raw, *content, {3, 5, 1.2});
  content->layoutIfNeeded();
  // Four gaps of 5 across 320 points leave 300 points for three columns, so w is 100.
  const double w = (320 - 20) / 3.0;
  EXPECT_EQ(tiles[0]->frame(), (Rect{5, 5, w, w * 1.2}));
  EXPECT_EQ(tiles[2]->frame().maxX(), 315);
  // The fourth tile starts the second row: it is back at x 5 and lower by one tile height plus a
  // gap.
  EXPECT_EQ(tiles[3]->frame(), (Rect{5, 5 + w * 1.2 + 5, w, w * 1.2}));
  EXPECT_EQ(tiles[4]->frame().x(), 5 + w + 5);

  // A grid shorter than a row still has its columns.
  auto narrow = make<View>(Rect{0, 0, 320, 800});
  auto only = make<View>();
  narrow->addSubview(only);
  placeGridTile(*only, nullptr, 0, *narrow, {3, 5, 1.0});
  narrow->layoutIfNeeded();
  // Even alone, the tile takes a third of the row rather than the whole width.
  EXPECT_EQ(only->frame(), (Rect{5, 5, w, w}));
}

TEST(Display, ChangesBumpTheGenerationAndCallTheHandlerOncePerPaint) {
  auto label = make<Label>(Rect{0, 0, 100, 20});
  int calls = 0;
  setDisplayInvalidatedHandler([&] { ++calls; });
  uint64_t start = displayGeneration();
  label->setText("一");
  label->setBackgroundColor(Color::red());
  EXPECT_GT(displayGeneration(), start);
  EXPECT_EQ(calls, 1) << "once until the host paints";
  markDisplayed();
  uint64_t painted = displayGeneration();
  label->setBackgroundColor(Color::red());
  EXPECT_EQ(displayGeneration(), painted) << "setting the same value changes nothing";
  // After markDisplayed, the next real change calls the handler again.
  label->setHidden(true);
  EXPECT_EQ(calls, 2);
  // Cleared so the lambda, which captures the local `calls`, is not called once this test has
  // returned.
  setDisplayInvalidatedHandler(nullptr);
}

}  // namespace
}  // namespace ui
