// The roads from the settled food cart: the way of dining, the takeaway through payment and the table
// reservation, against the sandbox.

#include <ctime>
#include <regex>

#include "api/api_object.h"
#include "food/food_order_submit_vc.h"
#include "food/food_select_type_vc.h"
#include "food/food_test_fixture.h"
#include "food/food_type_yuyue_vc.h"
#include "food/register.h"
#include "model/store.h"
#include "shop/my_cart_tvc.h"
#include "shop/order_pay_type_vc.h"
#include "shop/order_submit_vc.h"
#include "ui/alert.h"

namespace food::testing {
namespace {

class FoodOrderTest : public FoodScreenTest {
 protected:
  // The member's cart rows of one shop, as the cart loads them from the store.
  model::Models<model::FoodGoods> cart(const std::string& shopId, const std::string& shopName,
                                       std::vector<std::tuple<std::string, std::string, double, int>> dishes) {
    model::Models<model::FoodGoods> rows;
    for (const auto& [id, name, price, num] : dishes) {
      auto row = std::make_shared<model::FoodGoods>();
      row->memberId = memberId();
      row->shopId = shopId;
      row->shopName = shopName;
      row->goods_id = id;
      row->name = name;
      row->price = price;
      row->num = num;
      rows.push_back(row);
    }
    model::Store::shared().insert(rows);
    return model::Store::shared().query<model::FoodGoods>({{"shopId", shopId}});
  }
  model::Models<model::FoodGoods> wenchang() {
    return cart("3007", "文昌快餐", {{"300710", "黄焖鸡米饭", 12.5, 2}, {"300711", "卤肉饭", 3, 1}});
  }
  size_t storedRows() { return model::Store::shared().query<model::FoodGoods>().size(); }

  std::shared_ptr<FoodSelectTypeVC> openWay(model::Models<model::FoodGoods> rows) {
    auto way = ui::make<FoodSelectTypeVC>();
    way->setFoodArr(std::move(rows));
    way->setShopId(std::nullopt);  // the cart hands on shop fields that nothing fills
    way->setShopName(std::nullopt);
    nav = showThemedStack({ui::make<kit::StandInVC>("美食"), ui::make<kit::StandInVC>("确认订单")}, way);
    return way;
  }
  template <class T>
  T* top() {
    return dynamic_cast<T*>(nav->topViewController());
  }
  bool settleOn(const std::function<bool()>& cond) {
    bool ok = waitFor([&] {
      driver().advance(0.4);
      return cond();
    });
    driver().advance(1);
    return ok;
  }

  // The table reservation of the dishes over one screen, every entry filled.
  std::shared_ptr<FoodTypeYuyueVC> fillReservation(model::Models<model::FoodGoods> rows) {
    auto form = ui::make<FoodTypeYuyueVC>();
    form->setFoodArr(std::move(rows));
    nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, form);
    for (auto [field, text] : {std::pair{form->telField(), "13700137000"}, std::pair{form->nameField(), "张三"},
                               std::pair{form->numField(), "2"}, std::pair{form->addressField(), "文昌街"}}) {
      EXPECT_TRUE(driver().typeText(*field, text));
      field->endEditing(true);
    }
    driver().advance(1);
    return form;
  }
  // The takeaway of the dishes over one screen, its default address loaded.
  std::shared_ptr<FoodOrderSubmitVC> openTakeaway(model::Models<model::FoodGoods> rows) {
    auto takeaway = ui::make<FoodOrderSubmitVC>();
    takeaway->setFoodArr(std::move(rows));
    nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, takeaway);
    EXPECT_TRUE(waitFor([&] { return takeaway->currentAddress() != nullptr; }));
    return takeaway;
  }
  // "确认下单并支付" on the form in front, then "微信支付" cancelled on WeChat's page, and back on the form:
  // the payment screen that made the order, the order's id and the amount it showed.
  struct Cancelled {
    std::string order;
    base::Amount money;
  };
  Cancelled orderedAndCancelled(services::FakePaymentConfirmer& confirmer) {
    driver().advance(1);
    confirmer.setConfirms(false);
    EXPECT_TRUE(driver().tapText("确认下单并支付"));
    EXPECT_TRUE(settleOn([&] { return top<shop::OrderPayTypeVC>() != nullptr; }));
    auto* first = top<shop::OrderPayTypeVC>();
    if (!first) return {};
    EXPECT_TRUE(driver().tapText("微信支付"));
    EXPECT_TRUE(settleOn([&] { return first->createdOrderId() && !confirmer.questions().empty(); }));
    Cancelled cancelled{first->createdOrderId().value_or(""), first->money()};
    EXPECT_TRUE(driver().tapBack());
    driver().advance(1);
    confirmer.setConfirms(true);
    return cancelled;
  }

  // "确认下单并支付" on the form in front and "微信支付", paid on WeChat's page; back on the form.
  void paidWithWeChat(services::FakePaymentConfirmer& confirmer) {
    size_t outcomes = confirmer.outcomes().size();
    ASSERT_TRUE(driver().tapText("确认下单并支付"));
    ASSERT_TRUE(settleOn([&] { return top<shop::OrderPayTypeVC>() != nullptr; }));
    ASSERT_TRUE(driver().tapText("微信支付"));
    ASSERT_TRUE(settleOn([&] { return confirmer.outcomes().size() > outcomes; }));
    ASSERT_TRUE(confirmer.outcomes().back().paid);
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
  }

