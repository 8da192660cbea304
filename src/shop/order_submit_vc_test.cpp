/*
 * Tests for the order confirmation. The static note and sum helpers are checked on hand-built
 * lines. The screen tests use a fixture that sets the lines and type id, pushes the screen above
 * two plain screens, and waits for the first address load. They then drive taps against a sandbox
 * server. Shared state across steps is the fixture's stack, the server's request counts, its
 * faults and its order list. The cases cover the default address, the order of the submit checks,
 * points, flash-sale and cart orders, resubmitting after a cancelled payment, the pay and delivery
 * choice, failed address loads, and lines with no usable amount.
 */
#include "shop/order_submit_vc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "api/api_object.h"
#include "shop/format.h"
#include "shop/my_cart_tvc.h"
#include "shop/order_pay_send_vc.h"
#include "shop/order_pay_type_vc.h"
#include "shop/shop_test_support.h"

namespace shop {
namespace {

// Builds a bare cart line with only a name, a count and optional colour and size. Price, points
// and id stay unset until a test fills them in.
std::shared_ptr<model::Cart> line(std::string name, int num, std::optional<std::string> color = std::nullopt,
                                  std::optional<std::string> size = std::nullopt) {
  auto cart = std::make_shared<model::Cart>();
  cart->name = std::move(name);
  cart->num = num;
  cart->color = std::move(color);
  cart->size = std::move(size);
  return cart;
}

// Colour and size appear only when present; the third case shows that an empty colour is dropped
// like a missing one. The same gap follows every line, so with nothing typed the note ends in that
// gap.
TEST(OrderNote, EachLineThenFourSpacesThenWhatWasTyped) {
  EXPECT_EQ(OrderSubmitVC::noteOf({line("A", 2, "红", "L")}, "快点"), "A 数量:2 颜色:红 尺寸:L     快点");
  EXPECT_EQ(OrderSubmitVC::noteOf({line("A", 1), line("B", 3)}, ""), "A 数量:1     B 数量:3     ");
  EXPECT_EQ(OrderSubmitVC::noteOf({line("A", 1, "", std::nullopt)}, ""), "A 数量:1     ");
}

// Worked: 444 × 33890 + 1 × 10 = 15047160 + 10 = 15047170 cents, and 444 × 15000 + 1 × 2000 =
// 6662000 points.
TEST(OrderSums, AreSumsOfCents) {
  auto a = line("A", 444), b = line("B", 1);
  a->price = 33890;
  b->price = 10;
  a->integral = 15000;
  b->integral = 2000;
  EXPECT_EQ(OrderSubmitVC::moneySum({a, b}), 15047170);
  EXPECT_EQ(OrderSubmitVC::integralSum({a, b}), 6662000);
}

class OrderSubmitTest : public testing::ShopScreenTest {
 protected:
  // The lines and type are set before the push, because loading and appearing read them. The two
  // plain screens beneath let a finished order pop this screen and the one under it. Waiting until
  // the loading HUD changes means the address request has answered.
  std::shared_ptr<OrderSubmitVC> open(model::Models<model::Cart> carts, std::optional<std::string> type) {
    auto screen = ui::make<OrderSubmitVC>();
    screen->setCartArr(std::move(carts));
    screen->setBespeakidType(std::move(type));
    nav = showThemedStack({ui::make<kit::QUVC>(), ui::make<kit::QUVC>()}, screen);
    EXPECT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
    driver().settle();
    return screen;
  }
  // Type "2" asks for the points cart. A reply that does not parse yields no lines, not a failure.
  model::Models<model::Cart> serverLines(bool points = false) {
    base::Fields f = {{"member_id", memberId()}};
    if (points) f["type"] = "2";
    return model::listFromJSON<model::Cart>(server("/app/cart/cart_list", f).json["cart"]).value_or(model::Models<model::Cart>{});
  }
  std::shared_ptr<ui::NavigationController> nav;
};

// Three goods are added with counts 1, 2 and 5, giving three lines. "共3件" therefore counts lines,
// not the eight pieces.
TEST_F(OrderSubmitTest, ShowsTheDefaultAddressTheLinesAndTheirSum) {
  signInDemo();
  auto goods = goodsModelsOfType("826");
  addToCart(*goods[0]->_id, 1);
  addToCart(*goods[1]->_id, 2);
  addToCart(*goods[2]->_id, 5);
  auto lines = serverLines();
  auto screen = open(lines, std::nullopt);
  EXPECT_EQ(driver().topTitle(), "确认订单");
  auto address = server("/app/address/default_address", {{"member_id", memberId()}}).json["address"];
  EXPECT_EQ(screen->peopleNameLable()->text(), "收件人:" + address.value("name", ""));
  EXPECT_EQ(screen->peopleAddressLable()->text(), "地址:" + address.value("address", ""));
  EXPECT_EQ(screen->goodsNumLable()->text(), "共3件");
  // The expected sum is recomputed here as price × count per line, independently of moneySum.
  base::Cents sum = 0;
  for (const auto& l : lines) sum += *l->price * l->num;
  EXPECT_EQ(screen->goodsPriceLable()->text(), "￥" + base::centsText(sum));
  EXPECT_EQ(screen->totalLable()->text(), "合计总额：￥" + base::centsText(sum) + "元");
  EXPECT_EQ(screen->payTypeLable()->text(), "在线支付");
  // The item takes its address id from the default address once that load answers.
  EXPECT_EQ(screen->item()->addressid, defaultAddressId());

  // The goods list shows the same lines.
  ASSERT_TRUE(driver().tapText("共3件"));
  EXPECT_EQ(driver().topTitle(), "商品清单");
  EXPECT_TRUE(driver().isTextVisible("共3件"));
  EXPECT_TRUE(driver().isTextVisible("数量：5"));
  driver().tapBack();
  driver().advance(1);

  // The cart road: the payment screen gets the item with the cart ids and the sum, once the default
  // address read again as the confirmation came back has answered.
  ASSERT_TRUE(driver().typeText(*screen->noteTextView(), "快点"));
  ASSERT_TRUE(driver().tapText("提交订单"));
  // The payment screen appears only after the default address has been read again, so the test
  // waits rather than checking at once.
  ASSERT_TRUE(waitFor([&] { return std::dynamic_pointer_cast<OrderPayTypeVC>(nav->viewControllers().back()) != nullptr; }));
  auto pay = std::dynamic_pointer_cast<OrderPayTypeVC>(nav->viewControllers().back());
  ASSERT_TRUE(pay);
  ASSERT_TRUE(pay->itemNomal());
  EXPECT_EQ(pay->itemNomal()->cart_ids, screen->item()->cart_ids);
  EXPECT_EQ(pay->itemNomal()->note, screen->item()->note);
  EXPECT_EQ(pay->money(), sum);
  // Cart ids are joined with commas in the order of the lines.
  EXPECT_EQ(screen->item()->cart_ids, *lines[0]->iD + "," + *lines[1]->iD + "," + *lines[2]->iD);
  EXPECT_EQ(screen->item()->member_id, memberId());
  EXPECT_TRUE(screen->item()->note->ends_with("    快点"));
}

// No member is signed in, so the address request stops at its login gate. Type "669" is points, so
// the empty sums show in the points form "0.00分".
TEST_F(OrderSubmitTest, ChecksComeInOrder) {
  auto empty = open({}, std::string("669"));
  EXPECT_EQ(driver().hudStatus(), "请先登录");  // the address operation's gate
  EXPECT_EQ(empty->goodsNumLable()->text(), "共0件");
  EXPECT_EQ(empty->goodsPriceLable()->text(), "0.00分");
  EXPECT_EQ(empty->totalLable()->text(), "合计总额：0.00分");
  EXPECT_EQ(empty->peopleNameLable()->text(), "收件人:暂无");
  ASSERT_TRUE(driver().tapText("提交订单"));
  EXPECT_EQ(driver().hudStatus(), "您未选择购买的商品");

  // With one line but no address, the check moves on to the address. The note is already built
  // from the lines before any order exists.
  auto screen = open({line("A", 1)}, std::nullopt);
  ASSERT_TRUE(driver().tapText("提交订单"));
  EXPECT_EQ(driver().hudStatus(), "您未选择购买商品的收货地址");
  EXPECT_EQ(screen->item()->note, "A 数量:1     ");
}

// The member's points may arrive as a string or a number. The cheapest points goods is chosen so
// the demo member can afford it.
TEST_F(OrderSubmitTest, APointsOrderIsCreatedAtOnceAndTakesThePoints) {
  signInDemo();
  auto points = [&] {
    auto v = server("/app/member/member_data", {{"id", memberId()}}).json["member"]["integral"];
    return v.is_string() ? std::stoi(v.get<std::string>()) : v.get<int>();
  };
  int before = points();
  auto goods = goodsModelsOfType("6691");
  auto cheapest = *std::min_element(goods.begin(), goods.end(), [](const auto& x, const auto& y) {
    return std::stoi(x->g_integral.value_or("0")) < std::stoi(y->g_integral.value_or("0"));
  });
  ASSERT_LE(std::stoi(cheapest->g_integral.value_or("0")), before);
  addToCart(*cheapest->_id, 1, true);
  auto lines = serverLines(true);
  ASSERT_EQ(lines.size(), 1u);
  auto screen = open(lines, std::string("669"));
  EXPECT_EQ(screen->totalLable()->text(), "合计总额：" + base::centsText(*lines[0]->integral) + "分");
  ASSERT_TRUE(driver().tapText("提交订单"));
  // The second tap lands while the first order is being created and must not send a second
  // add_order.
  ASSERT_TRUE(driver().tapText("提交订单"));  // ignored while the order is created
  // It says what the server took, as the order's detail tells it.
  ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::state() == ui::ProgressHUD::State::Success; }))
      << driver().hudStatus().value_or("");
  // Points are stored at 100 per point, so a line of 1500 shows "扣除15积分".
  EXPECT_EQ(driver().hudStatus(), "兑换成功，扣除" + std::to_string(*lines[0]->integral / 100) + "积分");
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  // Pay type 4 is the value the confirmed points request carries.
  EXPECT_EQ(screen->session()->confirmation().request.cart->pay_type, 4);
  // Three screens are the two plain screens plus this one. After the delay, made() pops this
  // screen and the one beneath it, leaving one.
  EXPECT_EQ(nav->viewControllers().size(), 3u);
  driver().advance(0.8);
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  EXPECT_EQ(points(), before - int(*lines[0]->integral / 100));
}

