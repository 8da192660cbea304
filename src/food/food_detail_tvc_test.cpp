#include "food/food_detail_tvc.h"

#include "api/api_object.h"

#include "food/food_detail_table_view_cell.h"
#include "food/food_order_note.h"
#include "food/food_test_fixture.h"
#include "model/store.h"
#include "shop/my_cart_tvc.h"

namespace food::testing {
namespace {

class FoodMenuTest : public FoodScreenTest {
 protected:
  std::shared_ptr<FoodDetailTVC> open(const std::string& shopId = "3007") {
    auto menu = kit::QUTVC::initWithStyle<FoodDetailTVC>(ui::TableViewStyle::Plain);
    menu->baseItem()->shop_id = shopId;
    nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, menu);
    EXPECT_TRUE(waitFor([&] { return ui::ProgressHUD::state() != ui::ProgressHUD::State::Status; }));
    return menu;
  }
  ui::Button& header(FoodDetailTVC& menu, int section) {
    auto view = menu.tableView()->headerViewForSection(section);
    EXPECT_TRUE(view);
    return dynamic_cast<ui::Button&>(*view->viewWithTag(FoodDetailTVC::kHeaderButtonTag + section));
  }
  std::string arrow(FoodDetailTVC& menu, int section) {
    auto view = menu.tableView()->headerViewForSection(section);
    auto image = std::dynamic_pointer_cast<ui::ImageView>(view->viewWithTag(FoodDetailTVC::kHeaderArrowTag + section));
    return image && image->image() ? image->image()->name() : "";
  }
  std::shared_ptr<FoodDetailTableViewCell> cell(FoodDetailTVC& menu, int section, int row) {
    return std::dynamic_pointer_cast<FoodDetailTableViewCell>(menu.tableView()->cellForRowAtIndexPath({section, row}));
  }
  std::string tick(FoodDetailTVC& menu, int section, int row) {
    auto c = cell(menu, section, row);
    return c && c->tickView()->image() ? c->tickView()->image()->name() : "";
  }
  std::string count(FoodDetailTVC& menu, int section, int row) { return cell(menu, section, row)->countLable()->text().value_or(""); }
  std::shared_ptr<model::FoodGoods> dish(FoodDetailTVC& menu, int section, int row) {
    return (*menu.tableArr().at<model::FoodCate>(size_t(section))->goods)[size_t(row)];
  }
  model::Models<model::FoodGoods> cartRows() { return model::Store::shared().query<model::FoodGoods>(); }

  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(FoodMenuTest, SectionsStartClosedAndOpenOnAHeaderTap) {
  auto menu = open();
  EXPECT_EQ(menu->baseItem()->name, "文昌快餐");
  EXPECT_TRUE(driver().isTextVisible("文昌快餐"));
  EXPECT_EQ(menu->telLable()->numberLabel()->text(), menu->baseItem()->telphone);
  ASSERT_EQ(menu->tableArr().size(), 3u);
  EXPECT_EQ(menu->selectedArr(), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(driver().isTextVisible("套餐"));
  EXPECT_EQ(arrow(*menu, 0), "jiantousou.png");

  ASSERT_TRUE(driver().tap(header(*menu, 0))) << driver().lastFailure();
  EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 4);
  EXPECT_EQ(arrow(*menu, 0), "jiantoufang.png");
  const base::Cents price = *base::amountCents(dish(*menu, 0, 0)->price);
  EXPECT_TRUE(driver().isTextVisible("黄焖鸡米饭\n" + base::centsText(price) + "元/份"));
  // A price that is no amount (a server's 1e300) is not shown as one.
  dish(*menu, 0, 0)->price = 1e300;
  menu->tableView()->reloadData();
  EXPECT_TRUE(driver().isTextVisible("黄焖鸡米饭\n元/份"));
  ASSERT_TRUE(driver().tap(header(*menu, 0)));
  EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_EQ(arrow(*menu, 0), "jiantousou.png");

  // The number calls; the shop's line without a number would say so and do nothing.
  ASSERT_TRUE(driver().tap(*menu->telLable()->numberLabel()));
  ASSERT_EQ(driver().openedURLs().size(), 1u);
  EXPECT_EQ(driver().openedURLs().back(), "telprompt://" + *menu->baseItem()->telphone);
  menu->telLable()->setTelphone(std::string("1"));
  driver().tap(*menu->telLable()->numberLabel());
  menu->telLable()->setTelphone(std::nullopt);
  EXPECT_EQ(menu->telLable()->numberLabel()->text(), "暂无号码");
  driver().tap(*menu->telLable()->numberLabel());
  EXPECT_EQ(driver().openedURLs().size(), 1u);
}

TEST_F(FoodMenuTest, TicksAndCountsFollowTheRowTapsAndTheStepper) {
  auto menu = open();
  driver().tap(header(*menu, 0));
  auto first = dish(*menu, 0, 0);
  ASSERT_EQ(first->num, 0);
  EXPECT_EQ(count(*menu, 0, 0), "已选0份");
  EXPECT_EQ(tick(*menu, 0, 0), "cellSelectNo.png");

  ASSERT_TRUE(driver().tapRow(*menu->tableView(), {0, 0}));
  EXPECT_EQ(first->num, 1);
  EXPECT_EQ(count(*menu, 0, 0), "已选1份");
  EXPECT_EQ(tick(*menu, 0, 0), "cellSelectYes.png");
  ASSERT_TRUE(driver().tap(*cell(*menu, 0, 0)->stepper()->plusButton()));
  EXPECT_EQ(first->num, 2);
  EXPECT_EQ(count(*menu, 0, 0), "已选2份");
  driver().tapRow(*menu->tableView(), {0, 0});  // untick: the count stays in the dish
  EXPECT_EQ(first->num, 2);
  EXPECT_EQ(count(*menu, 0, 0), "已选0份");
  driver().tapRow(*menu->tableView(), {0, 0});
  EXPECT_EQ(count(*menu, 0, 0), "已选2份");

  // An unticked dish: the stepper never goes below 1, and the count shows once it is ticked.
  auto second = dish(*menu, 0, 1);
  ASSERT_TRUE(driver().tap(*cell(*menu, 0, 1)->stepper()->minusButton()));
  EXPECT_EQ(second->num, 1);
  driver().tap(*cell(*menu, 0, 1)->stepper()->plusButton());
  driver().tap(*cell(*menu, 0, 1)->stepper()->plusButton());
  EXPECT_EQ(second->num, 3);
  EXPECT_EQ(count(*menu, 0, 1), "已选0份");
  driver().tapRow(*menu->tableView(), {0, 1});
  EXPECT_EQ(count(*menu, 0, 1), "已选3份");
}

// A dish row stands on 13 pt margins: the square thumbnail as tall as the row less them, the name 13 pt
// beside it, the tick 13 pt in from the right, the stepper 26 pt left of the tick with the count above.
TEST_F(FoodMenuTest, DishRowsStandOnThirteenPointMargins) {
  auto menu = open();
  ASSERT_TRUE(driver().tap(header(*menu, 0)));
  auto row = cell(*menu, 0, 0);
  ASSERT_TRUE(row);
  const ui::Rect content = row->contentView()->bounds();
  ASSERT_DOUBLE_EQ(content.height(), FoodDetailTableViewCell::kHeight);
  const double w = content.width(), side = content.height() - 26, middle = (content.height() - 20) / 2;
  EXPECT_EQ(row->thumbView()->frame(), (ui::Rect{13, 13, side, side}));
  EXPECT_EQ(row->tickView()->frame(), (ui::Rect{w - 13 - 20, middle, 20, 20}));
  EXPECT_EQ(row->stepper()->frame(), (ui::Rect{w - 13 - 20 - 26 - 80, middle, 80, 20}));
  EXPECT_EQ(row->countLable()->frame(), (ui::Rect{w - 13 - 20 - 26 - 80, middle - 20, 80, 20}));
  const ui::Rect name = row->nameLable()->frame();
  EXPECT_EQ(name.x(), 13 + side + 13);
  EXPECT_EQ(name.y(), 13);
  EXPECT_EQ(name.height(), side);
  EXPECT_LE(name.maxX(), row->countLable()->frame().x() - 13);
}

TEST_F(FoodMenuTest, AddingStoresTheTickedDishesAndMergesTheNextAdd) {
  auto menu = open();
  ASSERT_TRUE(driver().tapText("加入购物车"));
  EXPECT_EQ(driver().hudStatus(), "请选选择菜品");

  driver().tap(header(*menu, 0));
  driver().tapRow(*menu->tableView(), {0, 0});
  driver().tap(*cell(*menu, 0, 0)->stepper()->plusButton());  // 2 portions
  driver().tapRow(*menu->tableView(), {0, 2});                // 1 portion

  // Nobody signed in: the login gate, nothing stored.
  ASSERT_TRUE(driver().tapText("加入购物车"));
  driver().advance(1);
  EXPECT_NE(nav->topViewController(), menu.get());
  EXPECT_TRUE(cartRows().empty());
  driver().tapBack();
  driver().advance(1);

  signInDemo();
  // Rows that must stay as they are: another member's and another shop's, of the same dish.
  auto foreign = std::make_shared<model::FoodGoods>(*dish(*menu, 0, 0));
  foreign->memberId = "999";
  foreign->shopId = "3007";
  foreign->num = 7;
  auto otherShop = std::make_shared<model::FoodGoods>(*foreign);
  otherShop->memberId = memberId();
  otherShop->shopId = "3001";
  model::Store::shared().insert(model::Models<model::FoodGoods>{foreign, otherShop});

  ASSERT_TRUE(driver().tapText("加入购物车"));
  EXPECT_EQ(driver().hudStatus(), "添加成功！");
  auto mine = model::Store::shared().query<model::FoodGoods>({{"memberId", memberId()}, {"shopId", "3007"}});
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0]->goods_id, dish(*menu, 0, 0)->goods_id);
  EXPECT_EQ(mine[0]->num, 2);
  EXPECT_EQ(mine[0]->shopName, "文昌快餐");
  EXPECT_EQ(mine[1]->goods_id, dish(*menu, 0, 2)->goods_id);
  EXPECT_EQ(mine[1]->num, 1);