  // The clock at the real present, as the sandbox dates its orders.
  void realClock() {
    driver().clock().set(double(std::time(nullptr)));
    driver().clock().setDeviceZone(base::RealClock().deviceZone());
  }

  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(FoodOrderTest, TakeawayThroughPaymentWithTheOrderNote) {
  signInDemo();
  auto way = openWay(wenchang());
  EXPECT_EQ(way->totalLable()->text(), "￥28.00");
  ASSERT_TRUE(driver().tapText("外卖送餐"));
  ASSERT_TRUE(settleOn([&] { return top<FoodOrderSubmitVC>() != nullptr; }));
  EXPECT_EQ(loggedRequests("shopOpen").back().value("goodsid", ""), "300710,300711");

  auto* submit = top<FoodOrderSubmitVC>();
  ASSERT_TRUE(waitFor([&] { return submit->currentAddress() != nullptr; }));
  EXPECT_EQ(submit->totalLable()->text(), "￥28.00");
  EXPECT_EQ(submit->goodsPriceLable()->text(), "￥28.00");
  EXPECT_EQ(submit->peopleNameLable()->text(), "收件人:" + submit->currentAddress()->name.value_or(""));
  // The panel opens the address book; coming back fetches the default address again.
  size_t fetched = loggedRequests("address/default_address").size();
  ASSERT_TRUE(driver().tap(*submit->peopleAddressLable()));
  driver().advance(1);
  EXPECT_EQ(nav->topViewController()->title(), "收货地址");
  driver().tapBack();
  ASSERT_TRUE(settleOn([&] { return loggedRequests("address/default_address").size() > fetched; }));
  ASSERT_TRUE(driver().typeText(*submit->noteTextView(), "少辣")) << driver().lastFailure();
  submit->noteTextView()->endEditing(true);

  // Backing out of payment keeps the cart. A submit waits for the default the confirmation reads as it
  // comes back, so the payment screen is waited for.
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  ASSERT_TRUE(settleOn([&] { return top<shop::OrderPayTypeVC>() != nullptr; })) << driver().hudStatus().value_or("");
  EXPECT_EQ(top<shop::OrderPayTypeVC>()->money(), 2800);
  EXPECT_EQ(storedRows(), 2u);
  driver().tapBack();
  ASSERT_TRUE(settleOn([&] { return top<FoodOrderSubmitVC>() != nullptr; }));
  EXPECT_EQ(storedRows(), 2u);

  // A refused order keeps it too.
  sandbox().setFault({{"path", "/app/order/cate_order"}, {"kind", "status_n"}, {"info", "暂停接单"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  ASSERT_TRUE(settleOn([&] { return top<shop::OrderPayTypeVC>() != nullptr; })) << driver().hudStatus().value_or("");
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(waitForHud("暂停接单"));
  EXPECT_EQ(storedRows(), 2u);

  // Paid: the order exists, its rows leave the cart and three screens leave the stack.
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(waitFor([&] { return storedRows() == 0; }));
  auto sent = loggedRequests("order/cate_order").back();
  EXPECT_EQ(sent.value("note", ""),
            "文昌快餐: 黄焖鸡米饭 * 12.50元/份 * 2份 , 卤肉饭 * 3.00元/份 * 1份  合计：28.00元\n\n\n备注：少辣");
  EXPECT_EQ(sent.value("money", ""), "28.00");
  EXPECT_EQ(sent.value("addressid", ""), submit->currentAddress()->iD.value_or("?"));
  ASSERT_TRUE(settleOn([&] { return nav->viewControllers().size() == 2; }));
  EXPECT_EQ(nav->topViewController()->title(), "确认订单");
  auto orders = sandbox().post("/app/order/orders", {{"id", memberId()}, {"offset", "0"}, {"limit", "20"}}).json["orders"];
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].value("pay_status", ""), "已付款");
}

// A takeaway of every dish in the food cart leaves the cart empty, and the cart, shown again beneath
// the screens that leave after the payment, says so.
TEST_F(FoodOrderTest, AFoodCartEmptiedByATakeawaySaysItIsEmpty) {
  signInDemo();
  registerFoodScreens(kit::ScreenRegistry::shared());
  wenchang();
  auto cartScreen = ui::make<shop::MyCartTVC>();
  cartScreen->setBespeakidType(std::string("972"));
  nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, cartScreen);
  ASSERT_TRUE(settleOn([&] { return cartScreen->tableArr().size() == 2; }));
  ASSERT_TRUE(driver().tapText("全选"));
  ASSERT_TRUE(driver().tapText("去结算"));
  ASSERT_TRUE(settleOn([&] { return top<FoodSelectTypeVC>() != nullptr; }));
  ASSERT_TRUE(driver().tapText("外卖送餐"));
  ASSERT_TRUE(settleOn([&] { return top<FoodOrderSubmitVC>() != nullptr; }));
  auto* submit = top<FoodOrderSubmitVC>();
  ASSERT_TRUE(waitFor([&] { return submit->currentAddress() != nullptr; }));
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  driver().advance(1);
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(settleOn([&] { return nav->topViewController() == cartScreen.get(); }));
  ASSERT_TRUE(settleOn([&] { return cartScreen->tableArr().empty() && !cartScreen->tableIsReloading(); }));
  EXPECT_EQ(storedRows(), 0u);
  EXPECT_TRUE(driver().isTextVisible(shop::MyCartTVC::kEmptyCartText));
}

// 444 portions at 338.90 are ￥150471.60 on every screen and in every request of both roads (single
// precision made them 150471.59): the way of dining, the takeaway, its note and the money it sends, and
// the table reservation's.
TEST_F(FoodOrderTest, ALargeOrderIsShownAndSentToTheCent) {
  signInDemo();
  auto dishes = [&] { return cart("3007", "文昌快餐", {{"300710", "黄焖鸡米饭", 338.9, 444}}); };
  auto way = openWay(dishes());
  EXPECT_EQ(way->totalLable()->text(), "￥150471.60");
  ASSERT_TRUE(driver().tapText("外卖送餐"));
  ASSERT_TRUE(settleOn([&] { return top<FoodOrderSubmitVC>() != nullptr; }));
  auto* submit = top<FoodOrderSubmitVC>();
  ASSERT_TRUE(waitFor([&] { return submit->currentAddress() != nullptr; }));
  EXPECT_EQ(submit->totalLable()->text(), "￥150471.60");
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  ASSERT_TRUE(settleOn([&] { return top<shop::OrderPayTypeVC>() != nullptr; }));
  EXPECT_TRUE(driver().isTextVisible("￥150471.60"));
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(settleOn([&] { return !loggedRequests("order/cate_order").empty(); }));
  auto sent = loggedRequests("order/cate_order").back();
  EXPECT_EQ(sent.value("money", ""), "150471.60");
  EXPECT_EQ(sent.value("note", ""), "文昌快餐: 黄焖鸡米饭 * 338.90元/份 * 444份  合计：150471.60元\n\n");
  model::Store::shared().clear<model::FoodGoods>();

  fillReservation(dishes());
  EXPECT_TRUE(driver().isTextVisible("￥150471.60"));
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  ASSERT_TRUE(settleOn([&] { return !loggedRequests("bespeaks/cate_bespeaks").empty(); }));
  EXPECT_EQ(loggedRequests("bespeaks/cate_bespeaks").back().value("money", ""), "150471.60");
}

TEST_F(FoodOrderTest, AClosedShopIsRefusedAndNothingIsPushed) {
  signInDemo();
  auto way = openWay(cart("3012", "竹里私房菜", {{"301210", "红烧肉", 30, 1}}));
  ASSERT_TRUE(driver().tapText("外卖送餐"));
  ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::state() == ui::ProgressHUD::State::Error; }));
  EXPECT_EQ(nav->topViewController(), way.get());
  EXPECT_EQ(loggedRequests("shopOpen").back().value("goodsid", ""), "301210");
  EXPECT_EQ(storedRows(), 1u);

  // A failed check says so and pushes nothing either.
  sandbox().setFault({{"path", "/api/qvtm_app_api/shopOpen"}, {"kind", "http500"}});
  driver().advance(5);
  ASSERT_TRUE(driver().tapText("外卖送餐"));
  ASSERT_TRUE(waitForHud(api::kNetworkFailureText));
  EXPECT_EQ(nav->topViewController(), way.get());
}

