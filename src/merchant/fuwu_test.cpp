/*
 * Exercises the service screens end to end against recorded network answers. It covers the
 * category grid's tile layout and navigation, and the service list's paging requests, sort
 * segments and two-per-row cells. It also covers the detail screen's content, note sizing and
 * booking after login. offers builds the JSON reply the list request gets, and top waits a second
 * for a push to finish before fetching the top screen.
 */
#include <gtest/gtest.h>

#include "merchant/fuwu_detail_vc.h"
#include "catalogue/goods_item_view.h"
#include "merchant/fuwu_tvc.h"
#include "merchant/fuwu_vc.h"
#include "merchant/merchant_test_fixture.h"
#include "merchant/seller_detail_vc.h"
#include "merchant/seller_yuding_vc.h"
#include "ui/refresh.h"

namespace merchant {
namespace {

using nlohmann::json;

json offers(int count) {
  json list = json::array();
  for (int i = 0; i < count; ++i)
    list.push_back({{"id", std::to_string(100 + i)}, {"name", "服务" + std::to_string(i)}, {"price", "35"},
                    {"oldprice", 50}, {"imgs", "f.png"}, {"note", "<p>上门服务</p>"}});
  // Each offer has id 100 plus its index, its price as the text "35" and oldprice as the number
  // 50; the reply carries status "y" with the offers under "bespeaks".
  return {{"status", "y"}, {"info", "ok"}, {"bespeaks", list}};
}

class ServicesTest : public testing::RecordedScreenTest {
 protected:
  template <class T>
  std::shared_ptr<T> top() {
    driver.advance(1);
    // A top screen of another type gives a null pointer, which the ASSERT_TRUE after each call
    // catches.
    return std::dynamic_pointer_cast<T>(ui::shared(driver.topViewController()));
  }
};

TEST_F(ServicesTest, TheGridShowsFiveTilesInTwoRowsAndOpensAServiceList) {
  auto grid = ui::make<FuwuVC>();
  show(grid);
  EXPECT_EQ(grid->title(), "预约服务");
  std::vector<ui::Rect> frames;
  for (int i = 0; i < 5; ++i) frames.push_back(grid->view()->viewWithTag(110 + i)->frame());
  // Three tiles across with four 5-point gaps: on a 320-point view each tile is 100 wide and 120
  // high, and the fourth tile starts the second row at y 130.
  double width = (grid->view()->bounds().width() - 20) / 3;
  EXPECT_NEAR(frames[0].width(), width, 0.5);
  EXPECT_NEAR(frames[0].height(), width * 1.2, 0.5);
  EXPECT_DOUBLE_EQ(frames[0].origin.x, 5);
  EXPECT_DOUBLE_EQ(frames[0].origin.y, 5);
  EXPECT_DOUBLE_EQ(frames[2].origin.y, frames[0].origin.y);
  EXPECT_NEAR(frames[2].maxX(), grid->view()->bounds().width() - 5, 0.5);
  EXPECT_NEAR(frames[3].origin.y, frames[0].maxY() + 5, 0.5);
  EXPECT_DOUBLE_EQ(frames[3].origin.x, 5);
  EXPECT_DOUBLE_EQ(frames[4].origin.y, frames[3].origin.y);

  ASSERT_TRUE(driver.tapText("桶装水")) << driver.lastFailure();
  auto list = top<FuwuTVC>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "桶装水");
  EXPECT_EQ(list->bespeakidType(), "966");
  EXPECT_TRUE(list->hidesBottomBarWhenPushed());
}

TEST_F(ServicesTest, TheListPagesTwoTilesARowSortsByItsSegmentsAndOpensATilesOffer) {
  auto list = kit::QUTVC::initWithStyle<FuwuTVC>(ui::TableViewStyle::Plain);
  list->setTitle("美甲");
  list->setBespeakidType("962");
  show(list);
  driver.advance(0.1);
  auto* first = pending("bespeaks/newset_meal");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->field("bespeakid"), "962");
  EXPECT_EQ(first->field("offset"), "0");
  EXPECT_FALSE(first->field("sort"));
  answer("bespeaks/newset_meal", offers(20));
  EXPECT_EQ(list->refreshFooter()->state(), ui::RefreshState::Idle);

