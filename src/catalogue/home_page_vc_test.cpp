/*
 * Tests the home tab against a recording transport. The cases cover what a first display sends,
 * how each reply fills its part, when the spinner stops, and which screen every tile, header bar
 * and carousel entry opens. They also cover failures: partial ones, a home that got no answer, and
 * reloads on return. answerHome installs one responder that answers each request by the part
 * partOf finds for it. Opened screens are noted through the screen registry, and cellAt scrolls a
 * row on screen before taking its cell.
 */
#include "catalogue/home_page_vc.h"

#include <gtest/gtest.h>

#include <set>

#include "api/api_object.h"
#include "catalogue/catalogue_test_support.h"
#include "catalogue/goods_item_view.h"
#include "catalogue/goods_miao_sha_table_view_cell.h"
#include "catalogue/register.h"
#include "kit/testing/screen_fixture.h"
#include "kit/web_screens.h"
#include "model/code_tables.h"
#include "ui/refresh.h"

namespace catalogue {
namespace {

using base::http::Answer;
using base::http::RecordingTransport;
using nlohmann::json;
using tab_testing::Opened;

// The part of the home tab a request feeds: "carousel", "ads", or its type id.
std::string partOf(const RecordingTransport::Recorded& r) {
  // The request is sorted by its address first. After that the typeid field, which the goods lists
  // send, or the bespeakid field, which the merchant lists send, names the part.
  if (r.url().find("home_carousel_figure") != std::string::npos) return "carousel";
  if (r.url().find("home_ad") != std::string::npos) return "ads";
  if (auto type = r.field("typeid")) return *type;
  return r.field("bespeakid").value_or("?");
}

class HomePageTest : public kit::testing::ScreenTest {
 protected:
  // Every screen the registry makes is noted in opened, so a test can check what a tap opened.
  void SetUp() override { opened = tab_testing::noteOpenedScreens(kit::ScreenRegistry::shared()); }

  std::shared_ptr<HomePageVC> open() {
    home = std::static_pointer_cast<HomePageVC>(makeHomePageVC());
    show(home);
    return home;
  }

  // Answers every request of the home tab at once: a few items for each part, a transport failure for
  // the parts named.
  void answerHome(std::set<std::string> failing = {}, int items = 3) {
    // Parts named in failing get a transport error, meaning no answer at all. The carousel gets
    // one entry of each kind the home knows, plus one of an empty kind, which should open a web
    // page.
    recording().setResponder([failing, items](const RecordingTransport::Recorded& r) -> std::optional<Answer> {
      std::string part = partOf(r);
      if (failing.count(part)) return Answer::transportError();
      if (part == "carousel") {
        return Answer::json({{"status", "y"},
                             {"info",
                              {{{"id", "12"}, {"imgs", "c1.png"}, {"find", "961"}, {"types", "商家"}},
                               {{"id", "13"}, {"imgs", "c2.png"}, {"find", "55"}, {"types", "商品"}},
                               {{"id", "14"}, {"imgs", "c3.png"}, {"theid", "7"}, {"types", "商家ID号"}},
                               {{"id", "15"}, {"imgs", "c4.png"}, {"types", ""}, {"note", "<p>活动</p>"}}}}});
      }
      if (part == "ads") {
        json ads = json::object();
        for (int i = 1; i <= 6; ++i) ads["ad_" + std::to_string(i)] = "ad" + std::to_string(i) + ".png";
        return Answer::json({{"status", "y"}, {"info", ads}});
      }
      json list = json::array();
      // Goods requests go to a products address and are answered under "products"; merchant
      // requests are answered under "shop".
      bool goods = r.url().find("products") != std::string::npos;
      for (int i = 0; i < items; ++i) {
        std::string id = part + "-" + std::to_string(i);
        // Sections 969 and 972 get cinema names, so the cinemas' own types can be checked against
        // the section types.
        std::string name = part == "969" && i == 0 ? "保利影院" : part == "969" && i == 1 ? "越界影院" : "名" + id;
        if (part == "972" && i == 0) name = "保利影院";
        list.push_back(goods ? tab_testing::goodsJSON(id, name) : tab_testing::sellerJSON(id, name));
      }
      return Answer::json({{"status", "y"}, {goods ? "products" : "shop", list}});
    });
  }

