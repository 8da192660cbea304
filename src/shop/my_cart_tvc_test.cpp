#include "shop/my_cart_tvc.h"

#include <gtest/gtest.h>

#include "api/api_client.h"
#include "kit/stepper_field.h"
#include "model/store.h"
#include "shop/format.h"
#include "shop/order_submit_vc.h"
#include "shop/register.h"
#include "shop/shop_test_support.h"
#include "ui/table_view_cell.h"

namespace shop {
namespace {

class CartTest : public testing::ShopScreenTest {
 protected:
  std::shared_ptr<MyCartTVC> open(std::optional<std::string> type) {
    auto cart = ui::make<MyCartTVC>();
    cart->setBespeakidType(std::move(type));
    nav = showThemedStack({ui::make<kit::QUVC>()}, cart);
    driver().advance(0.1);
    waitLoaded(*cart);
    return cart;
  }
  void waitLoaded(MyCartTVC& cart) {
    driver().advance(0.3);
    ASSERT_TRUE(waitFor([&] { return !cart.tableIsReloading(); }));
    driver().settle();
  }
  ui::TableViewCellPtr cell(MyCartTVC& cart, int row) {
    return cart.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
  }
  void tick(MyCartTVC& cart, int row) {
    auto c = cell(cart, row);
    ASSERT_TRUE(c);
    ASSERT_TRUE(driver().tap(*c->contentView()->viewWithTag(15))) << driver().lastFailure();
  }
  // A row of the device's food cart.
  static void addFoodRow(const std::string& member, const std::string& dish, double price, int num) {
    model::FoodGoods food;
    food.memberId = member;
    food.shopId = "3001";
    food.shopName = "文昌快餐";
    food.goods_id = dish;
    food.name = "菜" + dish;
    food.price = price;
    food.num = num;
    model::Store::shared().insert(food);
  }
  kit::StepperField& stepper(MyCartTVC& cart, int row) {
    return *std::dynamic_pointer_cast<kit::StepperField>(cell(cart, row)->contentView()->viewWithTag(13));
  }
  // The lines of the member's cash or points cart on the server.
  nlohmann::json serverCart(bool points) {
    base::Fields fields = {{"member_id", memberId()}};
    if (points) fields["type"] = "2";
    return server("/app/cart/cart_list", fields).json["cart"];
  }
  void emptyCarts() {
    for (bool points : {false, true}) {
      std::string ids;
      for (const auto& line : serverCart(points)) ids += (ids.empty() ? "" : ",") + line["id"].get<std::string>();
      if (!ids.empty()) server("/app/cart/del_cart", {{"member_id", memberId()}, {"cart_id", ids}});
    }
  }
  // The confirmation "去结算" opened, or null.
  std::shared_ptr<OrderSubmitVC> settle() {
    EXPECT_TRUE(driver().tapText("去结算"));
    return std::dynamic_pointer_cast<OrderSubmitVC>(nav->viewControllers().back());
  }
  std::shared_ptr<ui::NavigationController> nav;
};

// Backed out to the cart while the server makes the order of its lines: once the order exists, the cart
// on screen shows that its lines are gone, and its total follows.
TEST_F(CartTest, TheCartOnScreenFollowsAnOrderOfItsLines) {
  signInDemo();
  addToCart(*goodsModelsOfType("826")[0]->_id, 2);
  auto cart = open(std::nullopt);
  ASSERT_EQ(cart->tableArr().size(), 1u);
  ASSERT_TRUE(driver().tap(*cart->aView()->subviews()[0]));  // 全选
  EXPECT_NE(cart->totalPriceLable()->text(), "合计:￥0.00元");
  ASSERT_TRUE(driver().tapText("去结算"));
  auto submit = std::dynamic_pointer_cast<OrderSubmitVC>(nav->viewControllers().back());
  ASSERT_TRUE(submit);
  ASSERT_TRUE(waitFor([&] { return submit->currentAddress() != nullptr; }));
  driver().advance(1);
  // Held until the cart has shown its lines not ordered yet.
  sandbox().setFault({{"path", "/app/order/add_order"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("提交订单"));
  driver().advance(1);
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(waitForSent("order/add_order", 1));
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
  }
  ASSERT_EQ(nav->topViewController(), cart.get());
  waitLoaded(*cart);
  ASSERT_EQ(cart->tableArr().size(), 1u) << "not ordered yet";
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(waitFor([&] {
    driver().advance(0.1);
    return cart->tableArr().empty();
  }));
  waitLoaded(*cart);
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:￥0.00元");
  EXPECT_TRUE(driver().isTextVisible("购物车为空"));
}

TEST_F(CartTest, CashCartTicksSumsAndDeletesTheTickedLines) {
  signInDemo();
  auto goods = goodsModelsOfType("826");
  addToCart(*goods[0]->_id, 2);
  auto lines = addToCart(*goods[1]->_id, 1);
  ASSERT_EQ(lines.size(), 2u);
  auto cart = open(std::nullopt);
  EXPECT_EQ(driver().topTitle(), "购物车");
  ASSERT_EQ(cart->tableArr().size(), 2u);
  auto a = cart->tableArr().at<model::Cart>(0), b = cart->tableArr().at<model::Cart>(1);
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:￥0.00元");

  tick(*cart, 0);
  base::Cents onlyA = *a->price * a->num;
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:￥" + base::centsText(onlyA) + "元");
  // Select-all after a tick holds A's key twice and still counts it once.
  ASSERT_TRUE(driver().tap(*cart->aView()->subviews()[0]));
  EXPECT_EQ(cart->selectIdArr().size(), 3u);
  base::Cents both = onlyA + *b->price * b->num;
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:￥" + base::centsText(both) + "元");

  cart->editMethod();
  driver().settle();
  EXPECT_TRUE(cart->aView()->isHidden());
  ASSERT_TRUE(driver().tapText("删除"));
  ASSERT_TRUE(driver().tapText("删除"));  // ignored while the first deletion runs
  ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::state() == ui::ProgressHUD::State::Success; }));
  EXPECT_EQ(requestsTo("cart/del_cart"), 1u);
  EXPECT_TRUE(cart->tableArr().empty());
  EXPECT_TRUE(cart->selectIdArr().empty());
  EXPECT_TRUE(driver().isTextVisible("购物车为空"));
  EXPECT_TRUE(server("/app/cart/cart_list", {{"member_id", memberId()}}).json["cart"].empty());
}

