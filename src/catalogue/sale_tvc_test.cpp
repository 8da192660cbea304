/*
 * Tests the deals tab through a screen fixture whose HTTP requests go either to a sandbox or to a
 * recording that the test answers. Helpers build JSON pages of goods and merchants, open the tab
 * through makeSaleTVC, and pick a menu entry by tapping the column and the row with that title.
 * Other helpers answer the oldest pending request and find the tile for an item index. SetUp hooks
 * the registry so that each detail screen a tap asks for is noted in opened. The tests cover
 * switching modes, dropping a late reply for an old mode, out-of-range tile taps, paging and an
 * empty first page.
 */
#include "catalogue/sale_tvc.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue_test_support.h"
#include "catalogue/goods_item_view.h"
#include "catalogue/goods_miao_sha_table_view_cell.h"
#include "catalogue/register.h"
#include "kit/testing/screen_fixture.h"
#include "ui/refresh.h"

namespace catalogue {
namespace {

using base::http::Answer;
using nlohmann::json;
using tab_testing::Opened;

json goodsPage(const std::string& prefix, int count) {
  json list = json::array();
  // Ids are prefix plus index, so pages built with different prefixes hold different ids.
  for (int i = 0; i < count; ++i) list.push_back(tab_testing::goodsJSON(prefix + std::to_string(i), "货" + std::to_string(i)));
  return {{"status", "y"}, {"products", list}};
}

json shopsPage(int count) {
  json list = json::array();
  for (int i = 0; i < count; ++i) {
    // Odd merchants get "969" as the third argument and even ones "961", so neighbours differ in
    // it.
    list.push_back(tab_testing::sellerJSON("s" + std::to_string(i), "店" + std::to_string(i), i % 2 ? "969" : "961"));
  }
  return {{"status", "y"}, {"shop", list}};
}

class SaleTest : public kit::testing::ScreenTest {
 protected:
  // The hook is installed before any screen opens, so every opened detail screen is noted.
  void SetUp() override { opened = tab_testing::noteOpenedScreens(kit::ScreenRegistry::shared()); }

  std::shared_ptr<SaleTVC> open() {
    sale = std::static_pointer_cast<SaleTVC>(makeSaleTVC());
    show(sale);
    return sale;
  }
  // Opens the menu and picks an entry, as the member does.
  void choose(const std::string& entry) {
    sale->menuView()->tapColumn(0);
    driver().settle();
    ASSERT_TRUE(sale->menuView()->listView());
    auto& list = *sale->menuView()->listView();
    // Rows are matched by their label text; if no label matches, the test fails.
    for (int row = 0; row < list.numberOfRowsInSection(0); ++row) {
      auto cell = list.cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
      if (cell && cell->textLabel()->text() == entry) {
        ASSERT_TRUE(driver().tapRow(list, ui::IndexPath::forRow(row, 0))) << driver().lastFailure();
        return;
      }
    }
    FAIL() << "no entry " << entry;
  }
  // Answers the oldest pending request.
  void answer(const json& body) {
    // An ASSERT inside a helper leaves only the helper, not the test, so the calling test goes on
    // after a failure here.
    ASSERT_FALSE(recording().pending().empty());
    recording().answerJSON(recording().pending().front(), body);
    // Settling lets the reply's effects show before the next expectations.
    driver().settle();
  }
  kit::QUItemBtnView& tile(int item) {
    // Item i sits in row i / 2, in the left tile when i is even. For example, item 3 is view2 of
    // row 1.
    auto cell = sale->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(item / 2, 0));
    if (auto goods = std::dynamic_pointer_cast<GoodsMiaoShaTableViewCell>(cell)) {
      return item % 2 ? static_cast<kit::QUItemBtnView&>(*goods->view2) : *goods->view1;
    }
    auto shops = std::dynamic_pointer_cast<ShopTableViewCell>(cell);
    return item % 2 ? static_cast<kit::QUItemBtnView&>(*shops->view2) : *shops->view1;
  }

  std::shared_ptr<SaleTVC> sale;
  std::shared_ptr<std::vector<Opened>> opened;
};

TEST_F(SaleTest, SwitchesBetweenItsThreeDealsOnTheSandbox) {
  sandbox();
  open();
  EXPECT_EQ(sale->menuView()->titleForColumn(0), "秒杀");
  EXPECT_EQ(sale->menuView()->frame(), (ui::Rect{0, 0, 375, 40}));
  EXPECT_EQ(sale->tableView()->frame().y(), 40) << "the list stands under the menu";
  // Advancing the clock lets the first load's request go out.
  driver().advance(0.1);
  ASSERT_TRUE(waitForRequests());
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_EQ(sent()[0].path, "products_app/products?");
  EXPECT_EQ(sent()[0].fields.value("typeid", ""), "824");
  EXPECT_EQ(sent()[0].fields.value("offset", ""), "0");
  EXPECT_EQ(sent()[0].fields.value("limit", ""), "20");
  EXPECT_FALSE(sent()[0].fields.contains("sort"));
  const size_t goods = sale->tableArr().size();
  ASSERT_GT(goods, 1u);
  auto& table = *sale->tableView();
  EXPECT_EQ(table.numberOfRowsInSection(0), rowsForTwoTiles(goods));
  // 265 = (375 - 15) / 2 + 5 + 80 for a goods row.
  EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(), 265);
  ASSERT_TRUE(driver().tap(tile(1)));
  ASSERT_EQ(opened->size(), 1u);
  // Tile 1 is item 1, so it opens that goods item with type "824".
  EXPECT_EQ(opened->back(), (Opened{"goods", sale->tableArr().at<model::GoodsThumb>(1)->_id, "824", {}}));
  driver().tapBack();
  driver().advance(1);