// With nothing settled the way of dining says the cart is empty and offers neither way on.
TEST_F(FoodOrderTest, NothingSettledOffersNoWayOn) {
  signInDemo();
  auto way = openWay({});
  EXPECT_EQ(way->totalLable()->text(), "￥0.00");
  EXPECT_TRUE(driver().isTextVisible(shop::MyCartTVC::kEmptyCartText));
  for (const char* road : {"外卖送餐", "预约订餐"}) {
    EXPECT_FALSE(driver().tapText(road)) << road;
    driver().advance(1);
    EXPECT_EQ(nav->topViewController(), way.get());
  }
  EXPECT_TRUE(loggedRequests("shopOpen").empty());
}

// A takeaway paid through WeChat, whose payment screen stays; back twice, the way of dining shows the
// cart as it holds it: the dishes the order took are not offered again, it says the cart is empty and
// offers neither way. One takeaway, paid once.
TEST_F(FoodOrderTest, TheWayOfDiningOffersNoDishesAnOrderTook) {
  signInDemo();
  realClock();
  auto confirmer = useAutoConfirmedPayments(true);
  auto way = openWay(wenchang());
  EXPECT_EQ(way->totalLable()->text(), "￥28.00");
  ASSERT_TRUE(driver().tapText("外卖送餐"));
  ASSERT_TRUE(settleOn([&] { return top<FoodOrderSubmitVC>() != nullptr; }));
  auto* takeaway = top<FoodOrderSubmitVC>();
  ASSERT_TRUE(waitFor([&] { return takeaway->currentAddress() != nullptr; }));
  driver().advance(1);
  paidWithWeChat(*confirmer);
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_EQ(top<FoodSelectTypeVC>(), way.get());
  EXPECT_EQ(way->totalLable()->text(), "￥0.00");
  EXPECT_TRUE(driver().isTextVisible(shop::MyCartTVC::kEmptyCartText));
  EXPECT_FALSE(driver().tapText("外卖送餐"));
  EXPECT_FALSE(driver().tapText("预约订餐"));
  driver().advance(1);
  EXPECT_EQ(top<FoodSelectTypeVC>(), way.get());
  ASSERT_TRUE(waitForRequests());
  EXPECT_EQ(loggedRequests("order/cate_order").size(), 1u);
  EXPECT_EQ(loggedRequests("api/qvtm_app_api/shopOpen").size(), 1u);
}

TEST_F(FoodOrderTest, TakeawayWithoutAnAddressDeletesNothing) {
  auto submit = ui::make<FoodOrderSubmitVC>();
  signInDemo();
  submit->setFoodArr(wenchang());
  model::User::logout();
  nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, submit);
  ASSERT_TRUE(waitForHud(api::kLoginFirstText));
  EXPECT_EQ(submit->peopleNameLable()->text(), "收件人:暂无");
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  EXPECT_EQ(driver().hudStatus(), FoodOrderSubmitVC::kNoAddressText);
  EXPECT_EQ(nav->topViewController(), submit.get());
  EXPECT_EQ(storedRows(), 2u);
}

TEST_F(FoodOrderTest, TableReservationThroughPayment) {
  signInDemo();
  auto way = openWay(wenchang());
  ASSERT_TRUE(driver().tapText("预约订餐"));
  driver().advance(1);
  auto* form = top<FoodTypeYuyueVC>();
  ASSERT_TRUE(form);
  EXPECT_TRUE(loggedRequests("shopOpen").empty());
  // From the cart the shop fields come empty; the dishes' one shop fills them.
  EXPECT_EQ(form->shopId(), "3007");
  EXPECT_EQ(form->shopName(), "文昌快餐");
  EXPECT_EQ(form->totalLable()->text(), "￥28.00");
  EXPECT_TRUE(std::regex_match(form->timeField()->text(), std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})")));

  struct Step {
    ui::TextField* field;
    const char* text;
    const char* refusal;  // shown while this entry is the first empty one
  };
  const Step steps[] = {{form->telField().get(), "13700137000", "请输入手机号"},
                        {form->nameField().get(), "张三", "请输入姓名"},
                        {form->numField().get(), "4", "请输入预约人数"},
                        {form->addressField().get(), "文昌街12号", "请输入地址"}};
  for (const auto& step : steps) {
    ASSERT_TRUE(driver().tapText("确认下单并支付"));
    EXPECT_EQ(driver().hudStatus(), step.refusal);
    ASSERT_TRUE(driver().typeText(*step.field, step.text));
    step.field->endEditing(true);
  }
  EXPECT_EQ(storedRows(), 2u);
  std::string time = form->timeField()->text();
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  ASSERT_TRUE(settleOn([&] { return top<shop::OrderPayTypeVC>() != nullptr; }));
  auto sent = loggedRequests("bespeaks/cate_bespeaks").back();
  EXPECT_EQ(sent.value("money", ""), "28.00");
  EXPECT_EQ(sent.value("number", ""), "4");
  EXPECT_EQ(sent.value("time", ""), time);
  EXPECT_EQ(sent.value("note", ""), "文昌快餐: 黄焖鸡米饭 * 12.50元/份 * 2份 , 卤肉饭 * 3.00元/份 * 1份  合计：28.00元\n\n");
  auto* pay = top<shop::OrderPayTypeVC>();
  ASSERT_TRUE(pay->itemYuyue());
  EXPECT_EQ(pay->itemYuyue()->shopid, "3007");
  EXPECT_EQ(pay->itemYuyue()->member_id, memberId());
  EXPECT_TRUE(pay->itemYuyue()->bespeakid && !pay->itemYuyue()->bespeakid->empty());
  EXPECT_EQ(pay->money(), 2800);
  EXPECT_EQ(storedRows(), 0u);

  ASSERT_TRUE(driver().tapText("微信支付"));
  ASSERT_TRUE(waitFor([&] { return !loggedRequests("bespeaks/buy_bespeak").empty(); }));
  EXPECT_EQ(loggedRequests("bespeaks/buy_bespeak").back().value("pay_type", ""), "2");
}