// Once its lines are ordered the server answers the cart with "n" "购物车为空": that is its word on the
// cart, so the ordered line goes and the text shows. A failure of the network says nothing about the
// cart: the rows stay.
TEST_F(CartTest, AnOrderedLineLeavesOnTheServersEmptyCartButNotOnANetworkFailure) {
  signInDemo();
  auto lines = addToCart(*goodsModelsOfType("826")[0]->_id, 1);
  auto cart = open(std::nullopt);
  ASSERT_EQ(cart->tableArr().size(), 1u);
  tick(*cart, 0);
  auto reload = [&] {
    driver().pullToRefresh(*cart->tableView());
    waitLoaded(*cart);
  };

  sandbox().setFault({{"path", "/app/cart/cart_list"}, {"kind", "http500"}, {"count", 1}});
  reload();
  EXPECT_EQ(cart->tableArr().size(), 1u);

  auto r = server("/app/order/add_order", {{"member_id", memberId()}, {"pay_type", "2"}, {"pick_up_status", "2"},
                                           {"addressid", defaultAddressId()},
                                           {"cart_ids", lines[0]["id"].get<std::string>()}});
  ASSERT_EQ(r.statusText(), "y") << r.body;
  reload();
  EXPECT_TRUE(cart->tableArr().empty());
  EXPECT_TRUE(driver().isTextVisible("购物车为空"));
  EXPECT_FALSE(driver().isTextVisible(lines[0].value("name", "?")));
}

// With the servers gone a cart with a line in it does not pass for an empty one: it says the network
// failed.
TEST_F(CartTest, ACartThatGotNoAnswerSaysTheNetworkFailed) {
  signInDemo();
  addToCart(*goodsModelsOfType("826")[0]->_id, 1);
  sandbox().stop();
  auto cart = open(std::nullopt);
  EXPECT_TRUE(cart->tableArr().empty());
  EXPECT_TRUE(driver().isTextVisible("网络错误"));
  EXPECT_FALSE(driver().isTextVisible("暂无数据"));
}

