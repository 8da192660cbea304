/*
 * Tests the flash-sale row against a fixed clock: the layout of its two tiles before any fill, how
 * reloadWithIndexPath fills them from a list of five goods, and the name colour while a tile is
 * touched. The fill covers the count left, the sale state worked out against the clock, and the
 * right tile hiding on an odd last row. SetUp shows a screen and adds a row sized as the home
 * table sizes its flash-sale rows, so every frame checked comes from the row's own layout.
 */
#include "catalogue/goods_miao_sha_table_view_cell.h"

#include <gtest/gtest.h>

#include "model/code_tables.h"
#include "ui/testing/driver.h"
#include "ui/window.h"

namespace catalogue {
namespace {

// Every goods gets the same prices, 20000 and 9950, which the tiles show as ￥200.00 and ￥99.50.
// Name, count left and the sale's begin and end times, as "YYYY-MM-DD hh:mm:ss" text, vary per
// case.
std::shared_ptr<model::GoodsThumb> goods(std::string name, int left, std::string begin, std::string end) {
  auto item = std::make_shared<model::GoodsThumb>();
  item->g_name = std::move(name);
  item->g_yprice = 20000;
  item->g_price = 9950;
  item->g_num = left;
  item->g_img = "a.jpg";
  item->begintime = std::move(begin);
  item->endtime = std::move(end);
  return item;
}

class MiaoShaRowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 2024-06-01 12:00:00 on the device's wall clock (Asia/Shanghai, 8 hours ahead of UTC).
    driver.clock().set(1717214400.0);
    auto screen = ui::make<ui::ViewController>();
    driver.show(screen);
    row = ui::make<GoodsMiaoShaTableViewCell>(ui::TableViewCellStyle::Default, std::string("GoodsMiaoShaTableViewCell"));
    // The home table's flash-sale height for a 320-point width: the tile (320 - 15) / 2 = 152.5,
    // plus 5, plus 80, gives 237.5.
    row->setFrame({0, 100, 320, (320 - 15) / 2.0 + 5 + 80});
    screen->view()->addSubview(row);
    driver.settle();
  }

  ui::testing::Driver driver;
  std::shared_ptr<GoodsMiaoShaTableViewCell> row;
};

TEST_F(MiaoShaRowTest, TilesAreSquarePicturesOverFourLines) {
  // Each tile is 152.5 wide, 5 in from the left, and the second starts at 5 + 152.5 + 5 = 162.5.
  // The height is its width plus 80 (232.5), which leaves 5 points under the tiles in a 237.5 row.
  EXPECT_EQ(row->view1->frame(), (ui::Rect{5, 0, 152.5, 232.5}));
  EXPECT_EQ(row->view2->frame(), (ui::Rect{162.5, 0, 152.5, 232.5}));
  auto& tile = *row->view1;
  EXPECT_EQ(tile.thumbView->contentMode(), ui::ContentMode::ScaleAspectFit);
  // The two added lines sit at the tile's foot, 232.5 - 40 = 192.5 and 212.5, each 20 high and 5
  // in from each side (152.5 - 10 = 142.5).
  EXPECT_EQ(tile.numLable->frame(), (ui::Rect{5, 192.5, 142.5, 20}));
  EXPECT_EQ(tile.timeLable->frame(), (ui::Rect{5, 212.5, 142.5, 20}));
  // Before any fill.
  EXPECT_EQ(tile.nameLable->text(), "百级红色有机苹果");
  EXPECT_EQ(tile.numLable->text(), "");
  EXPECT_EQ(tile.timeLable->text(), "120人付款");
  EXPECT_EQ(tile.timeLable->textColor(), ui::Color::rgb(0.004f, 0.706f, 0.616f));
}