// Backed out of the payment screen while the server makes the takeaway: no payment app opens and no
// HUD stays, the order waits unpaid, the food cart on screen drops the ordered dishes and its total
// follows, and the payment screen goes once its request has ended.
TEST_F(FoodOrderTest, ATakeawayLeftWhileItsOrderIsMadeIsNotPaidAndLeavesTheCartShown) {
  signInDemo();
  useSandboxPayments();
  wenchang();
  auto foodCart = ui::make<shop::MyCartTVC>();
  foodCart->setBespeakidType(std::string("972"));
  nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, foodCart);
  driver().advance(1);
  ASSERT_TRUE(driver().tapText("全选"));
  EXPECT_EQ(foodCart->totalPriceLable()->text(), "合计:￥28.00元");
  auto submit = ui::make<FoodOrderSubmitVC>();
  submit->setFoodArr(model::Store::shared().query<model::FoodGoods>());
  nav->pushViewController(submit, false);
  ASSERT_TRUE(waitFor([&] { return submit->currentAddress() != nullptr; }));
  driver().advance(1);

  // Held until the member is back on the cart.
  sandbox().setFault({{"path", "/app/order/cate_order"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  driver().advance(1);
  std::weak_ptr<shop::OrderPayTypeVC> pay =
      std::dynamic_pointer_cast<shop::OrderPayTypeVC>(nav->viewControllers().back());
  ASSERT_TRUE(pay.lock());
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(waitForSent("order/cate_order", 1));
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_EQ(nav->topViewController(), foodCart.get());
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(waitFor([&] { return storedRows() == 0; }));
  ASSERT_TRUE(waitForRequests());
  driver().advance(1);

  EXPECT_TRUE(pay.expired());
  EXPECT_TRUE(ui::Popup::queue().empty());
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Hidden) << driver().hudStatus().value_or("");
  EXPECT_FALSE(driver().isTextVisible("黄焖鸡米饭"));
  EXPECT_EQ(foodCart->totalPriceLable()->text(), "合计:￥0.00元");
  EXPECT_TRUE(loggedRequests("pay/alipay").empty());
  auto orders = sandbox().post("/app/order/orders", {{"id", memberId()}, {"offset", "0"}, {"limit", "20"}}).json["orders"];
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].value("pay_status", ""), "未付款");
}

// Back on the takeaway or the reservation form after WeChat was cancelled, the button opens the payment
// of the order already made: one order of each, paid once, and one reservation.
TEST_F(FoodOrderTest, SubmittedAgainTheFormsPayTheOrderTheyMade) {
  signInDemo();
  auto confirmer = useAutoConfirmedPayments(false);
  for (bool table : {false, true}) {
    if (table) {
      fillReservation(wenchang());
    } else {
      openTakeaway(wenchang());
    }
    auto first = orderedAndCancelled(*confirmer);
    ASSERT_TRUE(driver().tapText("确认下单并支付"));
    ASSERT_TRUE(settleOn([&] { return top<shop::OrderPayTypeVC>() != nullptr; }));
    auto* again = top<shop::OrderPayTypeVC>();
    EXPECT_EQ(again->createdOrderId(), first.order);
    EXPECT_EQ(again->money(), first.money);
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(settleOn([&] { return nav->viewControllers().size() == 1; }));
  }
  EXPECT_EQ(loggedRequests("order/cate_order").size(), 1u);
  EXPECT_EQ(loggedRequests("bespeaks/cate_bespeaks").size(), 1u);
  EXPECT_EQ(loggedRequests("bespeaks/buy_bespeak").size(), 1u);
  EXPECT_EQ(loggedRequests("order/order_pay").size(), 2u);
  auto orders = sandbox().post("/app/order/orders", {{"id", memberId()}, {"offset", "0"}, {"limit", "20"}}).json["orders"];
  ASSERT_EQ(orders.size(), 2u);
  for (const auto& order : orders) EXPECT_EQ(order.value("pay_status", ""), "已付款");
}