  // The row's cell, scrolled into view.
  template <class Cell>
  std::shared_ptr<Cell> cellAt(int section, int row) {
    auto& table = *home->tableView();
    // Scrolls first, so the row is on screen when its cell is asked for.
    table.scrollToRowAtIndexPath(ui::IndexPath::forRow(row, section), ui::TableViewScrollPosition::Middle, false);
    driver().settle();
    return std::dynamic_pointer_cast<Cell>(table.cellForRowAtIndexPath(ui::IndexPath::forRow(row, section)));
  }

  std::shared_ptr<HomePageVC> home;
  std::shared_ptr<std::vector<Opened>> opened;
};

TEST_F(HomePageTest, TheFirstDisplaySendsNineRequestsAndShowsEverySection) {
  sandbox();
  open();
  EXPECT_TRUE(sent().empty()) << "the first load waits 0.1 s";
  // Lets the 0.1 s delay of the first load pass.
  driver().advance(0.1);
  ASSERT_TRUE(waitForRequests());

  // Sent at once, in this order; each list asks for the first four items.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"carousel_figure/home_carousel_figure", ""}, {"advertising/home_ad", ""},
      {"products_app/products?", "824"},           {"products_app/products?", "835"},
      {"bespeaks/seller", "972"},                   {"bespeaks/seller", "961"},
      {"products_app/products?", "826"},           {"bespeaks/seller", "969"},
      {"products_app/products?", "829"}};
  ASSERT_EQ(sent().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& request = sent()[i];
    EXPECT_EQ(request.path, expected[i].first) << i;
    if (expected[i].second.empty()) continue;
    // Merchant requests carry the section's type as bespeakid, and goods requests carry it as
    // typeid.
    const char* key = request.path == "bespeaks/seller" ? "bespeakid" : "typeid";
    EXPECT_EQ(request.fields.value(key, ""), expected[i].second) << i;
    EXPECT_EQ(request.fields.value("offset", ""), "0");
    EXPECT_EQ(request.fields.value("limit", ""), "4");
    EXPECT_FALSE(request.fields.contains("sort"));
  }

  EXPECT_FALSE(home->tableIsReloading());
  EXPECT_FALSE(home->tableView()->refreshHeader()->isRefreshing());
  for (const auto* list : {&home->arr1, &home->arr2, &home->arr5, &home->arr7}) {
    EXPECT_FALSE(list->empty());
    EXPECT_LE(list->size(), 4u);
  }
  for (const auto* list : {&home->arr3, &home->arr4, &home->arr6}) EXPECT_FALSE(list->empty());
  ASSERT_TRUE(home->adItem);
  EXPECT_EQ(home->carousel()->numberOfItems(), int(home->adArr.size()));
  EXPECT_GT(home->carousel()->numberOfItems(), 0);

  auto& table = *home->tableView();
  EXPECT_EQ(table.numberOfSections(), 7);
  EXPECT_EQ(table.numberOfRowsInSection(0), rowsForTwoTiles(home->arr1.size()));
  // The carousel is half as high as the 375-point width.
  EXPECT_EQ(table.tableHeaderView()->frame(), (ui::Rect{0, 0, 375, 187.5})) << "the carousel heads the table";
  EXPECT_EQ(table.separatorStyle(), ui::TableViewCellSeparatorStyle::None);
  // Section titles and the pictures under the first six.
  const char* titles[] = {"", "精品推荐", "美食团购", "休闲娱乐", "土特产", "电影票", "购物"};
  for (int s = 0; s < 7; ++s) {
    EXPECT_DOUBLE_EQ(table.rectForHeaderInSection(s).height(), s == 0 ? 10 : 40) << s;
    // The footers are 375 × 0.2 = 75 under sections 0 to 5, and 1 point under the last.
    EXPECT_DOUBLE_EQ(table.rectForFooterInSection(s).height(), s == 6 ? 1 : 75) << s;
    if (s == 0) continue;
    table.scrollRectToVisible(table.rectForHeaderInSection(s), false);
    driver().settle();
    EXPECT_TRUE(driver().isTextVisible(titles[s])) << s;
    EXPECT_TRUE(driver().isTextVisible("更多商品 >")) << s;
  }
  // 185 + 80 for a flash-sale row, and 185 + 40 for the others.
  EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(ui::IndexPath::forRow(0, 0)).height(), 265);
  EXPECT_DOUBLE_EQ(table.rectForRowAtIndexPath(ui::IndexPath::forRow(0, 1)).height(), 225);