  ASSERT_TRUE(driver().tapText("加入购物车"));
  mine = model::Store::shared().query<model::FoodGoods>({{"memberId", memberId()}, {"shopId", "3007"}});
  ASSERT_EQ(mine.size(), 2u);
  EXPECT_EQ(mine[0]->num, 4);
  EXPECT_EQ(mine[1]->num, 2);
  EXPECT_EQ(dish(*menu, 0, 0)->num, 2);  // the menu keeps its own count
  EXPECT_EQ(model::Store::shared().first<model::FoodGoods>({{"memberId", "999"}})->num, 7);
  EXPECT_EQ(model::Store::shared().first<model::FoodGoods>({{"shopId", "3001"}})->num, 7);
}

TEST_F(FoodMenuTest, ADishListedInTwoCategoriesBecomesOneRow) {
  signInDemo();
  auto menu = open();
  // The same dish again in a category of its own, as a menu may list a favourite twice.
  auto again = std::make_shared<model::FoodCate>();
  again->cate_name = "推荐";
  auto copy = std::make_shared<model::FoodGoods>(*dish(*menu, 0, 0));
  again->goods = model::Models<model::FoodGoods>{copy};
  menu->tableArr().push_back(again);
  menu->tableView()->reloadData();
  driver().settle();
  driver().tap(header(*menu, 0));
  driver().tapRow(*menu->tableView(), {0, 0});  // ticks both: the tick is the dish id
  copy->num = 3;
  ASSERT_TRUE(driver().tapText("加入购物车"));
  auto rows = cartRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->num, 4);
}