// Changed after their order was made (WeChat cancelled), the forms pay what they show: a takeaway with a
// note added since is ordered anew and paid; a table for more people and another contact is reserved
// anew and its new order paid. The earlier orders wait unpaid; nothing says an order may exist.
TEST_F(FoodOrderTest, ChangedAfterTheirOrderTheFormsPayWhatTheyShow) {
  signInDemo();
  realClock();
  auto confirmer = useAutoConfirmedPayments(false);
  for (bool table : {false, true}) {
    std::shared_ptr<FoodOrderSubmitVC> takeaway;
    std::shared_ptr<FoodTypeYuyueVC> reservation;
    if (table) {
      reservation = fillReservation(wenchang());
    } else {
      takeaway = openTakeaway(wenchang());
    }
    auto first = orderedAndCancelled(*confirmer);
    if (table) {
      ASSERT_TRUE(driver().typeText(*reservation->numField(), "0"));  // 20 people
      ASSERT_TRUE(driver().typeText(*reservation->nameField(), "李"));
      reservation->nameField()->endEditing(true);
    } else {
      ASSERT_TRUE(driver().typeText(*takeaway->noteTextView(), "少辣"));
      takeaway->noteTextView()->resignFirstResponder();
    }
    ASSERT_TRUE(driver().tapText("确认下单并支付"));
    ASSERT_TRUE(settleOn([&] { return top<shop::OrderPayTypeVC>() != nullptr; }));
    auto* again = top<shop::OrderPayTypeVC>();
    EXPECT_NE(again->createdOrderId(), first.order);
    EXPECT_EQ(again->money(), first.money);
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(settleOn([&] { return nav->viewControllers().size() == 1; })) << driver().hudStatus().value_or("");
    for (const auto& popup : driver().popups()) EXPECT_NE(popup.message, shop::kOrderMayExistText);
  }
  EXPECT_EQ(loggedRequests("order/cate_order").size(), 2u);
  auto reserved = loggedRequests("bespeaks/cate_bespeaks");
  ASSERT_EQ(reserved.size(), 2u);
  EXPECT_EQ(reserved[1].value("number", ""), "20");
  EXPECT_EQ(reserved[1].value("name", ""), "张三李");
  auto bought = loggedRequests("bespeaks/buy_bespeak");
  ASSERT_EQ(bought.size(), 2u);
  EXPECT_NE(bought[0].value("bespeakid", ""), bought[1].value("bespeakid", ""));
  // Newest first: the table paid, the table unpaid, the takeaway paid with the note typed since, the
  // takeaway unpaid.
  auto orders = sandbox().post("/app/order/orders", {{"id", memberId()}, {"offset", "0"}, {"limit", "20"}}).json["orders"];
  ASSERT_EQ(orders.size(), 4u);
  std::vector<std::string> paid;
  for (const auto& order : orders) paid.push_back(order.value("pay_status", ""));
  EXPECT_EQ(paid, (std::vector<std::string>{"已付款", "未付款", "已付款", "未付款"}));
  auto detail = sandbox().post("/app/order/order_detail", {{"memberid", memberId()},
                                                           {"order_id", base::formText(orders[2]["id"]).value_or("")},
                                                           {"offset", "0"},
                                                           {"limit", "20"}});
  EXPECT_TRUE(detail.json.value("note", "").ends_with("少辣")) << detail.body;
}

// A takeaway paid through WeChat, whose result never reaches the program; back on the form the member
// types "周末送" and orders again with Alipay. The first order is read before anything else is made, found
// paid and said so: no second takeaway is made or paid.
TEST_F(FoodOrderTest, ATakeawayPaidThroughWeChatIsNotOrderedAgainWhenItsNoteChanges) {
  signInDemo();
  realClock();
  auto confirmer = useAutoConfirmedPayments(true);
  auto takeaway = openTakeaway(wenchang());
  driver().advance(1);
  paidWithWeChat(*confirmer);
  ASSERT_TRUE(driver().typeText(*takeaway->noteTextView(), "周末送"));
  takeaway->noteTextView()->resignFirstResponder();
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  ASSERT_TRUE(settleOn([&] { return top<shop::OrderPayTypeVC>() != nullptr; }));
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  EXPECT_TRUE(waitForPopup(shop::kFirstOrderPaidText)) << driver().hudStatus().value_or("(none)");
  ASSERT_TRUE(waitForRequests());
  EXPECT_EQ(loggedRequests("order/cate_order").size(), 1u);
  EXPECT_TRUE(loggedRequests("pay/alipay").empty());
  auto orders = sandbox().post("/app/order/orders", {{"id", memberId()}, {"offset", "0"}, {"limit", "20"}}).json["orders"];
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].value("pay_status", ""), "已付款");
}