TEST_F(CartTest, CountChangesGoToTheServerAndAFailureSetsTheStepperBack) {
  signInDemo();
  addToCart(*goodsModelsOfType("826")[0]->_id, 2);
  auto cart = open(std::nullopt);
  auto line = cart->tableArr().at<model::Cart>(0);
  ASSERT_TRUE(line);
  EXPECT_EQ(stepper(*cart, 0).currentValue(), 2);

  auto cartIdle = [] {
    const auto& groups = api::APIClient::sharedClient().conDic();
    auto group = groups.find("MyCartTVC");
    return group == groups.end() || group->second.empty();
  };
  // Up to 3 and, once that succeeded, back to 2: two updates, and the row ends at 2.
  ASSERT_TRUE(driver().tap(*stepper(*cart, 0).plusButton()));
  ASSERT_TRUE(waitFor([&] { return requestsTo("cart/upd_cart") == 1 && cartIdle(); }));
  EXPECT_EQ(line->num, 3);
  ASSERT_TRUE(driver().tap(*stepper(*cart, 0).minusButton()));
  ASSERT_TRUE(waitFor([&] { return requestsTo("cart/upd_cart") == 2 && cartIdle(); }));
  driver().advance(3);
  EXPECT_EQ(line->num, 2);
  EXPECT_EQ(server("/app/cart/cart_list", {{"member_id", memberId()}}).json["cart"][0]["num"].dump(), "2");

  sandbox().setFault({{"path", "/app/cart/upd_cart"}, {"kind", "status_n"}, {"info", "库存不足"}, {"count", 1}});
  ASSERT_TRUE(driver().tap(*stepper(*cart, 0).plusButton()));
  ASSERT_TRUE(waitFor([&] { return requestsTo("cart/upd_cart") == 3 && cartIdle(); }));
  EXPECT_EQ(driver().hudStatus(), "库存不足");
  EXPECT_EQ(line->num, 2);
  EXPECT_EQ(stepper(*cart, 0).currentValue(), 2);

  // A step back to the line's count while the step up still runs differs from the count asked last,
  // so it is sent too.
  sandbox().setFault({{"path", "/app/cart/upd_cart"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tap(*stepper(*cart, 0).plusButton()));
  ASSERT_TRUE(driver().tap(*stepper(*cart, 0).minusButton()));
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(waitFor([&] { return requestsTo("cart/upd_cart") == 5 && cartIdle(); }));
}

// A count change that got no answer may have been made (the server took 2): the cart is read again and
// shows the server's count, and the confirmation shows what the server will order. Points cart and cash
// cart alike.
TEST_F(CartTest, ACountChangeWithoutAnAnswerShowsTheServersCount) {
  signInDemo();
  for (bool points : {true, false}) {
    SCOPED_TRACE(points ? "points cart" : "cash cart");
    addToCart(*goodsModelsOfType(points ? "6691" : "826")[0]->_id, 1, points);
    auto cart = open(points ? std::optional<std::string>("669") : std::nullopt);
    auto line = cart->tableArr().at<model::Cart>(0);
    ASSERT_TRUE(line);
    sandbox().setFault({{"path", "/app/cart/upd_cart"}, {"kind", "cut"}, {"count", 1}});
    ASSERT_TRUE(driver().tap(*stepper(*cart, 0).plusButton()));
    ASSERT_TRUE(waitForHud(MyCartTVC::kCountMayHaveChangedText));
    ASSERT_TRUE(waitFor([&] { return !cart->tableIsReloading() && !cart->countsUnsettled(); }));
    driver().settle();
    auto reread = cart->tableArr().at<model::Cart>(0);
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->num, 2);
    EXPECT_EQ(stepper(*cart, 0).currentValue(), 2);
    EXPECT_EQ(requestsTo("cart/upd_cart"), points ? 1u : 2u) << "nothing sent again";
    tick(*cart, 0);
    ASSERT_TRUE(driver().tapText("去结算"));
    auto submit = std::dynamic_pointer_cast<OrderSubmitVC>(nav->viewControllers().back());
    ASSERT_TRUE(submit);
    std::string total = points ? base::centsText(*reread->integral * 2) + "分" : base::yuanText(*reread->price * 2, "元");
    EXPECT_EQ(submit->totalLable()->text(), "合计总额：" + total);
  }
}

// Two quick steps with the first answer late: the second goes once the first is answered, so the server
// takes them in the member's order and the count set last stands, on the server and on the screen.
// Until then the cart settles nothing.
TEST_F(CartTest, TheCountSetLastStandsWhenTheFirstAnswerIsLate) {
  signInDemo();
  addToCart(*goodsModelsOfType("6691")[0]->_id, 1, true);
  auto cart = open(std::string("669"));
  tick(*cart, 0);
  sandbox().setFault({{"path", "/app/cart/upd_cart"}, {"kind", "late"}, {"delayMs", 3000}, {"count", 1}});
  ASSERT_TRUE(driver().tap(*stepper(*cart, 0).plusButton()));
  ASSERT_TRUE(waitForSent("cart/upd_cart", 1));
  ASSERT_TRUE(driver().tap(*stepper(*cart, 0).plusButton()));
  driver().advance(0.3);
  EXPECT_EQ(sent("cart/upd_cart").size(), 1u) << "one change of a line at a time";
  EXPECT_EQ(stepper(*cart, 0).currentValue(), 3);
  ASSERT_TRUE(driver().tapText("去结算"));
  EXPECT_EQ(driver().hudStatus(), MyCartTVC::kCountsChangingText);
  EXPECT_EQ(nav->topViewController(), cart.get());

  ASSERT_TRUE(waitFor([&] { return sent("cart/upd_cart").size() == 2u && !cart->countsUnsettled(); }));
  driver().settle();
  auto requests = sent("cart/upd_cart");
  EXPECT_EQ(requests[0].fields["num"], "2");
  EXPECT_EQ(requests[1].fields["num"], "3");
  auto line = cart->tableArr().at<model::Cart>(0);
  EXPECT_EQ(line->num, 3);
  EXPECT_EQ(stepper(*cart, 0).currentValue(), 3);
  EXPECT_EQ(server("/app/cart/cart_list", {{"member_id", memberId()}, {"type", "2"}}).json["cart"][0]["num"].dump(), "3");
  ASSERT_TRUE(driver().tapText("去结算"));
  auto submit = std::dynamic_pointer_cast<OrderSubmitVC>(nav->viewControllers().back());
  ASSERT_TRUE(submit);
  EXPECT_EQ(submit->totalLable()->text(), "合计总额：" + base::centsText(*line->integral * 3) + "分");
}

// A count typed digit by digit while the first digit's change is out: the answer leaves the typing be,
// and the count typed in full goes once that change is answered.
TEST_F(CartTest, ACountTypedWhileItsChangeIsOutGoesWhenItIsAnswered) {
  signInDemo();
  addToCart(*goodsModelsOfType("826")[0]->_id, 1);
  auto cart = open(std::nullopt);
  auto& field = *stepper(*cart, 0).textField();
  ASSERT_TRUE(driver().tap(field));
  ASSERT_TRUE(driver().clearText());
  sandbox().setFault({{"path", "/app/cart/upd_cart"}, {"kind", "late"}, {"delayMs", 1500}, {"count", 1}});
  ASSERT_TRUE(driver().typeText("2"));
  ASSERT_TRUE(waitForSent("cart/upd_cart", 1));
  ASSERT_TRUE(driver().typeText("3"));
  ASSERT_TRUE(waitFor([&] { return sent("cart/upd_cart").size() == 2u && !cart->countsUnsettled(); }));
  EXPECT_TRUE(field.isFirstResponder()) << "an answer ended the typing";
  auto requests = sent("cart/upd_cart");
  EXPECT_EQ(requests[0].fields["num"], "2");
  EXPECT_EQ(requests[1].fields["num"], "23");
  EXPECT_EQ(cart->tableArr().at<model::Cart>(0)->num, 23);
  EXPECT_EQ(field.text(), "23");
}

// A cart read before a change of it was answered never puts the old cart back: not the count before a
// "+" (read as the cart comes back from the confirmation, or by a pull), nor a line deleted meanwhile.
// The read lands last, held at the sandbox until the change is answered. What the cart shows, and what
// the confirmation takes, is the server's cart after the change.
TEST_F(CartTest, ACartReadBeforeAChangeWasAnsweredNeverPutsTheOldCartBack) {
  signInDemo();
  struct Road {
    const char* name;
    std::optional<std::string> type;
    bool backFromConfirmation;  // else a pull
    bool deletes;               // else "+"
  } roads[] = {
      {"points cart, back from the confirmation, +", "669", true, false},
      {"cash cart, a pull, +", std::nullopt, false, false},
      {"cash cart, a pull, a line deleted", std::nullopt, false, true},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    emptyCarts();
    const bool points = road.type == "669";
    auto goods = goodsModelsOfType(points ? "6691" : "826");
    if (road.deletes) addToCart(*goods[1]->_id, 1, points);
    addToCart(*goods[0]->_id, 1, points);
    auto cart = open(road.type);
    ASSERT_EQ(cart->tableArr().size(), road.deletes ? 2u : 1u);
    tick(*cart, 0);

    const size_t reads = sent("cart/cart_list").size();
    const size_t changes = sent(road.deletes ? "cart/del_cart" : "cart/upd_cart").size();
    if (road.backFromConfirmation) {
      ASSERT_TRUE(settle());
      sandbox().setFault({{"path", "/app/cart/cart_list"}, {"kind", "late"}, {"delayMs", 60000}, {"count", 1}});
      ASSERT_TRUE(driver().tapBack());
      driver().advance(1);
      ASSERT_EQ(nav->topViewController(), cart.get());
    } else {
      sandbox().setFault({{"path", "/app/cart/cart_list"}, {"kind", "late"}, {"delayMs", 60000}, {"count", 1}});
      driver().pullToRefresh(*cart->tableView());
    }
    ASSERT_TRUE(waitForSent("cart/cart_list", reads + 1));

    if (road.deletes) {
      cart->editMethod();
      driver().settle();
      ASSERT_TRUE(driver().tapText("删除"));
      ASSERT_TRUE(waitFor([&] { return sent("cart/del_cart").size() == changes + 1 && !cart->countsUnsettled(); }));
      cart->editMethod();
      driver().settle();
    } else {
      ASSERT_TRUE(driver().tap(*stepper(*cart, 0).plusButton()));
      ASSERT_TRUE(waitFor([&] { return sent("cart/upd_cart").size() == changes + 1 && !cart->countsUnsettled(); }));
    }
    ASSERT_TRUE(sandbox().releaseHeld("/app/cart/cart_list"));
    ASSERT_TRUE(waitForRequests());
    ASSERT_TRUE(waitFor([&] { return !cart->tableIsReloading(); }));
    driver().settle();

    auto held = serverCart(points);
    ASSERT_EQ(cart->tableArr().size(), held.size());
    if (road.deletes) {
      tick(*cart, 0);
    } else {
      EXPECT_EQ(stepper(*cart, 0).currentValue(), 2);
    }
    auto submit = settle();
    ASSERT_TRUE(submit);
    ASSERT_EQ(submit->cartArr().size(), held.size());
    for (size_t i = 0; i < held.size(); ++i) {
      EXPECT_EQ(submit->cartArr()[i]->iD, held[i]["id"].get<std::string>());
      EXPECT_EQ(std::to_string(submit->cartArr()[i]->num), held[i]["num"].dump()) << "the server's count";
    }
    sandbox().clearFaults();
  }
}

// A count change that got no answer, and a cart read again that got none either: the counts are not
// the server's, and "去结算" hands nothing on until a pull reads the cart whole.
TEST_F(CartTest, CountsUnreadAfterALostChangeSettleNothingUntilAPull) {
  signInDemo();
  addToCart(*goodsModelsOfType("826")[0]->_id, 1);
  auto cart = open(std::nullopt);
  tick(*cart, 0);
  sandbox().setFault({{"path", "/app/cart/upd_cart"}, {"kind", "cut"}, {"count", 1}});
  sandbox().setFault({{"path", "/app/cart/cart_list"}, {"kind", "http500"}, {"count", 1}});
  ASSERT_TRUE(driver().tap(*stepper(*cart, 0).plusButton()));
  ASSERT_TRUE(waitForHud(MyCartTVC::kCountMayHaveChangedText));
  ASSERT_TRUE(waitForRequests());
  ASSERT_TRUE(waitFor([&] { return !cart->tableIsReloading(); }));
  driver().settle();
  ASSERT_TRUE(driver().tapText("去结算"));
  EXPECT_EQ(driver().hudStatus(), MyCartTVC::kCountsUnknownText);
  EXPECT_EQ(nav->topViewController(), cart.get());

  driver().pullToRefresh(*cart->tableView());
  waitLoaded(*cart);
  EXPECT_EQ(stepper(*cart, 0).currentValue(), 2);
  auto submit = settle();
  ASSERT_TRUE(submit);
  ASSERT_EQ(submit->cartArr().size(), 1u);
  EXPECT_EQ(submit->cartArr()[0]->num, 2);
}

// "去结算" ends the typing of a count first, whether it then opens the confirmation or refuses: an
// emptied count field shows the count that stands, which is the one the confirmation takes.
TEST_F(CartTest, SettlingEndsTheTypingOfACount) {
  signInDemo();
  addToCart(*goodsModelsOfType("826")[0]->_id, 3);
  auto cart = open(std::nullopt);
  auto& field = *stepper(*cart, 0).textField();
  ASSERT_TRUE(driver().tap(field));
  ASSERT_TRUE(driver().clearText());
  ASSERT_TRUE(driver().tapText("去结算"));
  EXPECT_EQ(driver().hudStatus(), "请选选择商品");
  EXPECT_FALSE(field.isFirstResponder());
  EXPECT_EQ(field.text(), "3");

  tick(*cart, 0);
  ASSERT_TRUE(driver().tap(field));
  ASSERT_TRUE(driver().clearText());
  auto submit = settle();
  ASSERT_TRUE(submit);
  EXPECT_EQ(field.text(), "3");
  ASSERT_EQ(submit->cartArr().size(), 1u);
  EXPECT_EQ(submit->cartArr()[0]->num, 3);
}

// A deletion's answer removes the lines it deleted, not the lines ticked when it lands: ticks changed
// while it is out stay as the member left them. A deletion without an answer reads the cart again
// instead of keeping the line and inviting a second deletion.
TEST_F(CartTest, ADeletionRemovesTheLinesItDeleted) {
  signInDemo();
  auto goods = goodsModelsOfType("826");
  for (int i = 0; i < 3; ++i) addToCart(*goods[i]->_id, 1);
  auto cart = open(std::nullopt);
  ASSERT_EQ(cart->tableArr().size(), 3u);
  auto id = [&](int row) { return cart->tableArr().at<model::Cart>(row)->iD.value_or(""); };
  std::string a = id(0), b = id(1), c = id(2);
  cart->editMethod();
  driver().settle();

  sandbox().setFault({{"path", "/app/cart/del_cart"}, {"kind", "late"}, {"delayMs", 3000}, {"count", 1}});
  tick(*cart, 0);
  ASSERT_TRUE(driver().tapText("删除"));
  ASSERT_TRUE(waitForSent("cart/del_cart", 1));
  tick(*cart, 0);  // A unticked and B ticked while A's deletion is out
  tick(*cart, 1);
  ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::state() == ui::ProgressHUD::State::Success; }));
  ASSERT_EQ(cart->tableArr().size(), 2u);
  EXPECT_EQ(id(0), b);
  EXPECT_EQ(id(1), c);
  EXPECT_EQ(cart->selectIdArr(), std::vector<std::string>{b});
  EXPECT_FALSE(driver().isTextVisible("购物车为空"));

  sandbox().setFault({{"path", "/app/cart/del_cart"}, {"kind", "cut"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("删除"));
  ASSERT_TRUE(waitForHud(MyCartTVC::kDeleteMayHaveHappenedText));
  ASSERT_TRUE(waitFor([&] { return !cart->tableIsReloading() && !cart->countsUnsettled(); }));
  driver().settle();
  ASSERT_EQ(cart->tableArr().size(), 1u);
  EXPECT_EQ(id(0), c);
  EXPECT_EQ(requestsTo("cart/del_cart"), 2u);
  auto held = server("/app/cart/cart_list", {{"member_id", memberId()}}).json["cart"];
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0]["id"], c);
}