// A flash sale or limited offer orders one line: handed two, the confirmation orders nothing (it would
// show both and order the first); handed one, the payment screen orders and charges that line.
TEST_F(OrderSubmitTest, AFlashSaleBuysItsOneLineOnThePaymentScreen) {
  // Only the first line has an id and an empty gift id, so the one-line case below orders that
  // line.
  signInDemo();
  auto a = line("A", 2), b = line("B", 1);
  a->iD = "501";
  a->gift_id = "";
  a->price = 1000;
  b->price = 500;
  auto both = open({a, b}, std::string("673"));
  ASSERT_TRUE(driver().tapText("提交订单"));
  EXPECT_EQ(driver().hudStatus(), MyCartTVC::kOneGoodsOnlyText);
  EXPECT_EQ(nav->topViewController(), both.get());
  driver().advance(1);
  // The refused two-line case must reach neither order endpoint.
  EXPECT_EQ(requestsTo("order/neworder"), 0u);
  EXPECT_EQ(requestsTo("order/orders"), 0u);

  auto screen = open({a}, std::string("673"));
  ASSERT_TRUE(driver().tapText("提交订单"));
  auto pay = std::dynamic_pointer_cast<OrderPayTypeVC>(nav->viewControllers().back());
  ASSERT_TRUE(pay && pay->itemMiao());
  EXPECT_EQ(pay->itemMiao()->productid, "501");
  EXPECT_EQ(pay->itemMiao()->number, 2);
  EXPECT_EQ(pay->itemMiao()->addressid, defaultAddressId());
  // 1000 cents × 2 pieces = 2000, charged on the payment screen.
  EXPECT_EQ(pay->money(), 2000);
  EXPECT_FALSE(screen->item()->cart_ids);
}