  // A goods tile shows its name, struck old price and new price.
  auto row = cellAt<GoodsTableViewCell>(1, 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->view1->nameLable->text(), home->arr2[0]->g_name);
  EXPECT_TRUE(row->view1->priceOldLable->attributedText());
}

TEST_F(HomePageTest, TheSpinnerStopsAtTheFirstListReplyAndLaterRepliesFillTheirSections) {
  recording();
  open();
  driver().advance(0.1);
  EXPECT_TRUE(home->tableView()->refreshHeader()->isRefreshing());
  EXPECT_TRUE(home->tableIsReloading());
  auto pending = recording().pending();
  ASSERT_EQ(pending.size(), 9u);
  // The pending requests are in sent order: 0 is the carousel, 1 the advertisements, and 2 to 8
  // sections 0 to 6.
  recording().answerJSON(pending[0], {{"status", "y"}, {"info", json::array()}});
  recording().answerJSON(pending[1], {{"status", "y"}, {"info", {{"ad_1", "a.png"}}}});
  driver().settle();
  EXPECT_TRUE(home->tableView()->refreshHeader()->isRefreshing()) << "the advertisements do not end the refresh";
  recording().answerJSON(pending[6], {{"status", "y"}, {"products", {tab_testing::goodsJSON("1", "土鸡蛋")}}});
  driver().settle();
  // Index 6 is section 4, the first list to answer, and it alone ends the refresh while five lists
  // still wait.
  EXPECT_FALSE(home->tableView()->refreshHeader()->isRefreshing());
  EXPECT_FALSE(home->tableIsReloading());
  EXPECT_EQ(home->arr5.size(), 1u);
  EXPECT_TRUE(home->arr1.empty());
  recording().answerJSON(pending[2], {{"status", "y"}, {"products", {tab_testing::goodsJSON("2", "秒杀货")}}});
  driver().settle();
  EXPECT_EQ(home->arr1.size(), 1u);
  EXPECT_EQ(home->tableView()->numberOfRowsInSection(0), 1);
}

// Ids read "part-index". The expected type comes from the section's tile type, except where a
// cinema's name gives its own type.
TEST_F(HomePageTest, EachTileOpensItsItemWithTheTypeOfItsSection) {
  answerHome();
  open();
  driver().advance(0.1);
  driver().settle();
  ASSERT_EQ(home->arr6.size(), 3u);

  struct Case {
    int section, item;
    Opened expected;
  } cases[] = {
      {0, 1, {"goods", "824-1", "824", {}}},    {1, 0, {"goods", "835-0", "630", {}}},
      {4, 2, {"goods", "826-2", "826", {}}},    {6, 1, {"goods", "829-1", "700", {}}},
      {2, 0, {"seller", "972-0", "956", {}}},   {2, 1, {"seller", "972-1", "972", {}}},
      {3, 1, {"seller", "961-1", "961", {}}},   {5, 0, {"seller", "969-0", "956", {}}},
      {5, 1, {"seller", "969-1", "957", {}}},   {5, 2, {"seller", "969-2", "969", {}}},
  };
  for (const auto& c : cases) {
    opened->clear();
    // Item i sits in row i / 2, on the left when i is even.
    kit::QUItemBtnView* tile = nullptr;
    if (c.section == 0) {
      auto cell = cellAt<GoodsMiaoShaTableViewCell>(0, c.item / 2);
      ASSERT_TRUE(cell);
      tile = c.item % 2 ? cell->view2.get() : cell->view1.get();
    } else {
      auto cell = cellAt<GoodsTableViewCell>(c.section, c.item / 2);
      ASSERT_TRUE(cell);
      tile = c.item % 2 ? cell->view2.get() : cell->view1.get();
    }
    ASSERT_TRUE(driver().tap(*tile)) << driver().lastFailure();
    ASSERT_EQ(opened->size(), 1u) << c.section << "/" << c.item;
    EXPECT_EQ(opened->front(), c.expected);
    EXPECT_TRUE(driver().topViewController()->hidesBottomBarWhenPushed());
    driver().tapBack();
    driver().advance(1);
  }

  // Three items: the second row's right tile is hidden, and a tile pointing past the list opens nothing.
  opened->clear();
  auto last = cellAt<GoodsTableViewCell>(1, 1);
  EXPECT_TRUE(last->view2->isHidden());
  EXPECT_FALSE(driver().tap(*last->view2));
  home->selectItemBtnView(*last->view2);
  EXPECT_TRUE(opened->empty());
}