// A cart the member has left says nothing when its count change fails: no "网络请示失败" over the cart
// opened since.
TEST_F(CartTest, ALeftCartSaysNothing) {
  signInDemo();
  addToCart(*goodsModelsOfType("826")[0]->_id, 1);
  std::weak_ptr<MyCartTVC> left;
  {
    auto cart = open(std::nullopt);
    left = cart;
    sandbox().setFault({{"path", "/app/cart/upd_cart"}, {"kind", "cut"}, {"delayMs", 1500}, {"count", 1}});
    ASSERT_TRUE(driver().tap(*stepper(*cart, 0).plusButton()));
    ASSERT_TRUE(waitForSent("cart/upd_cart", 1));
  }
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  auto again = ui::make<MyCartTVC>();
  nav->pushViewController(again, false);
  driver().advance(0.1);
  waitLoaded(*again);
  ui::ProgressHUD::dismiss();
  ASSERT_TRUE(waitFor([&] { return left.expired(); })) << "the left cart's change is answered";
  driver().settle();
  EXPECT_NE(ui::ProgressHUD::state(), ui::ProgressHUD::State::Error) << driver().hudStatus().value_or("");
  EXPECT_EQ(sent("cart/upd_cart").size(), 1u);
}

// A flash sale or a limited offer orders one goods: a second ticked line is refused before the
// confirmation.
TEST_F(CartTest, ALimitedOfferSettlesOneLine) {
  signInDemo();
  auto goods = goodsModelsOfType("826");
  addToCart(*goods[0]->_id, 1);
  addToCart(*goods[1]->_id, 1);
  auto cart = open(std::string("673"));
  tick(*cart, 0);
  tick(*cart, 1);
  ASSERT_TRUE(driver().tapText("去结算"));
  EXPECT_EQ(driver().hudStatus(), MyCartTVC::kOneGoodsOnlyText);
  EXPECT_EQ(nav->topViewController(), cart.get());
  tick(*cart, 1);
  ASSERT_TRUE(driver().tapText("去结算"));
  auto submit = std::dynamic_pointer_cast<OrderSubmitVC>(nav->viewControllers().back());
  ASSERT_TRUE(submit);
  EXPECT_EQ(submit->cartArr().size(), 1u);
}

