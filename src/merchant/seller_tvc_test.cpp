/*
 * Drives SellerTVC through a recorded-screen fixture. Requests to "bespeaks/seller" stay pending
 * until the test reads their fields and answers them with JSON, mostly built by sellers(). The
 * tests cover paging and the footer's state, the content of each row, price text, the cinema type
 * remap, message rows for refused or empty pages, and how long a list popped mid-request stays
 * alive.
 */
#include "merchant/seller_tvc.h"

#include <gtest/gtest.h>

#include "merchant/merchant_test_fixture.h"
#include "merchant/seller_detail_vc.h"
#include "merchant/seller_table_view_cell.h"
#include "ui/refresh.h"

namespace merchant {
namespace {

using nlohmann::json;

// Builds a success reply of count merchants with ids from first upward. Names come from names by
// position, else "商家" plus the id. Row 0 has an empty mobile, row 1 a number with an extension and
// later rows a plain number, so the first two rows cover both telephone cases.
json sellers(int first, int count, const std::vector<std::string>& names = {}) {
  json shop = json::array();
  for (int i = 0; i < count; ++i) {
    std::string name = size_t(i) < names.size() ? names[size_t(i)] : "商家" + std::to_string(first + i);
    shop.push_back({{"id", std::to_string(first + i)}, {"name", name}, {"oldprice", 88}, {"newprice", 66.5},
                    {"mobile", i == 0 ? "" : i == 1 ? "0571-82503334转8001" : "0571-1234"}, {"bimgs_url", "s.png"}});
  }
  return {{"status", "y"}, {"info", "ok"}, {"shop", shop}};
}

class SellerListTest : public testing::RecordedScreenTest {
 protected:
  // The clock is advanced so viewDidLoad and the first request have run before the test reads
  // pending().
  std::shared_ptr<SellerTVC> openList(const std::string& type) {
    auto list = ui::make<SellerTVC>();
    list->setBespeakidType(type);
    show(list);
    driver.advance(0.1);
    return list;
  }
};

TEST_F(SellerListTest, PagesItsMerchantsShowsTheirRowsAndOpensDetail) {
  auto list = openList("960");
  EXPECT_EQ(list->title(), "酒店");
  auto* first = pending("bespeaks/seller");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->field("bespeakid"), "960");
  // The first page asks from offset 0 with a limit of 20.
  EXPECT_EQ(first->field("offset"), "0");
  EXPECT_EQ(first->field("limit"), "20");
  // The hotel list's first merchant carries a cinema's name, which the detail check at the end
  // relies on.
  answer("bespeaks/seller", sellers(1, 20, {"保利影院"}));
  EXPECT_EQ(list->tableArr().size(), 20u);
  // A full page of 20 leaves the footer Idle so more can load, while the short page of 2 below
  // sets NoMoreData.
  EXPECT_EQ(list->refreshFooter()->state(), ui::RefreshState::Idle);

  auto& table = *list->tableView();
  auto cell = std::dynamic_pointer_cast<SellerTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(cell);
  // The 90-point height comes from tableViewHeightForRowAtIndexPath because tableArr is no longer
  // empty.
  EXPECT_DOUBLE_EQ(cell->frame().height(), 90);
  EXPECT_EQ(cell->priceOldLable()->text(), "￥88.00");
  EXPECT_EQ(cell->priceOldLable()->attributedText()->attributesAt(0).strikethroughStyle, 1);
  EXPECT_EQ(cell->priceNewLable()->text(), "￥66.50");
  // Row 0's empty mobile reads as the no-number text after the icon's space.
  EXPECT_EQ(cell->telLable()->plainText(), " 暂无号码");
  auto second = std::dynamic_pointer_cast<SellerTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->telLable()->plainText(), " 0571-82503334转8001") << "an extension is no reason to hide the number";
  // The thumbnail's width-equals-height constraint keeps it square.
  EXPECT_DOUBLE_EQ(cell->thumbView()->frame().width(), cell->thumbView()->frame().height());

  driver.pullUpToLoadMore(table);
  auto* nextPage = pending("bespeaks/seller");
  ASSERT_TRUE(nextPage);
  // The next offset equals the 20 rows already held.
  EXPECT_EQ(nextPage->field("offset"), "20");
  answer("bespeaks/seller", sellers(21, 2));
  EXPECT_EQ(list->tableArr().size(), 22u);
  EXPECT_EQ(list->refreshFooter()->state(), ui::RefreshState::NoMoreData);

