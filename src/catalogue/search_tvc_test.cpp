/*
 * Tests SearchTVC against the sandbox server and against a recording transport whose requests wait
 * to be answered or failed by hand. One test walks from a hot word through the counts to paged
 * goods results and back to the hot words. Another checks that every hot word finds something at
 * the server, a third that a count reply for an earlier term or a failed request leaves the counts
 * hidden, and the last how shop rows fill their lines and which screen each opens. The fixture's
 * `open`, `settleRequests` and `opened` are shared by all the screen tests.
 */
#include "catalogue/search_tvc.h"

#include <gtest/gtest.h>

#include "catalogue/opened_screens_testing.h"
#include "kit/testing/screen_fixture.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "sandbox/test_support.h"

namespace catalogue {
namespace {

using nlohmann::json;

class SearchTest : public kit::testing::ScreenTest {
 protected:
  // Builds a fresh SearchTVC and shows it on a themed stack with no screens beneath it, so it is
  // the root.
  std::shared_ptr<SearchTVC> open() {
    auto screen = ui::make<SearchTVC>();
    showThemedStack({}, screen);
    return screen;
  }
  // Three rounds of advancing 0.2 s, waiting for outstanding requests and settling, so that a
  // reply which leads to a further request (a count, then a page) is also answered. A failed wait
  // ends only this helper, marking the test failed.
  void settleRequests() {
    for (int i = 0; i < 3; ++i) {
      driver().advance(0.2);
      ASSERT_TRUE(waitForRequests());
      driver().settle();
    }
  }
  // Records the screens the search pushes; last() gives the most recent with its screen name, type
  // and shop.
  opened_testing::OpenedScreens opened;
};

TEST_F(SearchTest, AHotWordShowsTheCountsAndACountOpensItsPagedResults) {
  sandbox();
  auto screen = open();
  settleRequests();
  EXPECT_TRUE(sent().empty()) << "the hot words ask for nothing";
  EXPECT_TRUE(driver().isTextVisible("九宫老火锅"));
  EXPECT_TRUE(driver().tapText("串串"));
  settleRequests();
  auto counts = sent("select/select_count");
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0].fields.value("name", ""), "串串");
  // The hot word is searched without being written into the bar.
  EXPECT_EQ(screen->searchBar()->text(), "");
  EXPECT_TRUE(driver().isTextVisible("串串(商品)")) << "titled with the word counted";
  EXPECT_TRUE(driver().isTextVisible("串串(店铺)"));

  // A term typed in the bar.
  ASSERT_TRUE(driver().typeText(*screen->searchBar(), "克"));
  ASSERT_TRUE(driver().pressReturn());
  settleRequests();
  // More than 20 goods, so the goods results need a second page; a page is 20 rows, as the checks
  // below show.
  ASSERT_GT(screen->productNum(), 20);
  EXPECT_TRUE(driver().isTextVisible("约" + std::to_string(screen->productNum()) + "件"));
  EXPECT_FALSE(driver().isTextVisible("串串(商品)"));
  // Tapping the goods count opens the paged list of that term, sent with type "product".
  EXPECT_TRUE(driver().tapText("克(商品)"));
  settleRequests();
  auto pages = sent("select/select_list");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].fields.value("type", ""), "product");
  EXPECT_EQ(pages[0].fields.value("name", ""), "克");
  EXPECT_EQ(screen->tableArr().size(), 20u);
  // Pulling up asks for the next page, its offset being the 20 rows already held.
  driver().pullUpToLoadMore(*screen->tableView());
  settleRequests();
  EXPECT_EQ(sent("select/select_list").back().fields.value("offset", ""), "20");
  // A goods row of the search opens goods detail under type "700".
  screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, 0});
  EXPECT_EQ(opened.last().screen, "goods");
  EXPECT_EQ(opened.last().type, "700");

  navigation()->popToRootViewControllerAnimated(false);
  driver().settle();
  // Touching the bar brings the hot words back.
  ASSERT_TRUE(driver().tap(*screen->searchBar()->searchField())) << driver().lastFailure();
  EXPECT_TRUE(screen->tableView()->isHidden());
  EXPECT_TRUE(screen->countTableView()->isHidden());
  // Returning an empty term shows "没有搜索内容" and sends no count, so the count requests stay at the
  // two sent above.
  ASSERT_TRUE(driver().clearText());
  ASSERT_TRUE(driver().pressReturn());
  EXPECT_EQ(driver().hudStatus(), "没有搜索内容");
  EXPECT_EQ(sent("select/select_count").size(), 2u);
}

// Needs no screen: each hot word's count reply must have status "y" and at least one goods or one
// shop.
TEST_F(SearchTest, EveryHotWordFindsGoodsOrShopsInTheDistrict) {
  for (const auto& word : SearchTVC::hotWords()) {
    SCOPED_TRACE(word);
    auto counts = sandbox().post("/app/select/select_count", {{"name", word}}).json;
    ASSERT_EQ(counts.value("status", ""), "y");
    EXPECT_TRUE(counts["product_num"] != 0 || counts["shop_num"] != 0) << counts.dump();
  }
}