TEST_F(CartTest, SettlingHandsTheTickedLinesToConfirmation) {
  signInDemo();
  auto goods = goodsModelsOfType("826");
  addToCart(*goods[0]->_id, 1);
  addToCart(*goods[1]->_id, 1);
  auto cart = open(std::string("826"));
  ASSERT_TRUE(driver().tapText("去结算"));
  EXPECT_EQ(driver().hudStatus(), "请选选择商品");
  tick(*cart, 1);
  ASSERT_TRUE(driver().tapText("去结算"));
  auto submit = std::dynamic_pointer_cast<OrderSubmitVC>(nav->viewControllers().back());
  ASSERT_TRUE(submit);
  ASSERT_EQ(submit->cartArr().size(), 1u);
  EXPECT_EQ(submit->cartArr()[0], cart->tableArr().at<model::Cart>(1));
  EXPECT_EQ(submit->bespeakidType(), "826");
}

TEST_F(CartTest, PointsCartSumsPointsWithItsOwnTexts) {
  signInDemo();
  addToCart(*goodsModelsOfType("6691")[0]->_id, 2, true);
  auto cart = open(std::string("669"));
  EXPECT_EQ(driver().topTitle(), "积分购物车");
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:0分");  // nothing ticked, after the load too
  auto line = cart->tableArr().at<model::Cart>(0);
  ASSERT_TRUE(line);
  tick(*cart, 0);
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:￥" + base::centsText(*line->integral * 2) + "分");
  tick(*cart, 0);
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:0分");
}