  struct Choice {
    std::string segment;
    std::optional<std::string> sort;
  };
  const std::vector<Choice> choices = {
      {"价格", "minmoney"}, {"新品", "newest"}, {"价格", "maxmoney"}, {"全部", std::nullopt}, {"价格", "minmoney"}};
  for (const auto& choice : choices) {
    ASSERT_TRUE(driver.tapText(choice.segment)) << driver.lastFailure();
    auto* request = pending("bespeaks/newset_meal");
    ASSERT_TRUE(request) << choice.segment;
    EXPECT_EQ(request->field("sort"), choice.sort) << choice.segment;
    // Every sort change restarts paging from offset 0.
    EXPECT_EQ(request->field("offset"), "0");
    answer("bespeaks/newset_meal", offers(3));
  }

  auto& table = *list->tableView();
  // The last answer held three offers, and at two per row that makes two rows.
  EXPECT_EQ(table.numberOfRowsInSection(0), 2);
  auto row = std::dynamic_pointer_cast<catalogue::GoodsTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->view1->isHidden());
  // The third offer fills only the left tile of the second row.
  EXPECT_TRUE(row->view2->isHidden());
  EXPECT_EQ(row->view1->priceNewLable->text(), "￥35");
  EXPECT_TRUE(row->view1->priceOldLable->isHidden());
  // Row height is the tile width, (view width minus three 5-point gaps) halved, plus 5 above, the
  // square picture and two 20-point lines: on 335 points, 160 + 45 = 205.
  EXPECT_DOUBLE_EQ(row->frame().height(), (list->view()->bounds().width() - 15) / 2 + 45);

  auto top = std::dynamic_pointer_cast<catalogue::GoodsTableViewCell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(driver.tap(*top->view2)) << driver.lastFailure();
  auto detail = this->top<FuwuDetailVC>();
  ASSERT_TRUE(detail);
  // The right tile of the first row holds the second offer.
  EXPECT_EQ(detail->seller(), list->tableArr().at<model::Seller>(1));
  EXPECT_EQ(detail->bespeakid(), "962");
}

TEST_F(ServicesTest, TheDetailShowsTheOfferAndBooksItAfterTheLoginGate) {
  auto offer = std::make_shared<model::Seller>();
  offer->iD = "100";
  offer->price = "35";
  // The test expects oldprice 5000 to show as "￥50.00", while the text price "35" shows as "￥35".
  offer->oldprice = 5000;
  offer->note = "<p>上门服务</p>";
  auto detail = ui::make<FuwuDetailVC>();
  detail->setSeller(offer);
  detail->setBespeakid("963");
  show(detail);
  driver.advance(0.5);
  EXPECT_EQ(detail->title(), "服务详情");
  // No name was set, so the placeholder appears.
  EXPECT_TRUE(driver.isTextVisible("暂无商家名称"));
  EXPECT_TRUE(driver.isTextVisible("￥35"));
  EXPECT_TRUE(driver.isTextVisible("￥50.00"));
  auto& web = *detail->noteView();
  EXPECT_EQ(web.html(), "<p>上门服务</p>");
  double expected = pageHeightOnScreen(web.stringByEvaluatingJavaScriptFromString("document.body.scrollHeight"),
                                       web.stringByEvaluatingJavaScriptFromString("document.body.scrollWidth"),
                                       detail->view()->bounds().width());
  // The web view's height is the measured page height plus the 20-point margin, rounded to whole
  // pixels.
  EXPECT_DOUBLE_EQ(web.frame().height(), ui::roundToPixel(expected + 20));
  // Opening the detail makes no network request, because everything it shows comes from the offer.
  EXPECT_EQ(transport->count(), 0u);

  // Signed out: the login screen, not the form; signed in, the form.
  auto form = std::dynamic_pointer_cast<SellerYudingVC>(ui::shared(bookPastTheLoginGate()));
  ASSERT_TRUE(form);
  EXPECT_EQ(form->seller(), offer);
  EXPECT_EQ(form->bespeakid(), "963");
  // Booked from a service, the form has no set-menu choice but does ask for an address.
  EXPECT_FALSE(form->sellerCombo());
  EXPECT_TRUE(driver.isTextVisible("预订地址:"));
}

}  // namespace
}  // namespace merchant
