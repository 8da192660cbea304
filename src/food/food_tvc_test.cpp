/*
 * Drives FoodTVC on the sandbox server through the food screen fixture and checks the requests it
 * logs. The helpers open a list and wait for its first load, and pick menu entries by tapping as a
 * member would. The tests cover categories taken from the store and then from the reply, and
 * filters that reload only on a change. They also cover the group-buy tab and its phone text,
 * opening a shop, keyword mode, failed and malformed replies, and that a popped list is freed.
 */
#include "food/food_tvc.h"

#include "food/food_detail_tvc.h"
#include "food/food_search_info_tvc.h"
#include "food/food_test_fixture.h"
#include "kit/screens.h"
#include "merchant/seller_table_view_cell.h"
#include "model/store.h"

#include "api/api_object.h"

namespace food::testing {
namespace {

class FoodTVCTest : public FoodScreenTest {
 protected:
  // The keyword has to be set before the stack shows the list, because loadView and viewDidLoad
  // read it.
  std::shared_ptr<FoodTVC> open(std::optional<std::string> keyword = std::nullopt) {
    auto list = kit::QUTVC::initWithStyle<FoodTVC>(ui::TableViewStyle::Plain);
    list->setIsWillSearchFoodStr(keyword);
    nav = showThemedStack({}, list);
    driver().advance(0.2);
    EXPECT_TRUE(waitLoaded(*list));
    return list;
  }
  bool waitLoaded(FoodTVC& list) {
    // A load counts as finished when no reload is running and there are either rows or an error
    // message, so failures end the wait too.
    return waitFor([&] { return !list.tableIsReloading() && (!list.tableArr().empty() || list.errMsg()); });
  }
  // Picks an entry of the drop-down menu as the member does: open the column, tap the entry.
  void pick(FoodTVC& list, int column, int row) {
    list.menuView()->tapColumn(column);
    driver().settle();
    // Fails the test if tapping the column opened no list.
    ASSERT_TRUE(list.menuView()->listView());
    ASSERT_TRUE(driver().tapRow(*list.menuView()->listView(), {0, row})) << driver().lastFailure();
  }
  // Counted from the sandbox's request log. Comparing counts before and after a pick shows whether
  // the pick sent a request.
  size_t shopRequests() { return loggedRequests("getShops").size(); }
  nlohmann::json lastShopRequest() { return loggedRequests("getShops").back(); }

  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(FoodTVCTest, CategoriesComeFromTheStoreAtOnceThenFromTheReply) {
  model::Models<model::Scate> stored;
  // All three stored categories share id "9", so they differ only by name.
  for (const char* name : {"旧甲", "旧乙", "旧丙"}) {
    auto s = std::make_shared<model::Scate>();
    s->scate_id = "9";
    s->name = name;
    stored.push_back(s);
  }
  model::Store::shared().insert(stored);
  auto list = kit::QUTVC::initWithStyle<FoodTVC>(ui::TableViewStyle::Plain);
  list->view();  // loaded: the stored names are there before any reply can be
  EXPECT_EQ(list->classArr(1), (std::vector<std::string>{"分类", "旧甲", "旧乙", "旧丙"}));
  showThemedStack({}, list);
  // Seven entries means "分类" plus the reply's six names.
  ASSERT_TRUE(waitFor([&] { return list->classArr(1).size() == 7; }));
  EXPECT_EQ(list->classArr(1),
            (std::vector<std::string>{"分类", "中餐", "快餐简餐", "火锅烧烤", "面馆粥铺", "甜品饮品", "异国料理"}));
  // Picked at once, before the background insert may have finished: the reply's rows answer.
  pick(*list, 1, 2);
  EXPECT_EQ(list->scate_id(), "2");
}

TEST_F(FoodTVCTest, FiltersSendCategoryAndSortAndReloadOnlyOnAChange) {
  auto list = open();
  // The first page holds 20 shops. It was sent with neither a sort nor a category.
  ASSERT_EQ(list->tableArr().size(), 20u);
  EXPECT_FALSE(lastShopRequest().contains("sort"));
  EXPECT_FALSE(lastShopRequest().contains("scate_id"));
  // Waits for the reply's names, so the category rows in the cases below mean the reply's
  // categories.
  ASSERT_TRUE(waitFor([&] { return list->classArr(1).size() == 7; }));

  struct Case {
    int column, row;
    bool reloads;
    std::optional<std::string> sort, category;
    const char* categoryHeading;  // what the headings then read: the filter in force
    const char* sortHeading;
  };
  // Each case runs on the state the previous case left. For example, {3, 1} sets "renqi" and
  // reloads, and the next {3, 1} finds "renqi" already in force and sends nothing.
  const Case cases[] = {
      {0, 0, false, std::nullopt, std::nullopt, "分类", "综合排序"},  // "全部" with nothing in force
      {3, 1, true, "renqi", std::nullopt, "分类", "人气排序"},        // "人气排序"
      {3, 1, false, "renqi", std::nullopt, "分类", "人气排序"},       // again: already in force
      {2, 0, false, "renqi", std::nullopt, "分类", "人气排序"},       // "热卖" never reloads
      {3, 3, true, "maxmoney", std::nullopt, "分类", "价格降序"},     // "价格降序"
      {3, 4, true, "minmoney", std::nullopt, "分类", "价格升序"},     // "价格升序"
      {3, 2, true, "number", std::nullopt, "分类", "销量排序"},       // "销量排序"
      {1, 4, true, "number", "4", "面馆粥铺", "销量排序"},            // "面馆粥铺"
      {1, 0, true, "number", std::nullopt, "分类", "销量排序"},       // "分类": the category cleared
      {1, 2, true, "number", "2", "快餐简餐", "销量排序"},            // "快餐简餐"
      {0, 0, true, std::nullopt, std::nullopt, "分类", "综合排序"},   // "全部": both cleared
      {3, 0, false, std::nullopt, std::nullopt, "分类", "综合排序"},  // "综合排序" with no sort in force
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("column " + std::to_string(c.column) + " row " + std::to_string(c.row));
    size_t before = shopRequests();
    pick(*list, c.column, c.row);
    EXPECT_EQ(list->sort(), c.sort);
    EXPECT_EQ(list->scate_id(), c.category);
    EXPECT_EQ(list->menuView()->titleForColumn(0), "全部");
    EXPECT_EQ(list->menuView()->titleForColumn(1), c.categoryHeading);
    EXPECT_EQ(list->menuView()->titleForColumn(2), "热卖");
    EXPECT_EQ(list->menuView()->titleForColumn(3), c.sortHeading);
    // A pick that changes nothing must leave the request count exactly where it was.
    if (!c.reloads) {
      EXPECT_EQ(shopRequests(), before);
      continue;
    }
    ASSERT_TRUE(waitFor([&] { return shopRequests() > before && !list->tableIsReloading(); }));
    auto sent = lastShopRequest();
    EXPECT_EQ(sent.value("sort", ""), c.sort.value_or(""));
    EXPECT_EQ(sent.value("scate_id", ""), c.category.value_or(""));
    EXPECT_EQ(sent.contains("sort"), c.sort.has_value());
    // A reload after a filter change starts again from the first page.
    EXPECT_EQ(sent.value("offset", ""), "0");
  }
  // The category picked last lists only its shops.
  pick(*list, 1, 1);
  ASSERT_TRUE(waitFor([&] { return lastShopRequest().value("scate_id", "") == "1" && !list->tableIsReloading(); }));
  for (const auto& shop : list->tableArr().all<model::Shop>()) EXPECT_NE(shop->name, "文昌快餐");
}

TEST_F(FoodTVCTest, GroupBuySegmentListsMerchantsAndKeepsThePicksForTheShops) {
  std::shared_ptr<model::Seller> opened;
  std::optional<std::string> openedType;
  kit::ScreenRegistry::shared().setSellerDetail([&](std::shared_ptr<model::Seller> s, const kit::Text& type) {
    opened = s;
    openedType = type;
    return ui::ViewControllerPtr(ui::make<kit::StandInVC>("商家详情"));
  });
  auto list = open();
  pick(*list, 3, 1);
  ASSERT_TRUE(waitFor([&] { return lastShopRequest().value("sort", "") == "renqi" && !list->tableIsReloading(); }));

  // Switching tabs hides the menu and sends the merchant request.
  ASSERT_TRUE(driver().tapText(" 团购 ")) << driver().lastFailure();
  EXPECT_EQ(list->typeIndex(), 1);
  EXPECT_TRUE(list->menuView()->isHidden());
  ASSERT_TRUE(waitFor([&] { return !list->tableArr().all<model::Seller>().empty() && !list->tableIsReloading(); }));
  // The merchant request carries the group-buy type as "bespeakid".
  EXPECT_EQ(loggedRequests("bespeaks/seller").back().value("bespeakid", ""), "972");
  EXPECT_TRUE(driver().isTextVisible(*list->tableArr().at<model::Seller>(0)->name));
  // The style book holds only the icon: the number is drawn in the row's own 15 pt and white 0.11.
  {
    auto cell = std::dynamic_pointer_cast<merchant::SellerTableViewCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    size_t texts = 0;
    // The icon run is not a label, so exactly one label run is expected: the number's.
    for (const auto& run : cell->telLable()->runViews()) {
      auto* label = dynamic_cast<ui::Label*>(run.get());
      if (!label) continue;
      ++texts;
      EXPECT_EQ(label->font(), ui::Font::systemFont(15)) << label->text().value_or("");
      EXPECT_EQ(label->textColor(), ui::Color::white(0.11f)) << label->text().value_or("");
    }
    EXPECT_EQ(texts, 1u);
  }

  // The number is the server's text: shown as it is, never read as markup; none shows "暂无".
  list->tableArr().at<model::Seller>(0)->mobile = "<thumb>1</thumb>";
  list->tableArr().at<model::Seller>(1)->mobile = "";
  list->tableView()->reloadData();
  driver().settle();
  auto telOf = [&](int row) {
    auto cell = std::dynamic_pointer_cast<merchant::SellerTableViewCell>(list->tableView()->cellForRowAtIndexPath({0, row}));
    return cell ? cell->telLable()->plainText() : std::string("?");
  };
  // The leading space is the one the cell puts after the icon. The number's tags come out as plain
  // text.
  EXPECT_EQ(telOf(0), " <thumb>1</thumb>");
  EXPECT_EQ(telOf(1), " 暂无");

  ASSERT_TRUE(driver().tapRow(*list->tableView(), {0, 0})) << driver().lastFailure();
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened, list->tableArr().at<model::Seller>(0));
  EXPECT_EQ(openedType, "972");
  // Back on the list, so the segment taps that follow reach it.
  driver().tapBack();
  driver().advance(1);