// A dish whose cart row already holds what can be ordered is refused where it is added, in the cart's
// words, and the add stores nothing, neither that dish nor the others ticked with it; without it the
// others are added.
TEST_F(FoodMenuTest, AnAddPastWhatCanBeOrderedIsRefusedAndAddsNothing) {
  signInDemo();
  auto menu = open();
  driver().tap(header(*menu, 0));
  auto full = std::make_shared<model::FoodGoods>(*dish(*menu, 0, 0));
  full->memberId = memberId();
  full->shopId = "3007";
  full->num = FoodDetailTVC::kMaxPortions;
  model::Store::shared().insert(model::Models<model::FoodGoods>{full});
  driver().tapRow(*menu->tableView(), {0, 0});
  driver().tapRow(*menu->tableView(), {0, 2});

  ASSERT_TRUE(driver().tapText("加入购物车"));
  EXPECT_EQ(driver().hudStatus(), shop::MyCartTVC::kFoodCountBoundText);
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Error);
  auto rows = cartRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->num, FoodDetailTVC::kMaxPortions);

  driver().advance(2);
  driver().tapRow(*menu->tableView(), {0, 0});  // unticked
  ASSERT_TRUE(driver().tapText("加入购物车"));
  EXPECT_EQ(driver().hudStatus(), FoodDetailTVC::kAddedText);
  rows = cartRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->num, FoodDetailTVC::kMaxPortions);
  EXPECT_EQ(rows[1]->goods_id, dish(*menu, 0, 2)->goods_id);
  EXPECT_EQ(rows[1]->num, 1);
}