TEST_F(CartTest, TheFoodCartActsOnTheMembersRowsOnly) {
  signInDemo();
  addFoodRow(memberId(), "11", 12, 1);
  addFoodRow(memberId(), "11", 12, 2);  // the same dish twice: two rows, ticked apart
  addFoodRow("999", "12", 30, 1);       // another member's row on this device
  registerShopScreens(kit::ScreenRegistry::shared());

  auto cart = open(std::string("972"));
  EXPECT_EQ(driver().topTitle(), "确认订单");
  ASSERT_EQ(cart->tableArr().size(), 2u);
  ASSERT_TRUE(driver().tapText("去结算"));
  EXPECT_EQ(driver().hudStatus(), "请选选择美食");

  tick(*cart, 1);
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:￥24.00元");
  ASSERT_TRUE(driver().tap(*cart->aView()->subviews()[0]));  // select-all adds no key twice
  EXPECT_EQ(cart->selectIdArr().size(), 2u);
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:￥36.00元");

  ASSERT_TRUE(driver().tap(*stepper(*cart, 0).plusButton()));
  EXPECT_EQ(model::Store::shared().query<model::FoodGoods>({{"memberId", memberId()}})[0]->num, 2);
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:￥48.00元");

  ASSERT_TRUE(driver().tapText("去结算"));
  EXPECT_EQ(driver().topTitle(), "用餐方式");
  driver().tapBack();
  driver().advance(1);
  waitLoaded(*cart);

  cart->editMethod();
  driver().settle();
  tick(*cart, 0);  // untick the first row
  ASSERT_TRUE(driver().tapText("删除"));
  EXPECT_EQ(cart->tableArr().size(), 1u);
  EXPECT_EQ(model::Store::shared().query<model::FoodGoods>().size(), 2u);
  EXPECT_EQ(model::Store::shared().query<model::FoodGoods>({{"memberId", std::string("999")}}).size(), 1u);
}