// One confirmation is one purchase. The form's order as first confirmed went to WeChat and was
// cancelled; changed (a note on the takeaway, 20 people at the table), its order was paid through WeChat;
// changed back and submitted: the paid order is read and said paid, and the first form's own unpaid
// order is neither paid nor, for the table, registered and ordered again. Then a table paid through
// WeChat and changed to 20 people registers nothing. One paid order each.
TEST_F(FoodOrderTest, BackToTheFirstFormAfterAChangedOneWasPaidNothingMoreIsPaid) {
  signInDemo();
  realClock();
  auto confirmer = useAutoConfirmedPayments(false);
  auto orders = [&] {
    return sandbox().post("/app/order/orders", {{"id", memberId()}, {"offset", "0"}, {"limit", "20"}}).json["orders"];
  };
  struct Case {
    const char* name;
    bool table, cancelledFirst;
  } cases[] = {{"takeaway", false, true}, {"table", true, true}, {"table paid, then changed", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t listed = orders().size(), registrations = loggedRequests("bespeaks/cate_bespeaks").size(),
           alipay = loggedRequests("pay/alipay").size();
    std::shared_ptr<FoodOrderSubmitVC> takeaway;
    std::shared_ptr<FoodTypeYuyueVC> reservation;
    if (c.table) {
      reservation = fillReservation(wenchang());
    } else {
      takeaway = openTakeaway(wenchang());
    }
    auto change = [&](bool back) {
      if (c.table) {
        ASSERT_TRUE(driver().typeText(*reservation->numField(), back ? "" : "0"));  // 20 people, or 2 again
        if (back) {
          ASSERT_TRUE(driver().clearText());
          ASSERT_TRUE(driver().typeText("2"));
        }
        reservation->numField()->endEditing(true);
      } else {
        ASSERT_TRUE(driver().typeText(*takeaway->noteTextView(), back ? "" : "少辣"));
        if (back) {
          ASSERT_TRUE(driver().clearText());
        }
        takeaway->noteTextView()->resignFirstResponder();
      }
      driver().advance(1);
    };
    if (c.cancelledFirst) {
      orderedAndCancelled(*confirmer);
      change(false);
      paidWithWeChat(*confirmer);
      change(true);
    } else {
      confirmer->setConfirms(true);
      paidWithWeChat(*confirmer);
      change(false);
    }
    ASSERT_TRUE(driver().tapText("确认下单并支付"));
    if (!c.table) {
      ASSERT_TRUE(settleOn([&] { return top<shop::OrderPayTypeVC>() != nullptr; }));
      ASSERT_TRUE(driver().tapText("支付宝支付"));
    }
    EXPECT_TRUE(waitForPopup(shop::kFirstOrderPaidText)) << driver().hudStatus().value_or("(none)");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
    ASSERT_TRUE(waitForRequests());
    driver().advance(1);
    EXPECT_EQ(loggedRequests("pay/alipay").size(), alipay);
    if (c.table) {
      EXPECT_EQ(loggedRequests("bespeaks/cate_bespeaks").size(), registrations + (c.cancelledFirst ? 2 : 1));
    }
    auto now = orders();
    ASSERT_EQ(now.size(), listed + (c.cancelledFirst ? 2 : 1));
    size_t paid = 0;
    for (size_t i = 0; i + listed < now.size(); ++i) paid += now[i].value("pay_status", "") == "已付款";
    EXPECT_EQ(paid, 1u);
    confirmer->setConfirms(false);
  }
}

// A table for 2 is submitted and its registration held; meanwhile the member makes it 20 people, and
// submits again or not, or submits again and then adds to the name before the answer. The first
// registration's answer opens no payment for the form that changed, nor does a kept submit whose form
// changed again: the submit kept meanwhile, or the member's next one, registers the form as it stands,
// and the order paid is the one of what the form shows.
TEST_F(FoodOrderTest, ATableChangedWhileItIsRegisteredPaysTheFormAsItStands) {
  signInDemo();
  realClock();
  useAutoConfirmedPayments(true);
  enum class Then { SubmittedAgain, SubmittedAgainThenChanged, SubmittedAfterTheAnswer };
  for (Then then : {Then::SubmittedAgain, Then::SubmittedAgainThenChanged, Then::SubmittedAfterTheAnswer}) {
    SCOPED_TRACE(int(then));
    const bool keptStands = then == Then::SubmittedAgain;
    const std::string name = then == Then::SubmittedAgainThenChanged ? "张三李" : "张三";
    size_t before = loggedRequests("bespeaks/cate_bespeaks").size();
    auto form = fillReservation(wenchang());
    size_t sentBefore = sent("bespeaks/cate_bespeaks").size();
    sandbox().setFault({{"path", "/app/bespeaks/cate_bespeaks"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
    ASSERT_TRUE(driver().tapText("确认下单并支付"));
    ASSERT_TRUE(waitForSent("bespeaks/cate_bespeaks", sentBefore + 1));
    ASSERT_TRUE(driver().typeText(*form->numField(), "0"));  // 20 people
    form->numField()->endEditing(true);
    if (then != Then::SubmittedAfterTheAnswer) {
      ASSERT_TRUE(driver().tapText("确认下单并支付"));
      EXPECT_EQ(driver().hudStatus(), "预约中...");
    }
    if (then == Then::SubmittedAgainThenChanged) {
      ASSERT_TRUE(driver().typeText(*form->nameField(), "李"));
      form->nameField()->endEditing(true);
    }
    ASSERT_TRUE(sandbox().releaseHeld());
    if (!keptStands) {
      ASSERT_TRUE(waitForRequests());
      driver().advance(1);
      EXPECT_EQ(top<FoodTypeYuyueVC>(), form.get()) << "no payment opened for a form that no longer stands";
      EXPECT_EQ(loggedRequests("bespeaks/cate_bespeaks").size(), before + 1);
      ASSERT_TRUE(driver().tapText("确认下单并支付"));
    }
    ASSERT_TRUE(settleOn([&] { return top<shop::OrderPayTypeVC>() != nullptr; })) << driver().hudStatus().value_or("");
    EXPECT_EQ(nav->viewControllers().size(), 3u) << "one payment opened";
    auto reserved = loggedRequests("bespeaks/cate_bespeaks");
    ASSERT_EQ(reserved.size(), before + 2);
    EXPECT_EQ(reserved[before].value("number", ""), "2");
    EXPECT_EQ(reserved[before + 1].value("number", ""), "20");
    EXPECT_EQ(reserved[before + 1].value("name", ""), name);
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(settleOn([&] { return nav->viewControllers().size() == 1; })) << driver().hudStatus().value_or("");
    auto orders = sandbox().post("/app/order/orders", {{"id", memberId()}, {"offset", "0"}, {"limit", "20"}}).json["orders"];
    ASSERT_FALSE(orders.empty());
    EXPECT_EQ(orders[0].value("pay_status", ""), "已付款");
    EXPECT_EQ(base::formText(orders[0]["num"]), "20");
  }
}

// A reservation answered "y" without its id may have been taken: it is said so and never sent again, the
// dishes stay in the cart.
TEST_F(FoodOrderTest, AReservationAnsweredWithoutItsIdIsSentOnce) {
  signInDemo();
  auto form = fillReservation(wenchang());
  sandbox().setFault({{"path", "/app/bespeaks/cate_bespeaks"},
                      {"kind", "reply"},
                      {"reply", {{"status", "y"}, {"info", "预约成功"}}},
                      {"count", 1}});
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  ASSERT_TRUE(waitForHud(shop::kReservationMayExistText)) << driver().hudStatus().value_or("");
  driver().advance(1);
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  EXPECT_EQ(driver().hudStatus(), shop::kReservationMayExistText);
  ASSERT_TRUE(waitForRequests());
  EXPECT_EQ(loggedRequests("bespeaks/cate_bespeaks").size(), 1u);
  EXPECT_EQ(top<FoodTypeYuyueVC>(), form.get());
  EXPECT_EQ(storedRows(), 2u);
}

// The takeaway submitted again while its order is being made (the server slow), or after the reply to
// its order request broke off (the server made it): the new payment screen pays that order. One food
// order, paid once; its order request sent once; the dishes gone from the cart.
TEST_F(FoodOrderTest, SubmittedAgainWhileItsOrderIsMadeOrAfterItsReplyWasLostTheTakeawayPaysThatOrder) {
  signInDemo();
  realClock();
  for (const char* fault : {"delay", "cut"}) {
    size_t logged = loggedRequests("order/cate_order").size();
    auto takeaway = ui::make<FoodOrderSubmitVC>();
    takeaway->setFoodArr(wenchang());
    nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, takeaway);
    ASSERT_TRUE(waitFor([&] { return takeaway->currentAddress() != nullptr; }));
    driver().advance(1);
    // The slow order is held until it is submitted again.
    const bool held = std::string(fault) == "delay";
    sandbox().setFault({{"path", "/app/order/cate_order"}, {"kind", fault}, {"delayMs", held ? 60000 : 2500}, {"count", 1}});
    ASSERT_TRUE(driver().tapText("确认下单并支付"));
    driver().advance(1);
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(waitForSent("order/cate_order", sent("order/cate_order").size() + 1));
    if (std::string(fault) == "cut") {
      ASSERT_TRUE(waitForPopup(shop::kOrderMayExistText)) << driver().hudStatus().value_or("");
      ASSERT_TRUE(driver().tapPopupButton("取消"));
    }
    driver().advance(1);
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
    ASSERT_EQ(top<FoodOrderSubmitVC>(), takeaway.get());

    // Back in view, the takeaway reads its default address again: the submit goes on once it answered.
    ASSERT_TRUE(driver().tapText("确认下单并支付"));
    ASSERT_TRUE(waitFor([&] {
      driver().advance(0.1);
      return top<shop::OrderPayTypeVC>() != nullptr;
    }));
    driver().advance(1);
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    if (held) {
      ASSERT_TRUE(sandbox().releaseHeld());
    }
    ASSERT_TRUE(waitFor([&] {
      driver().advance(0.1);
      return nav->viewControllers().size() == 1;
    })) << fault << ": " << driver().hudStatus().value_or("");
    // The first request may still be on its way: its order would come after the one paid.
    ASSERT_TRUE(waitForRequests());
    EXPECT_EQ(loggedRequests("order/cate_order").size(), logged + 1) << fault;
    EXPECT_EQ(storedRows(), 0u) << fault;
  }
  auto orders = sandbox().post("/app/order/orders", {{"id", memberId()}, {"offset", "0"}, {"limit", "20"}}).json["orders"];
  ASSERT_EQ(orders.size(), 2u);
  for (const auto& order : orders) EXPECT_EQ(order.value("pay_status", ""), "已付款");
}

// Two taps on "确认下单并支付" a second apart while the server is slow to take the reservation: one
// reservation is sent and one payment screen opens.
TEST_F(FoodOrderTest, TwoTapsOnASlowTableFormSendOneReservation) {
  signInDemo();
  auto form = fillReservation(wenchang());
  // Held until the second tap is made.
  sandbox().setFault({{"path", "/app/bespeaks/cate_bespeaks"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  driver().advance(1);
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(waitForRequests());
  driver().advance(1);
  EXPECT_EQ(loggedRequests("bespeaks/cate_bespeaks").size(), 1u);
  EXPECT_EQ(nav->viewControllers().size(), 3u);
  EXPECT_TRUE(top<shop::OrderPayTypeVC>());
}

// The reply to the reservation broke off after the server took it: the reservation may exist, so the
// form says so at once, and the button sends no second one; the dishes stay in the cart and no payment
// opens.
TEST_F(FoodOrderTest, AReservationWhoseReplyWasLostIsNotSentAgain) {
  signInDemo();
  auto form = fillReservation(wenchang());
  sandbox().setFault({{"path", "/app/bespeaks/cate_bespeaks"}, {"kind", "cut"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  ASSERT_TRUE(waitForHud(shop::kReservationMayExistText)) << driver().hudStatus().value_or("");
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  ASSERT_TRUE(waitForRequests());
  driver().advance(1);
  EXPECT_EQ(driver().hudStatus(), shop::kReservationMayExistText);
  EXPECT_EQ(loggedRequests("bespeaks/cate_bespeaks").size(), 1u);
  EXPECT_EQ(top<FoodTypeYuyueVC>(), form.get());
  EXPECT_EQ(storedRows(), 2u);
}

// Dishes whose price is no amount (a food server's 1e300) leave no total: neither the takeaway nor the
// table reservation sends anything for them, and each says why.
TEST_F(FoodOrderTest, DishesWithoutAnAmountAreNeitherOrderedNorReserved) {
  signInDemo();
  auto priceless = [&] { return cart("3007", "文昌快餐", {{"300710", "黄焖鸡米饭", 1e300, 1}, {"300711", "卤肉饭", 3, 1}}); };
  auto takeaway = ui::make<FoodOrderSubmitVC>();
  takeaway->setFoodArr(priceless());
  nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, takeaway);
  ASSERT_TRUE(waitFor([&] { return takeaway->currentAddress() != nullptr; }));
  driver().advance(2);
  EXPECT_FALSE(driver().isTextVisible("￥inf"));
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  EXPECT_EQ(driver().hudStatus(), shop::OrderSubmitVC::kNoAmountText);
  EXPECT_EQ(top<FoodOrderSubmitVC>(), takeaway.get());
  model::Store::shared().clear<model::FoodGoods>();

  auto form = fillReservation(priceless());
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  EXPECT_EQ(driver().hudStatus(), shop::OrderSubmitVC::kNoAmountText);
  ASSERT_TRUE(waitForRequests());
  driver().advance(1);
  EXPECT_TRUE(loggedRequests("bespeaks/cate_bespeaks").empty());
  EXPECT_EQ(top<FoodTypeYuyueVC>(), form.get());
  EXPECT_EQ(storedRows(), 2u);
}

// A reservation answered after the member left the form opens nothing, shows nothing and keeps the
// dishes in the cart; its reservation waits unpaid on the server.
TEST_F(FoodOrderTest, AReservationAnsweredAfterTheFormWasLeftOpensNothingAndKeepsTheDishes) {
  signInDemo();
  auto form = fillReservation(wenchang());
  // Held until the member has left the form.
  sandbox().setFault({{"path", "/app/bespeaks/cate_bespeaks"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(waitForRequests());
  driver().advance(1);
  EXPECT_EQ(loggedRequests("bespeaks/cate_bespeaks").size(), 1u);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(storedRows(), 2u);
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Hidden) << driver().hudStatus().value_or("");
  EXPECT_TRUE(loggedRequests("bespeaks/buy_bespeak").empty());
}

TEST_F(FoodOrderTest, ARefusedReservationKeepsTheCart) {
  signInDemo();
  sandbox().setFault({{"path", "/app/bespeaks/cate_bespeaks"}, {"kind", "status_n"}, {"info", "今日已约满"}});
  auto form = ui::make<FoodTypeYuyueVC>();
  form->setFoodArr(wenchang());
  nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, form);
  for (auto [field, text] : {std::pair{form->telField(), "13700137000"}, std::pair{form->nameField(), " "},
                             std::pair{form->numField(), "2"}, std::pair{form->addressField(), "文昌街"}}) {
    driver().typeText(*field, text);
    field->endEditing(true);
  }
  ASSERT_TRUE(driver().tapText("确认下单并支付"));
  ASSERT_TRUE(waitForHud("今日已约满"));
  EXPECT_EQ(nav->topViewController(), form.get());
  EXPECT_EQ(storedRows(), 2u);
  EXPECT_EQ(loggedRequests("bespeaks/cate_bespeaks").back().value("name", ""), " ");
}

class FoodReplyTest : public kit::testing::ScreenTest {};

// An accepted reservation that names no reservation id may have been taken, and cannot be paid: it is
// said so, the dishes stay in the cart, no payment screen opens and no second reservation goes.
TEST_F(FoodReplyTest, AnAcceptedReservationWithoutItsIdMayExistKeepsTheCartAndIsSentOnce) {
  signInLocally("7");
  model::FoodGoods dish;
  dish.memberId = "7";
  dish.shopId = "3007";
  dish.shopName = "文昌快餐";
  dish.goods_id = "8";
  dish.name = "黄焖鸡米饭";
  dish.price = 12.5;
  dish.num = 2;
  model::Store::shared().insert(dish);
  for (const nlohmann::json& reply : {nlohmann::json{{"status", "y"}, {"info", "预约成功"}},
                                      nlohmann::json{{"status", "y"}, {"info", "预约成功"}, {"bespeakid", ""}},
                                      nlohmann::json{{"status", "y"}, {"info", "预约成功"}, {"bespeakid", nullptr}}}) {
    recording().setResponder([reply](const auto&) -> std::optional<base::http::Answer> {
      return base::http::Answer::json(reply);
    });
    auto form = ui::make<FoodTypeYuyueVC>();
    form->setFoodArr(model::Store::shared().query<model::FoodGoods>());
    auto nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, form);
    for (auto [field, text] : {std::pair{form->telField(), "13700137000"}, std::pair{form->nameField(), "张三"},
                               std::pair{form->numField(), "2"}, std::pair{form->addressField(), "文昌街"}}) {
      driver().typeText(*field, text);
      field->endEditing(true);
    }
    size_t before = recording().count();
    ASSERT_TRUE(driver().tapText("确认下单并支付"));
    ASSERT_TRUE(waitForHud(shop::kReservationMayExistText)) << reply.dump();
    driver().advance(1);
    // It may have been taken: pressed again, nothing goes.
    ASSERT_TRUE(driver().tapText("确认下单并支付"));
    EXPECT_EQ(driver().hudStatus(), shop::kReservationMayExistText) << reply.dump();
    EXPECT_EQ(recording().count(), before + 1) << reply.dump();
    driver().advance(1);
    EXPECT_EQ(nav->topViewController(), form.get()) << reply.dump();
    EXPECT_EQ(model::Store::shared().query<model::FoodGoods>().size(), 1u) << reply.dump();
  }
}

// The takeaway's default address that got no answer is said where the address stands, not taken for
// none: "确认下单并支付" asks for it again instead of saying that none was chosen, and so does a tap on the
// address, which then shows it.
TEST_F(FoodOrderTest, AnAddressThatGotNoAnswerIsSaidAndAskedForAgain) {
  signInDemo();
  const std::string said = std::string(api::kNetworkFailureText) + "，点击重试";
  for (int status : {0, 502, 301}) {
    SCOPED_TRACE(status);
    if (status == 0) {
      sandbox().setFault({{"path", "/app/address/default_address"}, {"kind", "cut"}});
    } else {
      sandbox().setFault({{"path", "/app/address/default_address"}, {"kind", "http_no_body"}, {"httpStatus", status}});
    }
    auto submit = ui::make<FoodOrderSubmitVC>();
    submit->setFoodArr(wenchang());
    nav = showThemedStack({ui::make<kit::StandInVC>("美食")}, submit);
    ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
    driver().advance(2.5);
    EXPECT_TRUE(driver().isTextVisible(said));
    EXPECT_FALSE(driver().isTextVisible("收件人:暂无"));

    size_t asked = loggedRequests("address/default_address").size();
    ASSERT_TRUE(driver().tapText("确认下单并支付"));
    EXPECT_NE(driver().hudStatus(), FoodOrderSubmitVC::kNoAddressText);
    ASSERT_TRUE(waitFor([&] { return loggedRequests("address/default_address").size() > asked; }));
    ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
    EXPECT_EQ(top<FoodOrderSubmitVC>(), submit.get());

    sandbox().clearFaults();
    driver().advance(2.5);
    ASSERT_TRUE(driver().tapText(said));
    ASSERT_TRUE(waitFor([&] { return submit->currentAddress() != nullptr; }));
    driver().settle();
    EXPECT_EQ(top<FoodOrderSubmitVC>(), submit.get());
    EXPECT_EQ(submit->peopleNameLable()->text(), "收件人:" + submit->currentAddress()->name.value_or(""));
    EXPECT_FALSE(driver().isTextVisible(said));
    model::Store::shared().clear<model::FoodGoods>();
  }
}

}  // namespace
}  // namespace food::testing