TEST_F(FoodMenuTest, TheCartButtonPassesTheLoginGate) {
  std::optional<std::string> opened;
  kit::ScreenRegistry::shared().setCart([&](const kit::Text& type) {
    opened = type;
    return ui::ViewControllerPtr(ui::make<kit::StandInVC>("确认订单"));
  });
  auto menu = open();
  ASSERT_TRUE(driver().tapText("购物车"));
  EXPECT_FALSE(opened);
  driver().tapBack();
  driver().advance(1);
  signInDemo();
  ASSERT_TRUE(driver().tapText("购物车"));
  EXPECT_EQ(opened, "972");
}

TEST_F(FoodMenuTest, AFailedLoadShowsTheNetworkMessageAndKeepsTheEntry) {
  sandbox().setFault({{"path", "/api/qvtm_app_api/getShopsInfo"}, {"kind", "http500"}});
  auto menu = open();
  EXPECT_EQ(driver().hudStatus(), std::string(api::kNetworkFailureText));
  EXPECT_EQ(menu->nameLable()->text(), "暂无");
  EXPECT_EQ(menu->addressLable()->text(), "暂无");
  EXPECT_TRUE(menu->tableArr().empty());
  EXPECT_EQ(menu->tableView()->numberOfSections(), 1);
}

// The menu that got no answer says so in its table for as long as the screen shows, not only in the
// HUD, and a tap there asks again.
TEST_F(FoodMenuTest, AMenuThatGotNoAnswerIsSaidAndATapAsksAgain) {
  const std::string said = std::string(api::kNetworkFailureText) + "，点击重试";
  for (const char* kind : {"cut", "http_no_body"}) {
    SCOPED_TRACE(kind);
    sandbox().setFault({{"path", "/api/qvtm_app_api/getShopsInfo"}, {"kind", kind}});
    auto menu = open();
    driver().advance(2.5);
    EXPECT_TRUE(driver().isTextVisible(said));
    sandbox().clearFaults();
    ASSERT_TRUE(driver().tapText(said));
    ASSERT_TRUE(waitFor([&] { return menu->tableArr().size() == 3u; }));
    driver().settle();
    EXPECT_TRUE(driver().isTextVisible("文昌快餐"));
    EXPECT_FALSE(driver().isTextVisible(said));
  }
}

TEST_F(FoodMenuTest, APoppedMenuIsDestroyedOnceItsRequestEnds) {
  std::weak_ptr<FoodDetailTVC> weak;
  {
    auto menu = kit::QUTVC::initWithStyle<FoodDetailTVC>(ui::TableViewStyle::Plain);
    menu->baseItem()->shop_id = "3007";
    weak = menu;
    nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, menu);
    driver().tapBack();
  }
  driver().advance(1);
  ASSERT_TRUE(waitFor([&] { return weak.expired(); }));
}