// A count field emptied in the food cart goes on showing the count that stands (not a grey "0"), and
// the total and the dining screen carry that count: what it shows is what is ordered.
TEST_F(CartTest, AnEmptiedFoodCountShowsTheCountThatIsOrdered) {
  signInDemo();
  addFoodRow(memberId(), "11", 18, 4);
  registerShopScreens(kit::ScreenRegistry::shared());
  auto cart = open(std::string("972"));
  tick(*cart, 0);
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:￥72.00元");
  auto& field = *stepper(*cart, 0).textField();
  ASSERT_TRUE(driver().tap(field));
  ASSERT_TRUE(driver().clearText());
  ASSERT_TRUE(driver().tap(*cart->totalPriceLable()));  // somewhere else on the screen
  EXPECT_EQ(field.text().empty() ? field.placeholder().value_or("") : field.text(), "4");
  EXPECT_EQ(cart->totalPriceLable()->text(), "合计:￥72.00元");
  ASSERT_TRUE(driver().tapText("去结算"));
  EXPECT_EQ(driver().topTitle(), "用餐方式");
  EXPECT_EQ(model::Store::shared().query<model::FoodGoods>({{"memberId", memberId()}})[0]->num, 4);
  EXPECT_EQ(field.text(), "4") << "settling ends the typing";
}

