/*
 * Exercises the catalogue's class screens in a screen fixture: the tab's grid of area tiles, the
 * second-level class grid, ClassGoodsTVC in each of its modes, the local-specialties list and the
 * SortKeys rule. Some tests run against a sandbox server and read the requests it got through
 * sent(). Others use a recording transport whose requests they answer, fail or leave pending by
 * id, which lets them choose the order of replies. Pushed screens are checked through top<T>() on
 * the navigation stack, other openings through opened, and the expected sizes assume a 375-wide
 * screen.
 */
#include <gtest/gtest.h>

#include "catalogue/class_goods_tvc.h"
#include "catalogue/class_second_vc.h"
#include "catalogue/class_vc.h"
#include "catalogue/custom_btn_view.h"
#include "catalogue/goods_item_view.h"
#include "catalogue/opened_screens_testing.h"
#include "catalogue/shopping_tvc.h"
#include "catalogue/tutecan_tvc.h"
#include "kit/testing/screen_fixture.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/store.h"
#include "sandbox/test_support.h"
#include "ui/layout.h"
#include "ui/progress_hud.h"

namespace catalogue {
namespace {

using kit::testing::ScreenTest;
using nlohmann::json;

class CategoryTest : public ScreenTest {
 protected:
  // As the application shows its stacks: an opaque bar in the theme colour, the screens below it.
  void show(ui::ViewControllerPtr screen) { showThemedStack({}, std::move(screen)); }
  // Null when the top screen is not a T, so checks can test the result instead of failing on the
  // cast.
  template <class T>
  std::shared_ptr<T> top() {
    return std::dynamic_pointer_cast<T>(navigation()->viewControllers().back());
  }
  // Waits for the requests of the screen and the delayed work that starts them.
  void settleRequests() {
    // Three rounds, because a reply can schedule delayed work that itself sends the next request,
    // for example classes, then the first class's goods.
    for (int i = 0; i < 3; ++i) {
      driver().advance(0.2);
      ASSERT_TRUE(waitForRequests());
      driver().settle();
    }
  }
  std::vector<std::string> sortsSent(const std::string& path) {
    std::vector<std::string> sorts;
    // Requests without a sort field count as "(none)", so a first unsorted page shows up in the
    // sequence.
    for (const auto& r : sent(path)) sorts.push_back(r.fields.value("sort", std::string("(none)")));
    return sorts;
  }
  opened_testing::OpenedScreens opened;
};

TEST_F(CategoryTest, TheTabsTwelveTilesOpenTheirAreasWithTheTabBarHidden) {
  auto tab = ui::make<ClassVC>();
  show(tab);
  driver().settle();
  auto first = tab->contentView()->viewWithTag(110);
  ASSERT_TRUE(first);
  // Three columns in 375 with 5 around each: (375 - 20) / 3 = 118.33 wide and 1.2 times that,
  // about 142, high.
  EXPECT_NEAR(first->frame().width(), (375 - 20) / 3.0, 0.5);
  EXPECT_NEAR(first->frame().height(), first->frame().width() * 1.2, 0.5);
  // Tag 112 is the third tile of the first row, so its right edge is 5 from the screen edge.
  EXPECT_NEAR(tab->contentView()->viewWithTag(112)->frame().maxX(), 375 - 5, 0.5);
  EXPECT_EQ(std::dynamic_pointer_cast<CustomBtnView>(tab->contentView()->viewWithTag(115))->imgView->image()->name(),
            "class_item579.png");

  struct Case {
    int tag;
    const char* title;
    std::function<bool()> check;
  };
  std::vector<Case> cases = {
      {110, "批发商城", [&] { auto s = top<ClassSecondVC>(); return s && s->typeId() == "630" && s->title() == "批发商城"; }},
      {112, "土特产", [&] { return bool(top<TutecanTVC>()); }},
      {113, "酒店", [&] { return opened.last().screen == "sellerList" && opened.last().type == "960"; }},
      {115, "生鲜果蔬", [&] { auto s = top<ClassGoodsTVC>(); return s && s->typeId() == "700"; }},
      {116, "乡村旅游", [&] { auto s = top<ClassGoodsTVC>(); return s && s->typeId() == "974"; }},
      {119, "积分", [&] { auto s = top<ClassGoodsTVC>(); return s && s->typeId() == "669"; }},
      {120, "电影票", [&] { return opened.last().screen == "sellerList" && opened.last().type == "969"; }},
      {121, "中国石油", [&] { return top<ui::ViewController>()->title() == "中国石油"; }},
  };
  // Each tile must push exactly one screen above the tab with the tab bar hidden. The stack is
  // popped back after each case so the next count starts again at two.
  for (const auto& c : cases) {
    auto tile = std::dynamic_pointer_cast<CustomBtnView>(tab->contentView()->viewWithTag(c.tag));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->textLable->text(), c.title);
    tab->selectItemBtnView(*tile);
    driver().settle();
    ASSERT_EQ(navigation()->viewControllers().size(), 2u) << c.title;
    EXPECT_TRUE(c.check()) << c.title;
    EXPECT_TRUE(navigation()->viewControllers().back()->hidesBottomBarWhenPushed()) << c.title;
    navigation()->popToRootViewControllerAnimated(false);
    driver().settle();
  }
  // A real tap on a visible tile.
  EXPECT_TRUE(driver().tapText("美食"));
  EXPECT_EQ(driver().topTitle(), "美食");
}

// Stored classes are shown before any request. The request only goes out after 0.1 s, and a failed
// request leaves them in place.
TEST_F(CategoryTest, TheSecondLevelGridShowsStoredClassesAtOnceAndKeepsThemWhenTheNetworkFails) {
  auto& transport = recording();
  model::ClassSecond stored;
  stored._id = "6301";
  stored.g_t_name = "存着的分类";
  stored.pid = "630";
  model::Store::shared().insert(stored);

  auto grid = ui::make<ClassSecondVC>();
  grid->setTypeId("630");
  show(grid);
  EXPECT_TRUE(driver().isTextVisible("存着的分类"));
  EXPECT_EQ(transport.count(), 0u);
  driver().advance(0.1);
  ASSERT_EQ(transport.count(), 1u);
  EXPECT_EQ(transport.last().field("typeid"), "630");
  transport.fail(transport.last().id);
  driver().advance(0.5);
  EXPECT_TRUE(driver().isTextVisible("存着的分类"));

  EXPECT_EQ(grid->scrollView()->refreshHeader()->state(), ui::RefreshState::Idle);
  driver().pullToRefresh(*grid->scrollView());
  // The pull only counts as a refresh if the header was idle, so its state is printed when the
  // count is wrong.
  ASSERT_EQ(transport.count(), 2u) << int(grid->scrollView()->refreshHeader()->state());
  transport.answerJSON(transport.last().id, {{"status", "y"}, {"info", "ok"},
                                             {"types", json::array({{{"_id", "6302"}, {"g_t_name", "甲"}, {"pid", "630"}},
                                                                    {{"_id", "6303"}, {"g_t_name", "乙"}, {"pid", "630"}}})}});
  driver().advance(0.5);
  EXPECT_FALSE(driver().isTextVisible("存着的分类"));
  EXPECT_TRUE(driver().isTextVisible("乙"));
  // Tag 111 is the second tile; tiles in this grid are square.
  auto tile = grid->contentView()->viewWithTag(111);
  ASSERT_TRUE(tile);
  EXPECT_NEAR(tile->frame().width(), tile->frame().height(), 0.5);
  EXPECT_TRUE(driver().tapText("乙"));
  auto list = top<ClassGoodsTVC>();
  ASSERT_TRUE(list);
  // The pushed list takes the tapped class's id as its type id and the class itself as its
  // second-level item.
  EXPECT_EQ(list->typeId(), "6303");
  EXPECT_EQ(list->secondClassItem()->g_t_name, "乙");

  navigation()->popToRootViewControllerAnimated(false);
  driver().pullToRefresh(*grid->scrollView());
  // An empty reply clears the grid completely, stored classes included.
  transport.answerJSON(transport.last().id, {{"status", "y"}, {"info", "ok"}, {"types", json::array()}});
  driver().advance(0.5);
  EXPECT_FALSE(driver().isTextVisible("甲"));
  EXPECT_EQ(grid->contentView()->subviews().size(), 0u);
}

TEST_F(CategoryTest, AGridOfHundredsOfClassesIsPlacedTileAfterTile) {
  auto& transport = recording();
  auto grid = ui::make<ClassSecondVC>();
  grid->setTypeId("630");
  show(grid);
  driver().advance(0.1);
  json types = json::array();
  for (int i = 0; i < 300; ++i) types.push_back({{"_id", std::to_string(7000 + i)}, {"g_t_name", "类" + std::to_string(i)}});
  // The solve counters are reset just before the reply, so only the layout of the 300 tiles is
  // counted.
  ui::detail::exactSolveCounts() = {};
  transport.answerJSON(transport.last().id, {{"status", "y"}, {"types", types}});
  driver().advance(0.5);

  // Three columns of (375 - 20) / 3, square, 5 apart, and 20 below the last row.
  const double side = (375 - 20) / 3.0;
  // Item 299 is in column 299 % 3 = 2 and row 299 / 3 = 99, which gives the x and y expected
  // below.
  auto last = grid->contentView()->viewWithTag(kFirstTileTag + 299);
  ASSERT_TRUE(last);
  EXPECT_NEAR(last->frame().x(), 5 + 2 * (side + 5), 0.5);
  EXPECT_NEAR(last->frame().y(), 5 + 99 * (side + 5), 0.5);
  EXPECT_NEAR(last->frame().width(), side, 0.5);
  EXPECT_NEAR(last->frame().height(), side, 0.5);
  EXPECT_NEAR(grid->scrollView()->contentSize().height, last->frame().maxY() + 20, 0.5);
  EXPECT_EQ(ui::detail::exactSolveCounts().groups, 0u) << "the grid is placed in dependency order";
}

TEST_F(CategoryTest, FreshProduceListsSubTypesWithoutPricesAndASubTypeListsItsGoodsBySortKey) {
  sandbox();
  auto list = ui::make<ClassGoodsTVC>();
  list->setTypeId("700");
  show(list);
  settleRequests();
  // "700" lists sub-types, which has no sort bar.
  EXPECT_FALSE(list->segmentedControl());
  ASSERT_GT(list->classArr().size(), 1u);
  EXPECT_EQ(list->classIndex(), 0);
  ASSERT_TRUE(driver().waitForText("苹果梨"));
  // Sub-types come in one reply, so load-more is switched off.
  EXPECT_EQ(list->refreshFooter()->state(), ui::RefreshState::NoMoreData);
  auto cell = std::dynamic_pointer_cast<GoodsTableViewCell>(list->tableViewCellForRowAtIndexPath(*list->tableView(), {0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->view1->priceNewLable->isHidden());
  // Sub-type rows have no price line: (375 - 55) / 2 + 5 = 165.
  EXPECT_NEAR(list->tableViewHeightForRowAtIndexPath(*list->tableView(), {0, 0}), (375 - 55) / 2.0 + 5, 0.01);

  // Another class, then back: the class already chosen is not asked for again.
  size_t asked = sent("products_app/product_type").size();
  list->selectClassIndex(0);
  // Index 0 is already chosen, so selectClassIndex sends nothing.
  EXPECT_EQ(sent("products_app/product_type").size(), asked);

  EXPECT_TRUE(driver().tapText("苹果梨"));
  auto goods = top<ShoppingTVC>();
  ASSERT_TRUE(goods);
  settleRequests();
  auto pages = sent("products_app/products");
  ASSERT_EQ(pages.size(), 1u);
  // The goods list is asked for by the tapped sub-type's id and with no sort before a segment is
  // chosen.
  EXPECT_EQ(pages[0].fields.value("typeid", ""), goods->baseItem()->_id.value_or("?"));
  EXPECT_FALSE(pages[0].fields.contains("sort"));
  EXPECT_EQ(goods->tableArr().size(), 20u);

  // Price, sales, price: up, sales, down; each reloads from page 0.
  for (int segment : {3, 2, 3}) {
    driver().tap(*goods->segmentedControl()->titleLabels()[size_t(segment)]);
    settleRequests();
  }
  // Price gives minmoney, then sales gives number, and price again gives maxmoney: the price
  // direction turns each time price is chosen.
  EXPECT_EQ(sortsSent("products_app/products"), (std::vector<std::string>{"(none)", "minmoney", "number", "maxmoney"}));
  // The price segment tapped again while chosen sends nothing.
  driver().tap(*goods->segmentedControl()->titleLabels()[3]);
  settleRequests();
  EXPECT_EQ(sent("products_app/products").size(), 4u);

  driver().pullUpToLoadMore(*goods->tableView());
  settleRequests();
  // Load-more continues from 20 items with the sort last chosen; this sandbox holds 25 goods.
  EXPECT_EQ(sent("products_app/products").back().fields.value("offset", ""), "20");
  EXPECT_EQ(sent("products_app/products").back().fields.value("sort", ""), "maxmoney");
  EXPECT_EQ(goods->tableArr().size(), 25u);

  goods->tableViewDidSelectRowAtIndexPath(*goods->tableView(), {0, 0});
  EXPECT_EQ(opened.last().screen, "goods");
  // The goods screen gets the area's type, "700", not the sub-type's id.
  EXPECT_EQ(opened.last().type, "700");
}

TEST_F(CategoryTest, GoodsOfASecondLevelClassPageAndSortAndTheRowsShowBothPrices) {
  sandbox();
  // The class id is read from the sandbox rather than fixed, so the test follows its data.
  auto classes = sandbox().post("/app/products_app/product_type", {{"typeid", "630"}}).json["types"];
  json appliances;
  for (const auto& c : classes)
    if (c["g_t_name"] == "家用电器") appliances = c;
  ASSERT_TRUE(appliances.is_object());
  auto item = std::make_shared<model::ClassSecond>();
  item->_id = appliances["_id"].get<std::string>();
  item->g_t_name = "家用电器";

  // The weak pointer shows that the screen is freed after it is popped, even though its request
  // callbacks held it.
  std::weak_ptr<ClassGoodsTVC> gone;
  {
    auto list = ui::make<ClassGoodsTVC>();
    gone = list;
    list->setTypeId(item->_id);
    list->setSecondClassItem(item);
    show(ui::make<kit::StandInVC>("根"));
    push(list);
    settleRequests();
    ASSERT_TRUE(list->segmentedControl());
    // A class without sub-classes lists itself and its goods load at once.
    ASSERT_EQ(list->classArr().size(), 1u);
    EXPECT_EQ(list->tableArr().size(), 20u);
    // This type id has no title of its own, so the title is empty.
    EXPECT_EQ(list->title(), "");
    auto cell = std::dynamic_pointer_cast<GoodsTableViewCell>(list->tableViewCellForRowAtIndexPath(*list->tableView(), {0, 0}));
    ASSERT_TRUE(cell);
    auto first = list->tableArr().at<model::GoodsThumb>(0);
    EXPECT_EQ(cell->view1->priceNewLable->text(), base::yuanText(first->g_price));
    EXPECT_EQ(cell->view1->priceOldLable->isHidden(), first->g_price == first->g_yprice);

    driver().pullUpToLoadMore(*list->tableView());
    settleRequests();
    EXPECT_EQ(list->tableArr().size(), 21u);
    // 21 goods: the last row holds one tile.
    auto last = std::dynamic_pointer_cast<GoodsTableViewCell>(list->tableViewCellForRowAtIndexPath(*list->tableView(), {0, 10}));
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->view2->isHidden());

    driver().tap(*list->segmentedControl()->titleLabels()[1]);
    settleRequests();
    EXPECT_EQ(sent("products_app/products").back().fields.value("sort", ""), "renqi");
    // Changing the sort starts again from offset 0.
    EXPECT_EQ(sent("products_app/products").back().fields.value("offset", ""), "0");

    cell = std::dynamic_pointer_cast<GoodsTableViewCell>(list->tableViewCellForRowAtIndexPath(*list->tableView(), {0, 0}));
    // view2 of row 0 is item 1, which the goods screen must receive together with the class id as
    // its type.
    list->selectItemBtnView(*cell->view2);
    EXPECT_EQ(opened.last().type, item->_id);
    EXPECT_EQ(opened.last().goods, list->tableArr().at<model::GoodsThumb>(1));
    navigation()->popToRootViewControllerAnimated(false);
    navigation()->popToRootViewControllerAnimated(false);
  }
  driver().settle();
  EXPECT_TRUE(gone.expired());
}

TEST_F(CategoryTest, ARepliedClassNoLongerShownIsDroppedAndAnEmptyNewClassEmptiesTheList) {
  auto& transport = recording();
  auto list = ui::make<ClassGoodsTVC>();
  list->setTypeId("9999");
  show(list);
  // Only the class request is sent at first; the goods request waits for a class to be chosen.
  ASSERT_EQ(transport.count(), 1u);
  transport.answerJSON(transport.last().id,
                       {{"status", "y"}, {"types", json::array({{{"_id", "1"}, {"g_t_name", "一"}}, {{"_id", "2"}, {"g_t_name", "二"}}})}});
  driver().settle();
  ASSERT_EQ(transport.count(), 2u);  // goods of class 1
  auto classOne = transport.last().id;
  EXPECT_TRUE(driver().tapText("二"));
  ASSERT_EQ(transport.count(), 3u);
  auto classTwo = transport.last().id;
  EXPECT_EQ(transport.last().field("typeid"), "2");
  // Class one's late reply has an old generation, so its goods never appear.
  transport.answerJSON(classOne, {{"status", "y"}, {"products", json::array({{{"_id", "11"}, {"g_name", "一的商品"}}})}});
  driver().settle();
  EXPECT_FALSE(driver().isTextVisible("一的商品"));
  EXPECT_TRUE(list->tableArr().empty());
  // The empty reply for the class now shown replaces the list with the no-data message.
  transport.answerJSON(classTwo, {{"status", "y"}, {"products", json::array()}});
  driver().settle();
  EXPECT_TRUE(driver().isTextVisible("暂无数据"));

  // A sort before any class: none here, so the list of no classes says so.
  auto none = ui::make<ClassGoodsTVC>();
  none->setTypeId("9998");
  show(none);
  // A failed class reply leaves no classes; there is no second-level item, so the list stays empty
  // and the HUD says so.
  transport.answerJSON(transport.last().id, {{"status", "n"}, {"info", "暂无分类"}});
  driver().settle();
  EXPECT_EQ(driver().hudStatus(), "暂无分类");
  // The sort is still recorded while no class exists, but no request is sent for it.
  EXPECT_TRUE(driver().tap(*none->segmentedControl()->titleLabels()[2])) << driver().lastFailure();
  EXPECT_EQ(driver().hudStatus(), "暂无分类商品");
  EXPECT_EQ(none->sortStr(), "number");
}

TEST_F(CategoryTest, TourismListsClassNamesAndMerchantsThatOpenWithTheClassesType) {
  sandbox();
  auto list = ui::make<ClassGoodsTVC>();
  list->setTypeId("974");
  show(list);
  settleRequests();
  ASSERT_TRUE(driver().isTextVisible("农家乐"));
  EXPECT_FALSE(list->segmentedControl());
  EXPECT_EQ(list->tableArr().size(), 20u);
  auto cls = list->classArr()[0];
  // Merchants are requested with the first class's bespeakid.
  EXPECT_EQ(sent("bespeaks/seller").back().fields.value("bespeakid", ""), cls.bespeakid().value_or("?"));
  driver().pullUpToLoadMore(*list->tableView());
  settleRequests();
  // The sandbox holds 23 merchants for this class, so load-more adds 3.
  EXPECT_EQ(list->tableArr().size(), 23u);
  auto cell = std::dynamic_pointer_cast<GoodsTableViewCell>(list->tableViewCellForRowAtIndexPath(*list->tableView(), {0, 0}));
  list->selectItemBtnView(*cell->view1);
  EXPECT_EQ(opened.last().screen, "seller");
  // The merchant screen is opened with the class's bespeakid as its type.
  EXPECT_EQ(opened.last().type, cls.bespeakid());
}

TEST_F(CategoryTest, TourismClassesThatAreNotAListCountAsNone) {
  auto& transport = recording();
  auto list = ui::make<ClassGoodsTVC>();
  list->setTypeId("974");
  show(list);
  // The info is a dictionary, not an array, so it yields no classes and no merchant request
  // follows.
  transport.answerJSON(transport.last().id, {{"status", "y"}, {"info", {{"name", "乡村"}, {"bespeakid", "9741"}}}});
  driver().settle();
  EXPECT_TRUE(list->classArr().empty());
  EXPECT_EQ(driver().hudStatus(), "暂无分类");
  EXPECT_EQ(transport.count(), 1u);
}

TEST_F(CategoryTest, PointsGoodsShowTheirPointsAndNoOldPrice) {
  sandbox();
  auto list = ui::make<ClassGoodsTVC>();
  list->setTypeId("669");
  show(list);
  settleRequests();
  ASSERT_FALSE(list->tableArr().empty());
  EXPECT_EQ(list->title(), "积分商城");
  auto cell = std::dynamic_pointer_cast<GoodsTableViewCell>(list->tableViewCellForRowAtIndexPath(*list->tableView(), {0, 0}));
  ASSERT_TRUE(cell);
  auto goods = list->tableArr().at<model::GoodsThumb>(0);
  EXPECT_TRUE(cell->view1->priceOldLable->isHidden());
  // Points goods show their points with the "积分:" prefix instead of a price.
  EXPECT_EQ(cell->view1->priceNewLable->text(), "积分:" + goods->g_integral.value_or(""));
}

TEST_F(CategoryTest, LocalSpecialtiesPageTwoTilesARowAndKeepRowsWhileResorting) {
  sandbox();
  auto list = ui::make<TutecanTVC>();
  show(list);
  settleRequests();
  EXPECT_EQ(list->title(), "土特产");
  auto first = sent("products_app/products");
  ASSERT_EQ(first.size(), 1u);
  // The local-specialties list always asks for type 826.
  EXPECT_EQ(first[0].fields.value("typeid", ""), "826");
  EXPECT_FALSE(first[0].fields.contains("sort"));
  EXPECT_EQ(list->tableViewNumberOfRowsInSection(*list->tableView(), 0), 10);
  driver().pullUpToLoadMore(*list->tableView());
  settleRequests();
  EXPECT_EQ(list->tableArr().size(), 27u);
  // 27 items need 14 rows, the last with one tile.
  EXPECT_EQ(list->tableViewNumberOfRowsInSection(*list->tableView(), 0), 14);

  driver().tap(*list->segmentedControl()->titleLabels()[2]);
  // Unlike ClassGoodsTVC, this list keeps its rows when the sort changes until the new page
  // arrives.
  EXPECT_EQ(list->tableArr().size(), 27u);  // the old order stays until the new page comes
  settleRequests();
  EXPECT_EQ(sent("products_app/products").back().fields.value("sort", ""), "number");
  EXPECT_EQ(list->tableArr().size(), 20u);

  auto cell = std::dynamic_pointer_cast<GoodsTableViewCell>(list->tableViewCellForRowAtIndexPath(*list->tableView(), {0, 2}));
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->view1->priceOldLable->isHidden());
  // view2 of row 2 is item 5.
  list->selectItemBtnView(*cell->view2);
  EXPECT_EQ(opened.last().type, "826");
  EXPECT_EQ(opened.last().goods, list->tableArr().at<model::GoodsThumb>(5));
}

TEST(SortKeysTest, PriceAlternatesAcrossOtherChoices) {
  SortKeys keys;
  std::vector<std::string> sent;
  // Index 7 is outside the four segments; after it the key stays "minmoney".
  for (int index : {3, 0, 3, 1, 3, 7}) {
    keys.choose(index);
    sent.push_back(keys.sortStr.value_or("(none)"));
  }
  // Price keeps turning between minmoney and maxmoney even when other sorts are chosen in between:
  // the third price pick gives minmoney again.
  EXPECT_EQ(sent, (std::vector<std::string>{"minmoney", "", "maxmoney", "renqi", "minmoney", "minmoney"}));
}

}  // namespace
}  // namespace catalogue