// The menu against replies built by hand.
class FoodMenuReplyTest : public kit::testing::ScreenTest {
 protected:
  std::shared_ptr<FoodDetailTVC> open(const nlohmann::json& dishes) {
    signInLocally("7");
    recording().setResponder([dishes](const auto&) -> std::optional<base::http::Answer> {
      return base::http::Answer::json({{"shop_info", {{"shop_id", "3007"}, {"name", "文昌快餐"}}},
                                       {"goods", {{{"cate_name", "套餐"}, {"goods", dishes}}}}});
    });
    auto menu = kit::QUTVC::initWithStyle<FoodDetailTVC>(ui::TableViewStyle::Plain);
    menu->baseItem()->shop_id = "3007";
    show(menu);
    EXPECT_TRUE(waitFor([&] { return !menu->tableArr().empty(); }));
    driver().settle();
    return menu;
  }
  model::Models<model::FoodGoods> dishes(FoodDetailTVC& menu) {
    return *menu.tableArr().at<model::FoodCate>(0)->goods;
  }
};

// A price that is not a plain amount, above zero, is no price: that dish is not offered, so no amount
// of the order can come from it.
TEST_F(FoodMenuReplyTest, DishesWithoutAPlainPriceAreNotOffered) {
  auto menu = open({{{"goods_id", "1"}, {"name", "负价"}, {"price", "-3"}},
                    {{"goods_id", "2"}, {"name", "无穷"}, {"price", "-inf"}},
                    {{"goods_id", "3"}, {"name", "两点"}, {"price", "12.3.4"}},
                    {{"goods_id", "4"}, {"name", "空价"}, {"price", ""}},
                    {{"goods_id", "5"}, {"name", "三位"}, {"price", 12.345}},
                    {{"goods_id", "6"}, {"name", "零元"}, {"price", "0.00"}},
                    {{"goods_id", "7"}, {"name", "无价"}},
                    {{"goods_id", "8"}, {"name", "黄焖鸡米饭"}, {"price", "12.50"}},
                    {{"goods_id", "9"}, {"name", "卤肉饭"}, {"price", 3}}});
  auto offered = dishes(*menu);
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[0]->name, "黄焖鸡米饭");
  EXPECT_EQ(offered[0]->price, 12.5);
  EXPECT_EQ(offered[1]->name, "卤肉饭");
}

// A count from the server that no member could have chosen is none; and adding to a stored row never
// takes its count past what a member can choose (2,147,483,647 + 1 overflowed): the add is refused.
TEST_F(FoodMenuReplyTest, CountsAreBoundedWhereTheyEnterAndWhenTheyAdd) {
  auto menu = open({{{"goods_id", "8"}, {"name", "黄焖鸡米饭"}, {"price", "12.50"}, {"num", 2147483647}},
                    {{"goods_id", "9"}, {"name", "卤肉饭"}, {"price", "3"}, {"num", -5}},
                    {{"goods_id", "10"}, {"name", "酸梅汤"}, {"price", "4"}, {"num", 2}}});
  auto list = dishes(*menu);
  EXPECT_EQ(list[0]->num, 0);
  EXPECT_EQ(list[1]->num, 0);
  EXPECT_EQ(list[2]->num, 2);

  model::FoodGoods stored;
  stored.memberId = "7";
  stored.shopId = "3007";
  stored.goods_id = "8";
  stored.price = 12.5;
  stored.num = 2147483647;  // written before counts were bounded
  model::Store::shared().insert(stored);
  driver().tap(*menu->tableView()->headerViewForSection(0)->viewWithTag(FoodDetailTVC::kHeaderButtonTag));
  ASSERT_TRUE(driver().tapRow(*menu->tableView(), {0, 0}));
  EXPECT_EQ(list[0]->num, 1);
  ASSERT_TRUE(driver().tapText("加入购物车"));
  EXPECT_EQ(driver().hudStatus(), shop::MyCartTVC::kFoodCountBoundText);
  auto rows = model::Store::shared().query<model::FoodGoods>({{"goods_id", std::string("8")}});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->num, 2147483647);
}

}  // namespace
}  // namespace food::testing