// Back from the payment screen with WeChat cancelled, "提交订单" again opens the payment of the order the
// first payment screen made, for its amount: paid with Alipay, the sandbox holds one order of the road,
// and a flash sale takes one piece of stock.
TEST_F(OrderSubmitTest, SubmittedAgainItPaysTheOrderItMade) {
  // Orders already in the sandbox are counted first, so only those this test creates are checked.
  signInDemo();
  auto orderList = [&] { return sandbox().get("/__sandbox/orders").json; };
  size_t seeded = orderList().size();
  auto offer = onSale("824");
  ASSERT_TRUE(offer);
  int stockBefore = stockOf("824", offer->_id);
  auto flash = line("flash", 1);
  flash->iD = offer->_id;
  flash->price = offer->g_price;
  addToCart(*goodsModelsOfType("826")[0]->_id, 2);

  // Each road pairs the order kind as the sandbox records it with the endpoint that creates it.
  // The flash road uses the on-sale offer; the goods road uses the cart read back from the server.
  struct Road {
    const char* kind;
    const char* path;
    model::Models<model::Cart> lines;
    std::optional<std::string> type;
  } roads[] = {{"flash", "order/neworder", {flash}, std::string("824")},
               {"goods", "order/add_order", serverLines(), std::nullopt}};
  for (const auto& road : roads) {
    auto screen = open(road.lines, road.type);
    size_t wechatAnswers = requestsTo("pay/wechat");
    // The confirmer refuses, so the WeChat payment is cancelled after the order is made.
    confirmer->setConfirms(false);
    ASSERT_TRUE(driver().tapText("提交订单"));
    auto first = std::dynamic_pointer_cast<OrderPayTypeVC>(nav->viewControllers().back());
    ASSERT_TRUE(first) << road.kind;
    ASSERT_TRUE(driver().tapText("微信支付"));
    ASSERT_TRUE(waitFor([&] { return !first->isLoading(); }));
    driver().advance(0.3);
    ASSERT_TRUE(waitFor([&] { return requestsTo("pay/wechat") > wechatAnswers; }));
    // The session now records the one order the first payment screen made.
    ASSERT_EQ(screen->session()->orders().size(), 1u) << road.kind;
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
    ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));

    confirmer->setConfirms(true);
    ASSERT_TRUE(driver().tapText("提交订单"));
    auto again = std::dynamic_pointer_cast<OrderPayTypeVC>(nav->viewControllers().back());
    // The second submit opens a new payment screen, but for the recorded order id and the same
    // amount, instead of creating another order.
    ASSERT_TRUE(again && again != first) << road.kind;
    EXPECT_EQ(again->createdOrderId(), screen->session()->orders()[0].id);
    EXPECT_EQ(again->money(), first->money());
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(waitFor([&] { return !again->isLoading(); }));
    driver().advance(0.3);
    ASSERT_TRUE(waitFor([&] { return driver().hudStatus().value_or("").starts_with("订单已支付成功"); }))
        << road.kind << ": " << driver().hudStatus().value_or("");
    // One creation request per road shows the resubmit reused the order.
    EXPECT_EQ(requestsTo(road.path), 1u) << road.kind;
    size_t ofKind = 0;
    auto all = orderList();
    for (size_t i = seeded; i < all.size(); ++i) {
      if (all[i]["kind"] != road.kind) continue;
      ++ofKind;
      EXPECT_EQ(all[i]["paid"], 1) << road.kind;
      EXPECT_EQ(all[i]["paid_by"], "alipay") << road.kind;
    }
    EXPECT_EQ(ofKind, 1u) << road.kind;
    driver().advance(0.5);
  }
  // Each road pays once, so two order_pay calls in all. Only the flash road takes stock, lowering
  // it by one.
  EXPECT_EQ(requestsTo("order/order_pay"), 2u);
  EXPECT_EQ(stockOf("824", offer->_id), stockBefore - 1);
}