TEST_F(HomePageTest, HeaderBarsOpenTheirCategoryLists) {
  answerHome();
  open();
  driver().advance(0.1);
  driver().settle();
  // One expected screen per header, for sections 1 to 6 in order.
  const Opened expected[] = {{"classSecond", {}, "630", "精品推荐"}, {"foodList", {}, {}, {}},
                             {"sellerList", {}, "961", {}},           {"tutecan", {}, {}, {}},
                             {"sellerList", {}, "969", {}},           {"classGoods", {}, "700", {}}};
  auto& table = *home->tableView();
  for (int s = 1; s < 7; ++s) {
    opened->clear();
    table.scrollRectToVisible(table.rectForHeaderInSection(s), false);
    driver().settle();
    auto header = table.headerViewForSection(s);
    ASSERT_TRUE(header) << s;
    EXPECT_EQ(header->tag(), 200 + s);
    ASSERT_TRUE(driver().tap(*header)) << driver().lastFailure();
    ASSERT_EQ(opened->size(), 1u) << s;
    EXPECT_EQ(opened->front(), expected[s - 1]);
    driver().tapBack();
    driver().advance(1);
  }
}

TEST_F(HomePageTest, CarouselEntriesOpenByTheirKind) {
  answerHome();
  open();
  driver().advance(0.1);
  driver().settle();
  auto& carousel = *home->carousel();
  ASSERT_EQ(carousel.numberOfItems(), 4);
  EXPECT_EQ(carousel.imageViewAtIndex(0)->imageURL(), APIObject_Additions::appImageurl(std::string("c1.png")));

  // The fourth entry, of empty kind, opens a web page instead of a registry screen.
  const Opened expected[] = {{"seller", "12", "961", {}}, {"goods", "55", "700", {}}, {"food", "7", {}, {}}};
  for (int i = 0; i < 4; ++i) {
    opened->clear();
    EXPECT_EQ(carousel.currentIndex(), i) << "one slide every 5 s";
    ASSERT_TRUE(driver().tap(carousel));
    if (i < 3) {
      ASSERT_EQ(opened->size(), 1u) << i;
      EXPECT_EQ(opened->front(), expected[i]);
    } else {
      auto* web = dynamic_cast<kit::WebVC*>(driver().topViewController());
      ASSERT_TRUE(web) << driver().topClassName();
      EXPECT_EQ(web->noteStr(), "<p>活动</p>");
    }
    EXPECT_TRUE(driver().topViewController()->hidesBottomBarWhenPushed());
    driver().tapBack();
    driver().advance(1);
    // Back on the home tab; the interval starts again there.
    driver().advance(carousel.currentIndex() == i ? 5 : 0);
  }
  opened->clear();
  // Indices outside the four entries open nothing.
  home->carouselDidSelectItem(carousel, 4);
  home->carouselDidSelectItem(carousel, -1);
  EXPECT_TRUE(opened->empty());
}

TEST_F(HomePageTest, AFailedPartLeavesTheOthersShown) {
  // Other sections answered, so the home shows no failure message. Section 1 is simply empty, and
  // without the advertisements every footer is 1 point high.
  answerHome({"835", "ads", "carousel"});
  open();
  driver().advance(0.1);
  driver().settle();
  EXPECT_TRUE(home->arr2.empty());
  EXPECT_FALSE(home->arr1.empty());
  EXPECT_FALSE(home->arr7.empty());
  EXPECT_EQ(home->carousel()->numberOfItems(), 0);
  auto& table = *home->tableView();
  EXPECT_EQ(table.numberOfRowsInSection(1), 0);
  EXPECT_DOUBLE_EQ(table.rectForHeaderInSection(1).height(), 40) << "the header bar stays";
  for (int s = 0; s < 7; ++s) EXPECT_DOUBLE_EQ(table.rectForFooterInSection(s).height(), 1) << s;

  // A later failure empties a section the earlier refresh had filled.
  answerHome({"826"});
  // On the second pull, the advertisements answer, so the footers are back to 75, and section 1
  // fills again.
  driver().pullToRefresh(table);
  driver().settle();
  EXPECT_TRUE(home->arr5.empty());
  EXPECT_FALSE(home->arr2.empty());
  EXPECT_DOUBLE_EQ(table.rectForFooterInSection(0).height(), 75);
}