// A line's price from the server shows only when it is an amount ("abc" is none, not ￥0.00); a ticked
// line without one leaves the total without one too, rather than "￥inf元". The total is a sum of cents:
// 444 pieces at 338.90 add 150471.60, where single precision made them 150471.59.
class CartPricesTest : public kit::testing::ScreenTest {};

TEST_F(CartPricesTest, LinePricesAndTheTotalShowOnlyAsAmounts) {
  recording().setResponder([](const auto&) -> std::optional<base::http::Answer> {
    nlohmann::json cart = nlohmann::json::array();
    for (const char* price : {"12.5", "1e300", "-0", "abc"}) {
      cart.push_back({{"id", price}, {"name", "货"}, {"price", price}, {"num", "1"}});
    }
    cart.push_back({{"id", "9"}, {"name", "微波炉 标准款"}, {"price", 338.9}, {"num", "444"}});
    return base::http::Answer::json({{"status", "y"}, {"info", "ok"}, {"cart", cart}});
  });
  signInLocally();
  auto cart = ui::make<MyCartTVC>();
  auto nav = showThemedStack({ui::make<kit::QUVC>()}, cart);
  driver().advance(0.5);
  ASSERT_EQ(cart->tableArr().size(), 5u);
  auto row = [&](int i) { return cart->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(i, 0))->contentView(); };
  const char* shown[] = {"货\n￥12.50", "货\n", "货\n￥0.00", "货\n", "微波炉 标准款\n￥338.90"};
  for (int i = 0; i < 5; ++i) {
    auto text = std::dynamic_pointer_cast<ui::Label>(row(i)->viewWithTag(12));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text().value_or(""), shown[i]) << i;
  }
  ASSERT_TRUE(driver().tap(*row(0)->viewWithTag(15)));
  EXPECT_EQ(cart->totalPriceLable()->text(), std::string("合计:￥12.50元"));
  ASSERT_TRUE(driver().tap(*row(4)->viewWithTag(15)));
  EXPECT_EQ(cart->totalPriceLable()->text(), std::string("合计:￥150484.10元"));
  for (int unread : {1, 3}) {
    ASSERT_TRUE(driver().tap(*row(unread)->viewWithTag(15)));
    EXPECT_EQ(cart->totalPriceLable()->text(), std::string("合计:")) << unread;
    ASSERT_TRUE(driver().tap(*row(unread)->viewWithTag(15)));
  }
}

}  // namespace
}  // namespace shop
