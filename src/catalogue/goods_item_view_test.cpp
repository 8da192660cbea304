/*
 * Lays rows out 320 points wide in a screen shown through the test driver and checks the frames
 * from addTilePair and the tile constraints. It also checks the sample texts, the name's colour
 * while touched, and that a tap reaches the delegate with the tile's indexRow. A hidden right tile
 * must take no taps. rowsForTwoTiles must round half the item count up.
 */
#include "catalogue/goods_item_view.h"

#include <gtest/gtest.h>

#include "ui/testing/driver.h"
#include "ui/window.h"

namespace catalogue {
namespace {

class Tapped : public kit::QUItemBtnViewDelegate {
 public:
  // Records the indexRow of every tile tapped.
  void selectItemBtnView(kit::QUItemBtnView& view) override { rows.push_back(view.indexRow()); }
  std::vector<int> rows;
};

class TilesTest : public ::testing::Test {
 protected:
  // The row laid out 320 points wide at y 100 of a shown screen.
  template <class Row>
  std::shared_ptr<Row> showRow(double height) {
    auto screen = ui::make<ui::ViewController>();
    window = driver.show(screen);
    auto row = ui::make<Row>(ui::TableViewCellStyle::Default, std::string("row"));
    row->setFrame({0, 100, 320, height});
    screen->view()->addSubview(row);
    // Settling runs layout, so the frames read afterwards are final.
    driver.settle();
    return row;
  }

  ui::testing::Driver driver;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<Tapped> delegate = std::make_shared<Tapped>();
};

TEST_F(TilesTest, GoodsRowSplitsTheWidthIntoTwoSquarePicturesWithTheirLines) {
  // (320 - 15) / 2 = 152.5 tile width, plus 5 top offset and 40 for two lines, gives 197.5, so the
  // tiles are 192.5 high.
  auto row = showRow<GoodsTableViewCell>((320 - 15) / 2.0 + 5 + 40);
  ui::Rect left = row->view1->frame(), right = row->view2->frame();
  EXPECT_EQ(left, (ui::Rect{5, 5, 152.5, 192.5}));
  EXPECT_EQ(right, (ui::Rect{162.5, 5, 152.5, 192.5}));
  auto& tile = *row->view1;
  EXPECT_EQ(tile.thumbView->frame(), (ui::Rect{0, 0, 152.5, 152.5}));
  EXPECT_EQ(tile.thumbView->contentMode(), ui::ContentMode::ScaleToFill) << "row pictures fill their squares";
  // The name sits under the 152.5 square, inset 5 on each side: 152.5 - 10 = 142.5 wide.
  EXPECT_EQ(tile.nameLable->frame(), (ui::Rect{5, 152.5, 142.5, 20}));
  // The two prices share one line in halves (frames fall on whole pixels).
  ui::Rect oldPrice = tile.priceOldLable->frame(), newPrice = tile.priceNewLable->frame();
  EXPECT_EQ(oldPrice.x(), 5);
  EXPECT_EQ(oldPrice.y(), 172.5);
  EXPECT_EQ(newPrice.y(), 172.5);
  EXPECT_EQ(oldPrice.height(), 20);
  // The new price ends at the name's right edge, 152.5 - 5 = 147.5.
  EXPECT_EQ(newPrice.x() + newPrice.width(), 147.5);
  EXPECT_NEAR(oldPrice.width(), 71.25, 0.5);
  EXPECT_NEAR(newPrice.width(), 71.25, 0.5);
  EXPECT_EQ(row->selectionStyle(), ui::TableViewCellSelectionStyle::None);
}

TEST_F(TilesTest, AnUnfilledGoodsTileShowsItsSampleTexts) {
  auto tile = ui::make<GoodsItemView>();
  EXPECT_EQ(tile->nameLable->text(), "百级红色有机苹果");
  EXPECT_EQ(tile->priceOldLable->text(), "￥200.00");
  EXPECT_EQ(tile->priceNewLable->text(), "120人付款");
  EXPECT_EQ(tile->thumbView->contentMode(), ui::ContentMode::ScaleAspectFit);
  ASSERT_TRUE(tile->thumbView->image());
  EXPECT_EQ(tile->priceNewLable->textColor(), ui::Color::red());
}

TEST_F(TilesTest, ShopRowLeavesTenPointGapsAndCentresTheName) {
  // The row is 177.5 high; with 10-point gaps the tiles are (320 - 30) / 2 = 145 wide and 177.5 -
  // 10 = 167.5 high.
  auto row = showRow<ShopTableViewCell>((320 - 15) / 2.0 + 5 + 20);
  EXPECT_EQ(row->view1->frame(), (ui::Rect{10, 0, 145, 167.5}));
  EXPECT_EQ(row->view2->frame(), (ui::Rect{165, 0, 145, 167.5}));
  EXPECT_EQ(row->view1->thumbView->frame(), (ui::Rect{0, 0, 145, 145}));
  EXPECT_EQ(row->view1->nameLable->frame(), (ui::Rect{0, 145, 145, 20}));
  EXPECT_EQ(row->view1->nameLable->textAlignment(), ui::TextAlignment::Center);
}

TEST_F(TilesTest, TouchTurnsTheNameBlackAndTheTapReachesTheOwnerWithItsIndex) {
  auto goods = showRow<GoodsTableViewCell>(197.5);
  goods->view1->setIndexRow(4);
  goods->view2->setIndexRow(5);
  goods->view1->setDelegate(delegate);
  goods->view2->setDelegate(delegate);
  auto& name = *goods->view2->nameLable;

  // The point (240, 160) lies in the right tile, which spans x 162.5 to 315 and starts at y 100 +
  // 5 = 105.
  window->touchBegan({240, 160});
  EXPECT_EQ(name.shownTextColor(), ui::Color::black());
  window->touchEnded({240, 160});
  // Releasing the touch restores the normal name colour.
  EXPECT_EQ(name.shownTextColor(), ui::Color::white(0.2f));
  EXPECT_EQ(delegate->rows, std::vector<int>{5});

  // A hidden right tile (the last row of an odd list) takes no taps.
  goods->view2->setHidden(true);
  // Settling applies the hidden state before the next touch.
  driver.settle();
  window->touchBegan({240, 160});
  window->touchEnded({240, 160});
  EXPECT_EQ(delegate->rows, std::vector<int>{5});
}

TEST_F(TilesTest, ShopTileNameIsGreyUntilTouched) {
  auto tile = ui::make<ShopItemView>();
  EXPECT_EQ(tile->nameLable->shownTextColor(), ui::Color::gray());
  tile->setHighlighted(true, false);
  EXPECT_EQ(tile->nameLable->shownTextColor(), ui::Color::black());
  tile->setHighlighted(false, false);
  EXPECT_EQ(tile->nameLable->shownTextColor(), ui::Color::gray());
}

TEST(TwoTilesARow, RowsAreHalfTheItemsRoundedUp) {
  EXPECT_EQ(rowsForTwoTiles(0), 0);
  EXPECT_EQ(rowsForTwoTiles(1), 1);
  EXPECT_EQ(rowsForTwoTiles(4), 2);
  // The formula n / 2 + n % 2 gives 2 + 1 = 3 for 5 items.
  EXPECT_EQ(rowsForTwoTiles(5), 3);
}

}  // namespace
}  // namespace catalogue