// A home whose every load got no answer says so where the flash sale stands, as the lists say it; a
// home of empty answers, or one whose carousel answered, is no failure. A pull asks again.
TEST_F(HomePageTest, AHomeWhoseLoadsGotNoAnswerSaysSoUntilAPullFillsIt) {
  // The request types of the seven sections. The advertisements never count towards the message,
  // so the second case still shows it; an answered carousel alone is enough to hide it.
  const std::set<std::string> sections = {"824", "835", "972", "961", "826", "969", "829"};
  auto with = [](std::set<std::string> parts, std::set<std::string> more) {
    parts.insert(more.begin(), more.end());
    return parts;
  };
  struct Case {
    const char* name;
    std::set<std::string> failing;
    bool said;
  } cases[] = {
      {"every load", with(sections, {"carousel", "ads"}), true},
      {"the carousel and every section", with(sections, {"carousel"}), true},
      {"every section, the carousel answered", sections, false},
  };
  answerHome();
  open();
  driver().advance(0.1);
  auto& table = *home->tableView();
  for (const Case& c : cases) {
    answerHome(c.failing);
    driver().pullToRefresh(table);
    driver().settle();
    EXPECT_EQ(driver().isTextVisible(api::kNetworkFailureText), c.said) << c.name;
    EXPECT_TRUE(home->arr1.empty() && home->arr7.empty()) << c.name;
  }

  // Answers without items ("暂无商品") are an empty home, not a failure.
  recording().setResponder([](const RecordingTransport::Recorded&) -> std::optional<Answer> {
    return Answer::json({{"status", "n"}, {"info", "暂无商品"}});
  });
  driver().pullToRefresh(table);
  driver().settle();
  EXPECT_FALSE(driver().isTextVisible(api::kNetworkFailureText));
  EXPECT_FALSE(driver().isTextVisible("暂无商品"));

  answerHome(with(sections, {"carousel", "ads"}));
  driver().pullToRefresh(table);
  driver().settle();
  ASSERT_TRUE(driver().isTextVisible(api::kNetworkFailureText));
  // While the failure shows, section 0 holds just the base's message row.
  EXPECT_EQ(table.numberOfRowsInSection(0), 1) << "one message row";
  answerHome();
  driver().pullToRefresh(table);
  driver().settle();
  EXPECT_FALSE(driver().isTextVisible(api::kNetworkFailureText));
  EXPECT_EQ(table.numberOfRowsInSection(0), 2) << "three flash-sale goods";
  EXPECT_EQ(home->carousel()->numberOfItems(), 4);
}

TEST_F(HomePageTest, AnEmptyFlashSaleLoadsAgainOnEveryReturn) {
  // Only the flash sale fails, which leaves arr1 empty, so each return sends all nine requests
  // again. Once it is filled, returns send nothing.
  answerHome({"824"});
  open();
  driver().advance(0.1);
  driver().settle();
  size_t requests = recording().count();
  EXPECT_EQ(requests, 9u);
  push(ui::make<kit::StandInVC>("别处"));
  driver().tapBack();
  driver().advance(0.1);
  EXPECT_EQ(recording().count(), 18u);

  answerHome();
  push(ui::make<kit::StandInVC>("别处"));
  driver().tapBack();
  driver().advance(0.1);
  EXPECT_EQ(recording().count(), 27u);
  push(ui::make<kit::StandInVC>("别处"));
  driver().tapBack();
  driver().advance(0.1);
  EXPECT_EQ(recording().count(), 27u) << "a filled flash sale stays as it is";
}

}  // namespace
}  // namespace catalogue