TEST_F(OrderSubmitTest, ThePayAndDeliveryChoiceComesBack) {
  signInDemo();
  auto screen = open({line("A", 1)}, std::nullopt);
  // The delivery time field exists only while express delivery is chosen; the test checks only its
  // 19-character length.
  ASSERT_TRUE(driver().tapText("支付及配送:"));
  auto choice = std::dynamic_pointer_cast<OrderPaySendVC>(nav->viewControllers().back());
  ASSERT_TRUE(choice);
  EXPECT_EQ(driver().topTitle(), "选择支付配送方式");
  EXPECT_FALSE(choice->timeField());
  ASSERT_TRUE(driver().tapText("货到付款"));
  ASSERT_TRUE(driver().tapText("快递送达"));
  ASSERT_TRUE(choice->timeField());
  std::string shown = choice->timeField()->text();
  EXPECT_EQ(shown.size(), 19u) << shown;
  ASSERT_TRUE(driver().tapText("上门自提"));
  EXPECT_FALSE(choice->timeField());
  ASSERT_TRUE(driver().tapText("快递送达"));
  ASSERT_TRUE(driver().tapText("确定"));
  // The second confirm tap must hand no choice back to the screen again.
  ASSERT_TRUE(driver().tapText("确定"));  // the second tap hands nothing back again
  driver().advance(0.5);
  driver().advance(1);
  EXPECT_EQ(nav->viewControllers().back(), screen);
  // Cash on delivery is stored as pay type 1, express delivery as pick-up status 1, and pick-up as
  // 2.
  EXPECT_EQ(screen->item()->pay_type, 1);
  EXPECT_EQ(screen->item()->pick_up_status, 1);
  EXPECT_EQ(screen->item()->pstime, shown);
  ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
  EXPECT_EQ(screen->payTypeLable()->text(), "货到付款");

  // Back on the choice with the stored time: pick-up clears it.
  ASSERT_TRUE(driver().tapText("支付及配送:"));
  choice = std::dynamic_pointer_cast<OrderPaySendVC>(nav->viewControllers().back());
  ASSERT_TRUE(choice->timeField());
  EXPECT_EQ(choice->timeField()->text(), shown);
  // Choosing pick-up clears the stored time, as checked after the return.
  ASSERT_TRUE(driver().tapText("上门自提"));
  ASSERT_TRUE(driver().tapText("确定"));
  driver().advance(1.5);
  EXPECT_FALSE(screen->item()->pstime);
  EXPECT_EQ(screen->item()->pick_up_status, 2);
}