TEST_F(SearchTest, ACountReplyForAnEarlierTermOrAFailureChangesNothing) {
  auto& transport = recording();
  auto screen = open();
  screen->searchName("果冻");
  screen->searchName("香皂");
  ASSERT_EQ(transport.count(), 2u);
  // The reply to "果冻", which "香皂" has superseded, is dropped: the counts stay hidden and the
  // loading HUD stays up.
  transport.answerJSON(transport.requests()[0].id, {{"status", "y"}, {"product_num", 7}, {"shop_num", 1}});
  driver().settle();
  EXPECT_TRUE(screen->countTableView()->isHidden());
  EXPECT_EQ(driver().hudStatus(), "加载中...");
  // A failure of the current request shows the network failure text and still shows no counts.
  transport.fail(transport.requests()[1].id);
  driver().settle();
  EXPECT_TRUE(screen->countTableView()->isHidden());
  EXPECT_EQ(driver().hudStatus(), api::kNetworkFailureText);
  // A new search of the same term, once answered, shows the counts, a zero count included.
  screen->searchName("香皂");
  transport.answerJSON(transport.last().id, {{"status", "y"}, {"product_num", 0}, {"shop_num", 3}});
  driver().settle();
  EXPECT_FALSE(screen->countTableView()->isHidden());
  EXPECT_TRUE(driver().isTextVisible("约0件"));
  EXPECT_TRUE(driver().isTextVisible("约3件"));
}

TEST_F(SearchTest, ShopRowsShowAddressDiscountOrPricesAndOpenByTheirType) {
  auto& transport = recording();
  auto screen = open();
  screen->searchName("店");
  transport.answerJSON(transport.last().id, {{"status", "y"}, {"product_num", 0}, {"shop_num", 4}});
  driver().settle();
  EXPECT_TRUE(driver().tapText("店(店铺)"));
  ASSERT_EQ(transport.last().field("type"), "shop");
  json shops = json::array({
      {{"id", "1"}, {"name", "有地址"}, {"address", "禾丰路1号"}, {"discount", "九折"}, {"mobile", "0571-1"}, {"bespeakid", "960"}},
      {{"id", "2"}, {"name", "有折扣"}, {"discount", "九折"}, {"mobile", "<thumb>x</thumb> & <b>"}, {"bespeakid", ""}},
      {{"id", "3"}, {"name", "两个价"}, {"oldprice", 12.5}, {"newprice", 9}, {"mobile", ""}, {"bespeakid", "972"},
       {"bimgs_url", "p.png"}},
  });
  transport.answerJSON(transport.last().id, {{"status", "y"}, {"select", shops}});
  driver().settle();
  // Three shop rows. The first has both an address and a discount, and its old-price line shows
  // the address. The second has only a discount, and the third has an old and a new price.
  ASSERT_EQ(screen->tableArr().size(), 3u);
  auto row = [&](int r) {
    return std::dynamic_pointer_cast<SearchShopCell>(screen->tableViewCellForRowAtIndexPath(*screen->tableView(), {0, r}));
  };
  EXPECT_EQ(row(0)->priceOldLable->text(), "禾丰路1号");
  EXPECT_FALSE(row(0)->priceOldLable->attributedText());
  EXPECT_EQ(row(0)->priceNewLable->text(), "");
  EXPECT_EQ(row(1)->priceOldLable->text(), "九折");
  EXPECT_EQ(row(2)->priceOldLable->text(), "￥12.50元");
  // The old price is struck through: the first span's strikethrough style is 1.
  EXPECT_EQ(row(2)->priceOldLable->attributedText()->spans().at(0).attributes.strikethroughStyle, 1);
  EXPECT_EQ(row(2)->priceNewLable->text(), "￥9.00元");
  // The telephone line: the icon, then the number as plain text, whatever the server put in it.
  EXPECT_EQ(row(1)->telLable->plainText(), " <thumb>x</thumb> & <b>");
  EXPECT_EQ(row(1)->telLable->runViews().size(), 2u);
  EXPECT_TRUE(driver().isTextVisible(" <thumb>x</thumb> & <b>"));
  // An empty mobile shows " 暂无" after the icon.
  EXPECT_EQ(row(2)->telLable->plainText(), " 暂无");

  struct Case {
    int row;
    const char* screen;
    std::optional<std::string> type;
  };
  // The bespeakid picks the screen: "960" opens the seller under "960", an empty one the seller
  // under "961", and "972" opens food with no type.
  for (const auto& c : std::vector<Case>{{0, "seller", "960"}, {1, "seller", "961"}, {2, "food", std::nullopt}}) {
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView(), {0, c.row});
    EXPECT_EQ(opened.last().screen, c.screen) << c.row;
    EXPECT_EQ(opened.last().type, c.type) << c.row;
    navigation()->popToRootViewControllerAnimated(false);
  }
  // The last one opened, the third row's, carries the shop built from its row: bimgs_url becomes
  // the picture and the empty mobile an empty telephone.
  auto shop = opened.last().shop;
  ASSERT_TRUE(shop);
  EXPECT_EQ(shop->shop_id, "3");
  EXPECT_EQ(shop->name, "两个价");
  EXPECT_EQ(shop->picture, "p.png");
  EXPECT_EQ(shop->telphone, "");
}

}  // namespace
}  // namespace catalogue