  // Tapping the selected segment does nothing; going back to the shops reloads them with the sort.
  size_t before = loggedRequests("bespeaks/seller").size() + shopRequests();
  // " 团购 " is still selected, so this tap must send neither request.
  ASSERT_TRUE(driver().tapText(" 团购 "));
  EXPECT_EQ(loggedRequests("bespeaks/seller").size() + shopRequests(), before);
  ASSERT_TRUE(driver().tapText(" 点餐 "));
  EXPECT_FALSE(list->menuView()->isHidden());
  ASSERT_TRUE(waitFor([&] { return !list->tableArr().all<model::Shop>().empty() && !list->tableIsReloading(); }));
  // The sort picked before switching is sent again when the shops come back.
  EXPECT_EQ(lastShopRequest().value("sort", ""), "renqi");
}

TEST_F(FoodTVCTest, AShopRowOpensItsMenu) {
  auto list = open();
  auto shop = list->tableArr().at<model::Shop>(0);
  ASSERT_TRUE(shop);
  EXPECT_TRUE(driver().isTextVisible(*shop->name));
  EXPECT_TRUE(driver().isTextVisible(*shop->telphone));
  ASSERT_TRUE(driver().tapRow(*list->tableView(), {0, 0}));
  driver().advance(1);
  auto* menu = dynamic_cast<FoodDetailTVC*>(nav->topViewController());
  ASSERT_TRUE(menu);
  // The pushed menu is for the tapped shop, matched by shop id.
  EXPECT_EQ(menu->baseItem()->shop_id, shop->shop_id);
}

TEST_F(FoodTVCTest, KeywordModeHasNoSegmentsMenuOrSearchAndSendsTheWord) {
  auto list = open("面");
  EXPECT_EQ(list->title(), "面");
  EXPECT_FALSE(list->segment());
  EXPECT_FALSE(list->menuView());
  EXPECT_FALSE(list->navigationItem().rightBarButtonItem());
  EXPECT_EQ(lastShopRequest().value("keyword", ""), "面");
  // Keyword mode never asks for categories.
  EXPECT_TRUE(loggedRequests("getScates").empty());
  // Every listed shop's name contains the word.
  for (const auto& shop : list->tableArr().all<model::Shop>()) EXPECT_NE(shop->name->find("面"), std::string::npos);
}

TEST_F(FoodTVCTest, FailuresShowTheMergeMessage) {
  sandbox().setFault({{"path", "/api/qvtm_app_api/getShops"}, {"kind", "http500"}});
  auto list = open();
  // The failed first load leaves no rows and shows the network failure text.
  EXPECT_TRUE(list->tableArr().empty());
  EXPECT_EQ(list->errMsg(), std::string(api::kNetworkFailureText));
  // The shops failing does not stop the categories from arriving.
  ASSERT_TRUE(waitFor([&] { return list->classArr(1).size() == 7; }));
  sandbox().clearFaults();
  sandbox().setFault({{"path", "/api/qvtm_app_api/getScates"}, {"kind", "http500"}});
  auto again = kit::QUTVC::initWithStyle<FoodTVC>(ui::TableViewStyle::Plain);
  showThemedStack({}, again);
  driver().advance(0.2);
  ASSERT_TRUE(waitLoaded(*again));
  // The stored names show first; the failed reply leaves "分类" alone.
  ASSERT_TRUE(waitFor([&] { return again->classArr(1).size() == 1; }));
  EXPECT_EQ(again->classArr(1), std::vector<std::string>{"分类"});
}

// The food server's refusal in the status envelope, or a reply that is no list, is a failed load that
// says so: never "暂无数据", which only an empty list says.
TEST_F(FoodTVCTest, AReplyThatIsNoListIsAFailureNotAnEmptyList) {
  struct Case {
    nlohmann::json reply;
    std::string said;
  } cases[] = {
      {{{"status", 1}, {"info", "服务器繁忙"}}, "服务器繁忙"},
      {{{"status", "n"}, {"info", "暂停服务"}}, "暂停服务"},
      {nlohmann::json::object(), api::kNetworkFailureText},
      {"shops", api::kNetworkFailureText},
      {nlohmann::json::array(), FoodTVC::kNoDataText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.dump());
    sandbox().setFault({{"path", "/api/qvtm_app_api/getShops"}, {"kind", "reply"}, {"reply", c.reply}});
    auto list = open();
    EXPECT_TRUE(list->tableArr().empty());
    EXPECT_EQ(list->errMsg(), c.said);
    // The message must also be on screen, not just stored in errMsg.
    EXPECT_TRUE(driver().isTextVisible(c.said));
  }
}

// The list is popped while its merchant request is in flight. The request's callback holds a
// shared reference, so the list may outlive the pop, but it must be freed once the request ends.
TEST_F(FoodTVCTest, APoppedListIsDestroyedOnceItsRequestsEnd) {
  std::weak_ptr<FoodTVC> weak;
  {
    auto list = open();
    weak = list;
    driver().tapText(" 团购 ");
    nav->setViewControllers({ui::make<kit::StandInVC>("根")});
  }
  ASSERT_TRUE(waitFor([&] { return weak.expired(); }));
}

}  // namespace
}  // namespace food::testing