// A default address that got no answer (the reply cut off, an error or a redirect without a body, a
// body that is no JSON) is not taken for none: the address row says that the network failed, "提交订单"
// asks for the address again instead of saying that none was chosen, and a tap on the row asks again
// and shows the address once the server answers. The flash confirmation is the same screen.
TEST_F(OrderSubmitTest, AnAddressThatGotNoAnswerIsSaidAndAskedForAgain) {
  // Each fault stands for a reply with no usable answer. The cases are a cut-off reply, a 404 or
  // 302 with no body, a body that is not JSON, and a 500. They run on both the cash and the flash
  // confirmation.
  signInDemo();
  const std::string failed = std::string(api::kNetworkFailureText) + "，点击重试";
  auto address = server("/app/address/default_address", {{"member_id", memberId()}}).json["address"];
  struct Case {
    nlohmann::json fault;
    std::optional<std::string> type;
  } cases[] = {
      {{{"kind", "cut"}}, std::nullopt},
      {{{"kind", "http_no_body"}, {"httpStatus", 404}}, std::nullopt},
      {{{"kind", "http_no_body"}, {"httpStatus", 302}}, std::string("824")},
      {{{"kind", "notjson"}}, std::nullopt},
      {{{"kind", "http500"}}, std::string("824")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault.dump());
    auto fault = c.fault;
    fault["path"] = "/app/address/default_address";
    sandbox().setFault(fault);
    auto priced = line("A", 1);
    priced->iD = "1";
    priced->price = 1250;
    auto screen = open({priced}, c.type);
    // The row must show the retry text, not "暂无", because a failed load is not taken to mean no
    // address.
    driver().advance(2.5);
    EXPECT_TRUE(driver().isTextVisible(failed));
    EXPECT_FALSE(driver().isTextVisible("收件人:暂无"));
    EXPECT_FALSE(driver().isTextVisible("地址:暂无"));

    size_t asked = requestsTo("address/default_address");
    ASSERT_TRUE(driver().tapText("提交订单"));
    // Submit asks for the address again instead of reporting that none was chosen.
    EXPECT_NE(driver().hudStatus(), "您未选择购买商品的收货地址");
    ASSERT_TRUE(waitFor([&] { return requestsTo("address/default_address") > asked; }));
    ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
    EXPECT_EQ(driver().hudStatus(), api::kNetworkFailureText);
    EXPECT_EQ(nav->viewControllers().back(), screen);
    driver().advance(2.5);
    EXPECT_TRUE(driver().isTextVisible(failed));

    sandbox().clearFaults();
    // With the fault cleared, a tap on the failed row reloads in place rather than opening the
    // address book.
    ASSERT_TRUE(driver().tapText(failed));
    ASSERT_TRUE(waitFor([&] { return screen->currentAddress() != nullptr; }));
    driver().settle();
    EXPECT_EQ(nav->viewControllers().back(), screen);  // asked again, not the address book
    EXPECT_EQ(screen->peopleNameLable()->text(), "收件人:" + address.value("name", ""));
    EXPECT_EQ(screen->peopleAddressLable()->text(), "地址:" + address.value("address", ""));
    EXPECT_FALSE(driver().isTextVisible(failed));
  }

  // An address shown stays when a later load gets no answer, and is what the order goes with.
  auto screen = nav->viewControllers().back();
  sandbox().setFault({{"path", "/app/address/default_address"}, {"kind", "cut"}});
  screen->viewWillAppear(false);
  ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
  driver().advance(2.5);
  EXPECT_TRUE(driver().isTextVisible("收件人:" + address.value("name", "")));
  EXPECT_FALSE(driver().isTextVisible(failed));
  sandbox().clearFaults();
}