// The clock reads 12:00 on the first day. Row 0 pairs a running sale with a sold-out one inside
// the same window, so a zero count wins over the running state. Row 1 pairs a sale starting
// tomorrow with one already over.
TEST_F(MiaoShaRowTest, FillsFromTheListAndShowsTheSaleStateOfNow) {
  kit::TableArr list;
  list.push_back(goods("苹果", 3, "2024-06-01 10:00:00", "2024-06-01 18:00:00"));   // running
  list.push_back(goods("梨", 0, "2024-06-01 10:00:00", "2024-06-01 18:00:00"));     // none left
  list.push_back(goods("桃", 5, "2024-06-02 13:00:00", "2024-06-02 18:00:00"));     // in 25 hours
  list.push_back(goods("枣", 5, "2024-05-30 09:30:00", "2024-05-31 18:00:00"));     // over
  list.push_back(goods("李", 5, "2024-06-03 09:30:00", "2024-06-03 18:00:00"));     // in 45.5 hours

  struct Case {
    int row;
    const char *left, *leftState, *right, *rightState;
  } cases[] = {{0, "还剩余:3件", "马上抢", "还剩余:0件", "已抢光"}, {1, "还剩余:5件", "明天13:00开抢", "还剩余:5件", "已结束"}};
  for (const auto& c : cases) {
    row->reloadWithIndexPath(ui::IndexPath::forRow(c.row, 0), list);
    EXPECT_EQ(row->view1->numLable->text(), c.left);
    EXPECT_EQ(row->view1->timeLable->text(), c.leftState);
    EXPECT_EQ(row->view2->numLable->text(), c.right);
    EXPECT_EQ(row->view2->timeLable->text(), c.rightState);
    EXPECT_FALSE(row->view2->isHidden());
    // The tiles carry their place in the whole list, 2r and 2r + 1, so a tap can find its goods.
    EXPECT_EQ(row->view1->indexRow(), 2 * c.row);
    EXPECT_EQ(row->view2->indexRow(), 2 * c.row + 1);
  }
  EXPECT_EQ(row->view1->priceOldLable->text(), "￥200.00");
  ASSERT_TRUE(row->view1->priceOldLable->attributedText()) << "the old price is struck through";
  EXPECT_EQ(row->view1->priceNewLable->text(), "￥99.50");
  EXPECT_EQ(row->view1->thumbView->imageURL(), APIObject_Additions::goodsImageurl(std::string("a.jpg")));

  // The last row of five: the right tile hides, and shows again when the row is reused for a pair.
  row->reloadWithIndexPath(ui::IndexPath::forRow(2, 0), list);
  EXPECT_EQ(row->view1->nameLable->text(), "李");
  // The start is 45.5 hours away, yet it reads as tomorrow: 45.5 hours holds one whole 24-hour
  // period.
  EXPECT_EQ(row->view1->timeLable->text(), "明天09:30开抢") << "days are whole 24-hour periods";
  EXPECT_TRUE(row->view2->isHidden());
  row->reloadWithIndexPath(ui::IndexPath::forRow(0, 0), list);
  EXPECT_FALSE(row->view2->isHidden());

  // The state is worked out at each fill: the same goods a day later.
  driver.clock().set(1717214400.0 + 86400);
  row->reloadWithIndexPath(ui::IndexPath::forRow(0, 0), list);
  EXPECT_EQ(row->view1->timeLable->text(), "已结束");
  row->reloadWithIndexPath(ui::IndexPath::forRow(1, 0), list);
  EXPECT_EQ(row->view1->timeLable->text(), "13:00开抢");
}

// Highlighting shows black; unhighlighting goes back to the 0.2 white the name shows otherwise.
TEST_F(MiaoShaRowTest, TouchingATileTurnsItsNameBlack) {
  row->view1->setHighlighted(true, false);
  EXPECT_EQ(row->view1->nameLable->shownTextColor(), ui::Color::black());
  row->view1->setHighlighted(false, false);
  EXPECT_EQ(row->view1->nameLable->shownTextColor(), ui::Color::white(0.2f));
}

}  // namespace
}  // namespace catalogue