  choose("特惠商家");
  EXPECT_EQ(sale->typeId, "0");
  EXPECT_EQ(sale->menuView()->titleForColumn(0), "特惠商家");
  ASSERT_TRUE(waitForRequests());
  ASSERT_EQ(sent().size(), 2u);
  EXPECT_EQ(sent()[1].path, "preferential/shops?");
  EXPECT_FALSE(sent()[1].fields.contains("type"));
  ASSERT_FALSE(sale->tableArr().empty());
  EXPECT_EQ(sale->tableArr().all<model::Seller>().size(), sale->tableArr().size());
  // 205 = 185 + 20 for a merchant row.
  EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(), 205);
  auto first = sale->tableArr().at<model::Seller>(0);
  ASSERT_TRUE(driver().tap(tile(0)));
  EXPECT_EQ(opened->back(), (Opened{"seller", first->iD, first->bespeakid, {}})) << "the merchant's own type, not 0";
  driver().tapBack();
  driver().advance(1);

  // Picking the entry already in force sends no new request.
  choose("特惠商家");
  driver().advance(0.5);
  EXPECT_TRUE(waitForRequests());
  EXPECT_EQ(sent().size(), 2u) << "the entry in force changes nothing";

  choose("限时抢购");
  ASSERT_TRUE(waitForRequests());
  ASSERT_EQ(sent().size(), 3u);
  EXPECT_EQ(sent()[2].fields.value("typeid", ""), "673");
  ASSERT_FALSE(sale->tableArr().empty());
  ASSERT_TRUE(driver().tap(tile(0)));
  EXPECT_EQ(opened->back().type, "673");
}

TEST_F(SaleTest, AReplyForAModeNoLongerShownIsDropped) {
  recording();
  open();
  driver().advance(0.1);
  answer(goodsPage("g", 4));
  EXPECT_EQ(sale->tableArr().size(), 4u);
  // A second flash-sale load is started, so two requests are pending once the mode switches.
  sale->beginHeaderRereshing();  // a reload of the flash sale still on its way
  choose("特惠商家");
  EXPECT_TRUE(sale->tableArr().empty()) << "the old mode's rows go at once";
  EXPECT_EQ(sale->tableView()->numberOfRowsInSection(0), 0) << "and the table shows it";
  ASSERT_EQ(recording().pending().size(), 2u);
  // The oldest pending request is the flash sale's, and answering it leaves the list empty.
  answer(goodsPage("g", 6));  // the flash sale's late answer
  EXPECT_TRUE(sale->tableArr().empty());
  answer(shopsPage(3));
  EXPECT_EQ(sale->tableArr().all<model::Seller>().size(), 3u);
  // 3 merchants make 2 rows, and the last row's right tile is hidden.
  EXPECT_EQ(sale->tableView()->numberOfRowsInSection(0), 2);
  auto last = std::dynamic_pointer_cast<ShopTableViewCell>(
      sale->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(last);
  EXPECT_EQ(last->view1->nameLable->text(), "店2");
  EXPECT_TRUE(last->view2->isHidden());

  // A tile out of range, or over an item of the other kind, opens nothing.
  tile(0).setIndexRow(7);
  sale->selectItemBtnView(tile(0));
  sale->tableArr().push_back(std::make_shared<model::GoodsThumb>());
  tile(0).setIndexRow(3);
  sale->selectItemBtnView(tile(0));
  EXPECT_TRUE(opened->empty());
}

TEST_F(SaleTest, PagesTwentyAtATimeAndShowsTheMessageOfAnEmptyFirstPage) {
  recording();
  open();
  driver().advance(0.1);
  answer(goodsPage("a", 20));
  // A full page of 20 leaves the footer idle, so more can load.
  EXPECT_EQ(sale->refreshFooter()->state(), ui::RefreshState::Idle);
  driver().pullUpToLoadMore(*sale->tableView());
  ASSERT_EQ(recording().pending().size(), 1u);
  EXPECT_EQ(recording().requests().back().field("offset"), "20");
  EXPECT_EQ(recording().requests().back().field("typeid"), "824");
  answer(goodsPage("b", 5));
  EXPECT_EQ(sale->tableArr().size(), 25u);
  // A short page of 5 brings the list to 25 items in 13 rows, and the footer turns to no more
  // data.
  EXPECT_EQ(sale->tableView()->numberOfRowsInSection(0), 13);
  EXPECT_EQ(sale->refreshFooter()->state(), ui::RefreshState::NoMoreData);

  choose("限时抢购");
  // A status "n" reply with an info text and no products shows that text in the base class's
  // single row.
  answer({{"status", "n"}, {"info", "暂无商品"}, {"products", json::array()}});
  EXPECT_TRUE(driver().isTextVisible("暂无商品"));
  EXPECT_EQ(sale->tableView()->numberOfRowsInSection(0), 1);
}

}  // namespace
}  // namespace catalogue