// A line whose price (or points) is no amount, or lines whose total is past the bounds, show no figure
// and cannot be ordered: "提交订单" says why and opens no payment, so no "￥inf" can reach one.
TEST_F(OrderSubmitTest, LinesWithoutAnAmountCannotBeOrdered) {
  // The cases cover a missing price, a negative count, and 60e9 × 2 cents past the bounds. They
  // also cover a flash line without a price, kMaxCents × 999 on a limited offer, and a points line
  // without points.
  signInDemo();
  struct Case {
    std::optional<std::string> type;
    base::Amount value;
    int num;
  } cases[] = {
      {std::nullopt, std::nullopt, 1},       {std::nullopt, 1250, -1},
      {std::nullopt, 60'000'000'000, 2},     {std::string("824"), std::nullopt, 1},
      {std::string("673"), base::kMaxCents, 999}, {std::string("669"), std::nullopt, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.value_or("cash") + " " + base::yuanText(c.value) + " x " + std::to_string(c.num));
    auto cart = line("A", c.num);
    cart->iD = "1";
    // A points type ("669") puts the case value in the points field and zero in the price; the
    // other types do the reverse.
    cart->price = c.type == "669" ? base::Amount(0) : c.value;
    cart->integral = c.type == "669" ? c.value : base::Amount(0);
    auto screen = open({cart}, c.type);
    ASSERT_TRUE(waitFor([&] { return screen->currentAddress() != nullptr; }));
    driver().settle();
    // No figure is shown at all, and the total holds no "inf", "nan" or runaway zeros.
    EXPECT_EQ(screen->goodsPriceLable()->text().value_or(""), "");
    for (const char* figure : {"inf", "nan", "000000000"})
      EXPECT_EQ(screen->totalLable()->text().value_or("").find(figure), std::string::npos) << figure;
    ASSERT_TRUE(driver().tapText("提交订单"));
    EXPECT_EQ(driver().hudStatus(), "商品金额有误，无法下单");
    EXPECT_EQ(nav->viewControllers().back(), screen);
  }
  // No case, across all six, may reach the order endpoint.
  EXPECT_EQ(requestsTo("order/add_order"), 0u);
}

}  // namespace
}  // namespace shop