  // A hotel named like a cinema keeps the hotel type.
  ASSERT_TRUE(driver.tapRow(table, ui::IndexPath::forRow(0, 0))) << driver.lastFailure();
  driver.advance(1);
  auto detail = std::dynamic_pointer_cast<SellerDetailVC>(ui::shared(driver.topViewController()));
  ASSERT_TRUE(detail);
  // The detail screen receives the very Seller object the list holds.
  EXPECT_EQ(detail->seller(), list->tableArr().at<model::Seller>(0));
  EXPECT_EQ(detail->bespeakid(), "960");
  // The detail screen asks for set meals under the same type it was given.
  EXPECT_EQ(pending("bespeaks/set_meal")->field("bespeakid"), "960");
}

// A merchant's prices show only as amounts, zero without a sign.
TEST_F(SellerListTest, PricesShowOnlyAsAmounts) {
  // -0.0 and the string "-0" show as plain zero, while -3 and 1e300 give empty text on both price
  // labels.
  const std::pair<json, const char*> cases[] = {
      {66.5, "￥66.50"}, {0, "￥0.00"}, {-0.0, "￥0.00"}, {"-0", "￥0.00"}, {-3, ""}, {1e300, ""},
  };
  auto list = openList("960");
  json shop = json::array();
  for (size_t i = 0; i < std::size(cases); ++i)
    shop.push_back({{"id", std::to_string(i)}, {"name", "商家"}, {"oldprice", cases[i].first}, {"newprice", cases[i].first}});
  answer("bespeaks/seller", {{"status", "y"}, {"info", "ok"}, {"shop", shop}});
  ASSERT_EQ(list->tableArr().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].first.dump());
    auto cell = std::dynamic_pointer_cast<SellerTableViewCell>(
        list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(int(i), 0)));
    ASSERT_TRUE(cell);
    // value_or("") lets a label whose text was never set compare as empty.
    EXPECT_EQ(cell->priceNewLable()->text().value_or(""), cases[i].second);
    EXPECT_EQ(cell->priceOldLable()->text().value_or(""), cases[i].second);
  }
}

TEST_F(SellerListTest, TheCinemaListOpensEachCinemaUnderItsOwnType) {
  auto list = openList("969");
  EXPECT_EQ(list->title(), "电影票");
  answer("bespeaks/seller", sellers(1, 3, {"保利影院", "越界影院", "星光影城"}));
  const std::vector<std::string> types = {"956", "957", "969"};
  for (int row = 0; row < 3; ++row) {
    // Each tap is followed by a back tap, so every row is tapped from the list itself.
    ASSERT_TRUE(driver.tapRow(*list->tableView(), ui::IndexPath::forRow(row, 0)));
    driver.advance(1);
    auto detail = std::dynamic_pointer_cast<SellerDetailVC>(ui::shared(driver.topViewController()));
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->bespeakid(), types[size_t(row)]);
    ASSERT_TRUE(driver.tapBack());
    driver.advance(1);
  }
}

TEST_F(SellerListTest, ARefusedOrEmptyFirstPageShowsOneMessageRowThatOpensNothing) {
  auto list = openList("968");
  EXPECT_EQ(list->title(), "儿童娱乐");
  // A refused page with an info text shows that text in one message row.
  answer("bespeaks/seller", {{"status", "n"}, {"info", "暂无商家"}});
  EXPECT_TRUE(driver.isTextVisible("暂无商家"));
  // The message row holds no Seller, so the tap leaves the list on top.
  ASSERT_TRUE(driver.tapRow(*list->tableView(), ui::IndexPath::forRow(0, 0)));
  driver.advance(1);
  EXPECT_EQ(driver.topViewController(), list.get());

  driver.pullToRefresh(*list->tableView());
  // A successful reply with no merchants shows a different message.
  answer("bespeaks/seller", {{"status", "y"}, {"shop", json::array()}});
  EXPECT_TRUE(driver.isTextVisible("暂无数据"));
}

TEST_F(SellerListTest, APoppedListGoesWhenItsPageArrives) {
  // A weak pointer watches the screen's lifetime without holding it.
  std::weak_ptr<SellerTVC> gone;
  {
    auto root = ui::make<ui::ViewController>();
    auto nav = show(root);
    auto list = ui::make<SellerTVC>();
    list->setBespeakidType("961");
    nav->pushViewController(list, false);
    driver.advance(0.1);
    ASSERT_TRUE(pending("bespeaks/seller"));
    gone = list;
    // Popping drops the navigation stack's reference, and leaving the scope drops the local one.
    nav->popViewControllerAnimated(false);
  }
  driver.settle();
  // The pending request's callback still holds the screen.
  EXPECT_FALSE(gone.expired());
  answer("bespeaks/seller", sellers(1, 3));
  // Answering runs and releases the callback, and with it the last reference to the screen.
  EXPECT_TRUE(gone.expired());
}

}  // namespace
}  // namespace merchant
