// One confirmation makes one order, whatever the network does on the way: a second submit while the
// first order is being made, a reply that broke off after the server made the order, a screen covered
// while its points order was answered. Against the sandbox, through the screens a member taps.

#include <gtest/gtest.h>

#include <algorithm>

#include "kit/screens.h"
#include "shop/order_pay_type_vc.h"
#include "shop/order_submit_vc.h"
#include "shop/register.h"
#include "api/api_object.h"
#include "account/my_tvc.h"
#include "shop/shop_test_support.h"
#include "ui/alert.h"

namespace shop {
namespace {

const char* const kPaidText = "订单已支付成功！可在\"我的订单\"里面查看实时进度";

class OneOrderTest : public testing::ShopScreenTest {
 protected:
  void SetUp() override {
    testing::ShopScreenTest::SetUp();
    if (IsSkipped()) return;
    registerShopScreens(kit::ScreenRegistry::shared());
    seeded = sandboxOrders().size();
  }

  // The confirmation of the lines over two screens, its default address loaded.
  std::shared_ptr<OrderSubmitVC> open(model::Models<model::Cart> carts, std::optional<std::string> type) {
    auto screen = ui::make<OrderSubmitVC>();
    screen->setCartArr(std::move(carts));
    screen->setBespeakidType(std::move(type));
    nav = showThemedStack({ui::make<kit::QUVC>(), ui::make<kit::QUVC>()}, screen);
    EXPECT_TRUE(waitFor([&] { return screen->currentAddress() != nullptr; }));
    driver().settle();
    return screen;
  }
  model::Models<model::Cart> serverLines(bool points = false) {
    base::Fields f = {{"member_id", memberId()}};
    if (points) f["type"] = "2";
    return model::listFromJSON<model::Cart>(server("/app/cart/cart_list", f).json["cart"])
        .value_or(model::Models<model::Cart>{});
  }
  // A flash sale's line as goods detail hands it on: of `offer`, or of the first goods on sale.
  model::Models<model::Cart> flashLine(std::shared_ptr<model::GoodsThumb> offer = nullptr) {
    if (!offer) offer = onSale("824");
    EXPECT_TRUE(offer);
    auto line = std::make_shared<model::Cart>();
    line->name = offer ? offer->g_name : std::nullopt;
    line->num = 1;
    line->iD = offer ? offer->_id : std::nullopt;
    line->price = offer ? offer->g_price : base::Amount(0);
    return {line};
  }
  // The cheapest points goods, one of it in the points cart, as its lines.
  model::Models<model::Cart> pointsLines() {
    addToCart(*cheapestPoints()->_id, 1, true);
    return serverLines(true);
  }
  // The points goods of the fewest points.
  std::shared_ptr<model::GoodsThumb> cheapestPoints() {
    auto goods = goodsModelsOfType("6691");
    return *std::min_element(goods.begin(), goods.end(), [](const auto& x, const auto& y) {
      return std::stoi(x->g_integral.value_or("0")) < std::stoi(y->g_integral.value_or("0"));
    });
  }
  int points() {
    auto v = server("/app/member/member_data", {{"id", memberId()}}).json["member"]["integral"];
    return v.is_string() ? std::stoi(v.get<std::string>()) : v.get<int>();
  }
  // The payment screen a submit opened: once the default address the confirmation reads as it comes
  // back into view has answered, as a submit waits for it.
  std::shared_ptr<OrderPayTypeVC> payScreen() {
    waitFor([&] { return std::dynamic_pointer_cast<OrderPayTypeVC>(nav->viewControllers().back()) != nullptr; });
    return std::dynamic_pointer_cast<OrderPayTypeVC>(nav->viewControllers().back());
  }
  // Runs the clock on until the payment screen shows the paid text.
  bool paid() {
    return waitFor([&] {
      driver().advance(0.1);
      return driver().hudStatus().value_or("").starts_with(kPaidText);
    });
  }
  // "提交订单" and "支付宝支付" on the flash sale's confirmation in front, whose order request meets a
  // `kind` fault: true once the payment screen said the order may exist.
  bool flashRequestLost(const char* kind) {
    sandbox().setFault({{"path", "/app/order/neworder"}, {"kind", kind}, {"count", 1}});
    return driver().tapText("提交订单") && driver().tapText("支付宝支付") && saidMayExist();
  }
  // "支付宝支付" pays the order a lost flash-sale reply made: one order request, one flash order, paid
  // once by Alipay.
  void paysTheLostFlashOrder() {
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(paid()) << driver().hudStatus().value_or("(none)");
    EXPECT_EQ(requestsTo("order/neworder"), 1u);
    auto flash = made("flash");
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_EQ(flash[0]["paid_by"], "alipay");
  }
  // "提交订单" and "微信支付" on the confirmation in front, WeChat's page confirmed or cancelled: once
  // WeChat has answered.
  void handedToWeChat(bool confirms) {
    size_t answers = requestsTo("pay/wechat");
    confirmer->setConfirms(confirms);
    ASSERT_TRUE(driver().tapText("提交订单"));
    ASSERT_TRUE(driver().tapText("微信支付"));
    ASSERT_TRUE(waitFor([&] {
      driver().advance(0.1);
      return requestsTo("pay/wechat") > answers;
    }));
    confirmer->setConfirms(true);
    driver().advance(1);
  }
  // The alert after an order request that got no answer, dismissed with "取消"; false when it never came.
  bool saidMayExist() {
    if (!waitForPopup(kOrderMayExistText)) return false;
    return driver().tapPopupButton("取消");
  }
  // An order the member made before, through the server: of the goods (one piece) on the flash road,
  // else of a cart line of them, paid in points or left unpaid. Its id.
  std::string orderedBefore(const std::string& goodsId, bool flash, bool points = false) {
    base::Fields f = {{"member_id", memberId()}, {"pick_up_status", "2"}, {"addressid", defaultAddressId()}};
    f["pay_type"] = points ? "4" : "3";
    if (flash) {
      f["number"] = "1";
      f["productid"] = goodsId;
    } else {
      f["cart_ids"] = base::formText(addToCart(goodsId, 1, points)[0]["id"]).value_or("");
    }
    auto r = server(flash ? "/app/order/neworder" : "/app/order/add_order", f);
    EXPECT_EQ(r.statusText(), "y") << r.body;
    return r.json.value("order_id", "");
  }
  // The goods ids of an order's lines.
  std::vector<std::string> goodsOfOrder(const std::string& orderId) {
    std::vector<std::string> ids;
    auto detail = server("/app/order/order_detail",
                         {{"memberid", memberId()}, {"order_id", orderId}, {"offset", "0"}, {"limit", "20"}});
    for (const auto& line : detail.json["orders"]) ids.push_back(base::formText(line["product_id"]).value_or(""));
    return ids;
  }
  nlohmann::json sandboxOrders() { return sandbox().get("/__sandbox/orders").json; }
  // The merchant gives goods a new price (or points goods new points) between the confirmation and the
  // order.
  void reprice(const std::string& goodsId, const char* field, const std::string& value) {
    auto r = sandbox().postRaw("/__sandbox/price", nlohmann::json{{"goods", goodsId}, {field, value}}.dump(),
                               "application/json");
    ASSERT_EQ(r.status, 200) << r.body;
  }
  // The detail of the member's newest order.
  nlohmann::json newestOrderDetail() {
    auto id = base::formText(orders()["orders"][0]["id"]).value_or("");
    return server("/app/order/order_detail", {{"memberid", memberId()}, {"order_id", id}, {"offset", "0"}, {"limit", "20"}})
        .json;
  }
  // The sandbox's orders of a kind made by this test.
  std::vector<nlohmann::json> made(const std::string& kind) {
    std::vector<nlohmann::json> out;
    auto all = sandboxOrders();
    for (size_t i = seeded; i < all.size(); ++i)
      if (all[i]["kind"] == kind) out.push_back(all[i]);
    return out;
  }

  std::shared_ptr<ui::NavigationController> nav;
  size_t seeded = 0;
};

struct Road {
  const char* kind;
  const char* path;
  bool flash;
};
const Road kRoads[] = {{"flash", "order/neworder", true}, {"goods", "order/add_order", false}};

// Submitted again while the server is still making the first order (back after a second, "提交订单",
// "支付宝支付"): the new payment screen waits for that order and pays it; no second order request goes.
TEST_F(OneOrderTest, ASubmitWhileTheOrderIsBeingMadeWaitsForItAndPaysIt) {
  signInDemo();
  addToCart(*goodsModelsOfType("826")[0]->_id, 2);
  for (const Road& road : kRoads) {
    auto screen = open(road.flash ? flashLine() : serverLines(), road.flash ? std::optional<std::string>("824")
                                                                           : std::nullopt);
    // Held until the second payment screen is waiting for it.
    sandbox().setFault(
        {{"path", std::string("/app/") + road.path}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
    ASSERT_TRUE(driver().tapText("提交订单"));
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(waitForSent(road.path, 1)) << road.kind;
    driver().advance(1);
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
    ASSERT_EQ(nav->viewControllers().back(), screen) << road.kind;
    // The confirmation's address, asked for again as it came back, is in before it is left again.
    ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
    ASSERT_TRUE(driver().tapText("提交订单"));
    auto again = payScreen();
    ASSERT_TRUE(again) << road.kind;
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    EXPECT_EQ(driver().hudStatus(), "等待订单生成...") << road.kind;
    ASSERT_TRUE(sandbox().releaseHeld()) << road.kind;
    ASSERT_TRUE(paid()) << road.kind << ": " << driver().hudStatus().value_or("(none)");

    EXPECT_EQ(requestsTo(road.path), 1u) << road.kind;
    auto orders = made(road.kind);
    ASSERT_EQ(orders.size(), 1u) << road.kind;
    EXPECT_EQ(orders[0]["paid_by"], "alipay") << road.kind;
    driver().advance(1);
  }
  EXPECT_EQ(requestsTo("order/order_pay"), 2u);
}

// The confirmation asks for its address again each time it comes back into view. Submitted again while
// that answer is out, it opens nothing until the answer came; then its second payment screen waits for
// the first one's order, and that one order is paid.
TEST_F(OneOrderTest, SubmittedAgainWhileItsAddressIsReadItWaitsThenPaysTheOneOrder) {
  signInDemo();
  auto screen = open(flashLine(), std::string("824"));
  // Both held: the address is answered before the second payment screen opens, the order after that.
  sandbox().setFault({{"path", "/app/order/neworder"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(waitForSent("order/neworder", 1));
  sandbox().setFault({{"path", "/app/address/default_address"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_EQ(nav->viewControllers().back(), screen);
  ASSERT_TRUE(driver().tapText("提交订单"));
  driver().advance(1);
  EXPECT_EQ(nav->viewControllers().back(), screen);
  EXPECT_EQ(driver().hudStatus(), "加载中...");

  ASSERT_TRUE(sandbox().releaseHeld("/app/address/default_address"));
  ASSERT_TRUE(payScreen());
  driver().advance(1);
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_EQ(driver().hudStatus(), "等待订单生成...");
  ASSERT_TRUE(sandbox().releaseHeld("/app/order/neworder"));
  ASSERT_TRUE(paid()) << driver().hudStatus().value_or("(none)");
  EXPECT_EQ(made("flash").size(), 1u);
}

// The reply to the order request breaks off after the server made the order: tapped again on the
// payment screen, or submitted again from the confirmation, the order the lost reply made is paid.
TEST_F(OneOrderTest, AnOrderWhoseReplyWasLostIsPaidNotMadeAgain) {
  signInDemo();
  addToCart(*goodsModelsOfType("826")[0]->_id, 2);
  addToCart(*goodsModelsOfType("826")[1]->_id, 1);
  for (const Road& road : kRoads) {
    for (bool fromConfirmation : {false, true}) {
      std::string label = std::string(road.kind) + (fromConfirmation ? " from the confirmation" : " on the same screen");
      size_t sentBefore = requestsTo(road.path);
      auto lines = road.flash ? flashLine() : serverLines();
      if (!road.flash) lines.resize(1);  // a cart line of its own each time
      open(lines, road.flash ? std::optional<std::string>("824") : std::nullopt);
      sandbox().setFault({{"path", std::string("/app/") + road.path}, {"kind", "cut"}, {"count", 1}});
      ASSERT_TRUE(driver().tapText("提交订单"));
      auto first = payScreen();
      ASSERT_TRUE(driver().tapText("支付宝支付"));
      ASSERT_TRUE(saidMayExist()) << label << ": " << driver().hudStatus().value_or("");
      if (fromConfirmation) {
        ASSERT_TRUE(driver().tapBack());
        driver().advance(1);
        ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
        ASSERT_TRUE(driver().tapText("提交订单"));
        ASSERT_NE(payScreen(), first) << label;
      }
      ASSERT_TRUE(driver().tapText("支付宝支付"));
      ASSERT_TRUE(paid()) << label << ": " << driver().hudStatus().value_or("(none)");
      EXPECT_EQ(requestsTo(road.path), sentBefore + 1) << label;
      driver().advance(1);
    }
    auto orders = made(road.kind);
    ASSERT_EQ(orders.size(), 2u) << road.kind;
    for (const auto& order : orders) EXPECT_EQ(order["paid_by"], "alipay") << road.kind;
  }
  EXPECT_GE(requestsTo("order/orders"), 4u);
}

// A points order whose reply was lost is found in the order list on the next submit: the points are
// taken once and the confirmation leaves as after its reply.
TEST_F(OneOrderTest, APointsOrderWhoseReplyWasLostIsNotMadeAgain) {
  signInDemo();
  // The account tab, whose "我的积分" follows the member's points.
  auto account = kit::QUTVC::initWithStyle<account::MyTVC>(ui::TableViewStyle::Grouped);
  account->view();
  int before = points();
  auto lines = pointsLines();
  ASSERT_EQ(lines.size(), 1u);
  open(lines, std::string("669"));
  sandbox().setFault({{"path", "/app/order/add_order"}, {"kind", "cut"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(saidMayExist()) << driver().hudStatus().value_or("");
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::state() == ui::ProgressHUD::State::Success; }))
      << driver().hudStatus().value_or("");
  driver().advance(0.8);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  EXPECT_EQ(made("points").size(), 1u);
  EXPECT_EQ(points(), before - int(*lines[0]->integral / 100));
  // The points order found is the member's: "我的积分" shows what the server holds.
  EXPECT_TRUE(waitFor([&] { return account->integralLable->text() == std::to_string(points()); }))
      << account->integralLable->text().value_or("(none)");
}

// A points order answered while the member has covered the confirmation with the address book: the
// screens stay where the member put them. A second tap a second after the first sends nothing.
TEST_F(OneOrderTest, APointsOrderAnsweredUnderAnotherScreenPopsNothing) {
  signInDemo();
  auto screen = open(pointsLines(), std::string("669"));
  // Held until the address book covers the confirmation.
  sandbox().setFault({{"path", "/app/order/add_order"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(waitForSent("order/add_order", 1));
  driver().advance(1);
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(driver().tap(*screen->peopleAddressLable()));
  driver().advance(1);
  ASSERT_EQ(nav->viewControllers().size(), 4u);
  auto book = nav->viewControllers().back();
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(waitForRequests());
  driver().advance(2);
  ASSERT_EQ(nav->viewControllers().size(), 4u);
  EXPECT_EQ(nav->viewControllers().back(), book);
  EXPECT_EQ(nav->viewControllers()[2], screen);
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  EXPECT_EQ(made("points").size(), 1u);
}

// Another order of the member's is never taken for the one a request without an answer may have made
// (here an HTTP 502 with no body: the server made nothing): neither the same flash goods bought before
// and left unpaid, nor a cart order of other goods of the same amount. The next tap makes this
// confirmation's order and pays it; the earlier order stays as it was.
TEST_F(OneOrderTest, AnotherOrderIsNeverTakenForTheOneALostReplyMayHaveMade) {
  signInDemo();
  // Two local specialties of one price.
  auto specialties = goodsModelsOfType("826");
  std::shared_ptr<model::GoodsThumb> first, second;
  for (const auto& a : specialties)
    for (const auto& b : specialties)
      if (!first && a != b && a->g_price == b->g_price) first = a, second = b;
  ASSERT_TRUE(first) << "the demo data has two specialties of one price";
  for (bool flash : {true, false}) {
    SCOPED_TRACE(flash ? "the same flash goods" : "other goods of the same amount");
    model::Models<model::Cart> lines;
    std::string earlier;
    if (flash) {
      lines = flashLine();
      earlier = orderedBefore(*lines[0]->iD, true);
    } else {
      earlier = orderedBefore(*first->_id, false);
      addToCart(*second->_id, 1);
      lines = serverLines();
      ASSERT_EQ(lines.size(), 1u);
    }
    open(lines, flash ? std::optional<std::string>("824") : std::nullopt);
    const char* path = flash ? "order/neworder" : "order/add_order";
    size_t sentBefore = requestsTo(path);
    sandbox().setFault({{"path", std::string("/app/") + path}, {"kind", "http_no_body"}, {"count", 1}});
    ASSERT_TRUE(driver().tapText("提交订单"));
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    EXPECT_TRUE(saidMayExist()) << driver().hudStatus().value_or("");
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(paid()) << driver().hudStatus().value_or("(none)");
    driver().advance(1);

    EXPECT_EQ(requestsTo(path), sentBefore + 2);
    auto list = orders()["orders"];
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0].value("pay_status", ""), "已付款");
    EXPECT_EQ(goodsOfOrder(list[0].value("id", "")), std::vector<std::string>{flash ? *lines[0]->iD : *second->_id});
    EXPECT_EQ(list[1].value("id", ""), earlier);
    EXPECT_EQ(list[1].value("pay_status", ""), "未付款");
  }
}

// The reply broke off after the server made the order; the member, led to "我的订单", paid it there.
// Back on the payment screen a tap finds it paid and says so: no payment opens and no other order is
// made, there or from the confirmation. On the way, a detail that cannot be read leaves the question
// open, as an unread list does.
TEST_F(OneOrderTest, AnOrderALostReplyMadeAndPaidFromTheOrderListIsSaidPaid) {
  signInDemo();
  open(flashLine(), std::string("824"));
  ASSERT_TRUE(flashRequestLost("cut")) << driver().hudStatus().value_or("");
  sandbox().setFault({{"path", "/app/order/order_detail"}, {"kind", "status_n"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  EXPECT_TRUE(saidMayExist()) << driver().hudStatus().value_or("");

  auto list = orders()["orders"];
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(sandbox().postRaw("/__sandbox/pay", nlohmann::json{{"order_id", list[0]["id"]}}.dump(), "application/json").status,
            200);
  // Said paid, with "我的订单" to see it, at every tap and from the confirmation again.
  auto saidPaid = [&] {
    EXPECT_TRUE(waitForPopup(kOrderPaidText)) << driver().hudStatus().value_or("(none)");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
  };
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  saidPaid();
  ASSERT_TRUE(driver().tapText("微信支付"));
  saidPaid();
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  saidPaid();
  ASSERT_TRUE(waitForRequests());

  EXPECT_EQ(requestsTo("order/neworder"), 1u);
  EXPECT_EQ(requestsTo("order/order_pay"), 0u);
  EXPECT_EQ(requestsTo("pay/alipay"), 0u);
  auto flash = made("flash");
  ASSERT_EQ(flash.size(), 1u);
  EXPECT_EQ(flash[0]["paid_by"], "sandbox");
}

// The device's zone is fourteen hours ahead of the server's: the order a lost reply made is found all
// the same, and paid once; no second one is made.
TEST_F(OneOrderTest, TheOrderALostReplyMadeIsFoundWhateverTheZones) {
  signInDemo();
  auto lines = flashLine();  // read while the zones agree: the sale windows are wall-clock times
  std::string zone = base::RealClock().deviceZone() == "Pacific/Kiritimati" ? "Pacific/Pago_Pago" : "Pacific/Kiritimati";
  driver().clock().setDeviceZone(zone);
  open(lines, std::string("824"));
  ASSERT_TRUE(flashRequestLost("cut")) << driver().hudStatus().value_or("");
  paysTheLostFlashOrder();
}

// A points order of other goods (one piece) made before; this confirmation's (one piece too) got an
// HTTP 502 and made nothing. The next "提交订单" makes it: a points order is said made only when one
// holding these goods exists.
TEST_F(OneOrderTest, APointsOrderIsSaidMadeOnlyWhenOneOfItsGoodsExists) {
  signInDemo();
  auto goods = goodsModelsOfType("6691");
  std::sort(goods.begin(), goods.end(), [](const auto& x, const auto& y) {
    return std::stoi(x->g_integral.value_or("0")) < std::stoi(y->g_integral.value_or("0"));
  });
  ASSERT_GE(goods.size(), 2u);
  int before = points();
  orderedBefore(*goods[0]->_id, false, true);
  addToCart(*goods[1]->_id, 1, true);
  auto lines = serverLines(true);
  ASSERT_EQ(lines.size(), 1u);
  open(lines, std::string("669"));
  sandbox().setFault({{"path", "/app/order/add_order"}, {"kind", "http_no_body"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("提交订单"));
  EXPECT_TRUE(saidMayExist()) << driver().hudStatus().value_or("");
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::state() == ui::ProgressHUD::State::Success; }))
      << driver().hudStatus().value_or("");
  driver().advance(0.8);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(made("points").size(), 2u);
  EXPECT_EQ(points(), before - std::stoi(goods[0]->g_integral.value_or("0")) - std::stoi(goods[1]->g_integral.value_or("0")));
  EXPECT_TRUE(serverLines(true).empty());
}

// The reply of a flash order broke off after the server made the order. A look-up that cannot read the
// order list or an order's detail whole takes it for no order never: entries that are no objects, an
// entry without an id, a line without goods, a detail without lines, our line beside a gift each make
// and pay nothing and lead to "我的订单" again. Read whole, the list shows the order, which is paid:
// one flash order, paid once.
TEST_F(OneOrderTest, AListOrDetailNotReadWholeIsNeverTakenForNoOrder) {
  signInDemo();
  auto lines = flashLine();
  ASSERT_EQ(lines.size(), 1u);
  const std::string goods = lines[0]->iD.value_or("");
  const std::string total = base::centsText(lines[0]->price);
  open(lines, std::string("824"));
  ASSERT_TRUE(flashRequestLost("cut")) << driver().hudStatus().value_or("");

  auto detail = [&](nlohmann::json orders) {
    nlohmann::json d = {{"status", "y"}, {"note", ""}, {"pay_status", "未付款"}, {"total_price", total}};
    if (!orders.is_null()) d["orders"] = std::move(orders);
    return d;
  };
  const struct {
    const char* name;
    const char* path;
    nlohmann::json reply;
  } unread[] = {
      {"entries that are no objects", "/app/order/orders", {{"status", "y"}, {"orders", nlohmann::json::parse("[[[]]]")}}},
      {"an entry without an id", "/app/order/orders", {{"status", "y"}, {"orders", {{{"order_id", "1"}}}}}},
      {"a line without goods", "/app/order/order_detail", detail({{{"number", 1}, {"price", total}}})},
      {"no lines", "/app/order/order_detail", detail(nullptr)},
      {"our line and a gift", "/app/order/order_detail",
       detail({{{"product_id", goods}, {"number", 1}, {"price", total}}, {{"product_id", "1"}, {"number", 1}, {"price", 0}}})},
  };
  for (const auto& c : unread) {
    sandbox().setFault({{"path", c.path}, {"kind", "reply"}, {"reply", c.reply}, {"count", 1}});
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    EXPECT_TRUE(saidMayExist()) << c.name << ": " << driver().hudStatus().value_or("");
    ASSERT_TRUE(waitForRequests());
    EXPECT_EQ(requestsTo("order/neworder"), 1u) << c.name;
    EXPECT_EQ(requestsTo("order/order_pay"), 0u) << c.name;
  }
  paysTheLostFlashOrder();
}

// The list read before the first request answered entries it cannot read, so the member's earlier
// orders are unknown; the order request goes all the same, and its answer (an HTTP 502: nothing made)
// is lost. Nothing tells a new order from the earlier purchase of the same goods: the next tap makes
// and pays nothing and leads to "我的订单", on the flash road (the goods bought and paid once before)
// and on the points road (the goods exchanged once before), never "订单已支付" or "订单已生成".
TEST_F(OneOrderTest, WithTheEarlierOrdersUnreadALostOrderIsNeverTakenForAnEarlierOne) {
  signInDemo();
  const nlohmann::json unreadable = {{"status", "y"}, {"orders", nlohmann::json::parse("[[[]]]")}};

  auto lines = flashLine();
  std::string before = orderedBefore(*lines[0]->iD, true);
  ASSERT_EQ(sandbox().postRaw("/__sandbox/pay", nlohmann::json{{"order_id", before}}.dump(), "application/json").status,
            200);
  open(lines, std::string("824"));
  sandbox().setFault({{"path", "/app/order/orders"}, {"kind", "reply"}, {"reply", unreadable}, {"count", 1}});
  ASSERT_TRUE(flashRequestLost("http_no_body")) << driver().hudStatus().value_or("");
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  EXPECT_TRUE(saidMayExist()) << driver().hudStatus().value_or("");
  ASSERT_TRUE(waitForRequests());
  EXPECT_EQ(requestsTo("order/neworder"), 2u);  // the purchase before, and this one
  EXPECT_EQ(requestsTo("order/order_pay"), 0u);
  EXPECT_EQ(made("flash").size(), 1u);

  auto cheapest = cheapestPoints();
  orderedBefore(*cheapest->_id, false, true);
  addToCart(*cheapest->_id, 1, true);
  open(serverLines(true), std::string("669"));
  sandbox().setFault({{"path", "/app/order/orders"}, {"kind", "reply"}, {"reply", unreadable}, {"count", 1}});
  sandbox().setFault({{"path", "/app/order/add_order"}, {"kind", "http_no_body"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(saidMayExist()) << driver().hudStatus().value_or("");
  ASSERT_TRUE(driver().tapText("提交订单"));
  EXPECT_TRUE(saidMayExist()) << driver().hudStatus().value_or("");
  ASSERT_TRUE(waitForRequests());
  EXPECT_EQ(made("points").size(), 1u);
  EXPECT_EQ(nav->viewControllers().size(), 3u);
}

// More than a page of orders came after the one a lost reply made (21 takeaways of the member's other
// phone): the look-up pages on down to the orders that were there before, finds that order and pays it.
TEST_F(OneOrderTest, MoreThanAPageOfNewerOrdersHideNoLostOrder) {
  signInDemo();
  orderedBefore(*goodsModelsOfType("826")[0]->_id, false);
  open(flashLine(), std::string("824"));
  ASSERT_TRUE(flashRequestLost("cut")) << driver().hudStatus().value_or("");
  otherPhoneTakeaways(21);
  paysTheLostFlashOrder();
}


// How the form changed after its order was made, and where that order stood then.
enum class Change { Nothing, Note, AddressOfTheSameMobile, AddressOfAnotherMobile, PickUpAndTime };
enum class When { Made, HandedOffAndCancelled, HandedOffAndPaid, Found, RequestOut };
enum class Outcome { PaidAsIs, MadeAnew, Told, ToldFirstPaid };
struct Changed {
  Change change;
  When when;
  Outcome outcome;
};

class ChangedFormTest : public OneOrderTest {
 protected:
  // The confirmation of `lines` (a flash sale's when `flash`) has its order made as `when` says, then the
  // form changes by `change` and is submitted again and paid with Alipay: the outcome is what the member
  // gets, and no reply was lost after the change, so nothing ever says the order may exist.
  void run(bool flash, const model::Models<model::Cart>& lines, const Changed& c) {
    const char* path = flash ? "order/neworder" : "order/add_order";
    const std::string kind = flash ? "flash" : "goods";
    std::string label = kind + " " + std::to_string(int(c.change)) + "/" + std::to_string(int(c.when));
    SCOPED_TRACE(label);
    size_t madeBefore = made(kind).size(), sentBefore = requestsTo(path), paysBefore = requestsTo("order/order_pay"),
           alipayBefore = requestsTo("pay/alipay?");
    auto screen = open(lines, flash ? std::optional<std::string>("824") : std::nullopt);
    ASSERT_TRUE(driver().typeText(*screen->noteTextView(), "快点"));
    screen->noteTextView()->resignFirstResponder();
    // The hand-off comes 0.3 s after the reply.
    auto wechatPaid = [&](size_t answers) {
      return waitFor([&] {
        driver().advance(0.1);
        return requestsTo("pay/wechat") > answers;
      });
    };
    switch (c.when) {
      case When::Made:
      case When::RequestOut:
        sandbox().setFault({{"path", std::string("/app/") + path}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
        ASSERT_TRUE(driver().tapText("提交订单"));
        ASSERT_TRUE(driver().tapText("支付宝支付"));
        ASSERT_TRUE(waitForSent(path, sentBefore + 1));
        break;
      case When::HandedOffAndCancelled:
      case When::HandedOffAndPaid: {
        size_t answers = requestsTo("pay/wechat");
        confirmer->setConfirms(c.when == When::HandedOffAndPaid);
        ASSERT_TRUE(driver().tapText("提交订单"));
        ASSERT_TRUE(driver().tapText("微信支付"));
        ASSERT_TRUE(wechatPaid(answers));
        break;
      }
      case When::Found: {
        sandbox().setFault({{"path", std::string("/app/") + path}, {"kind", "cut"}, {"count", 1}});
        ASSERT_TRUE(driver().tapText("提交订单"));
        ASSERT_TRUE(driver().tapText("微信支付"));
        ASSERT_TRUE(saidMayExist()) << driver().hudStatus().value_or("");
        size_t answers = requestsTo("pay/wechat");
        confirmer->setConfirms(false);
        ASSERT_TRUE(driver().tapText("微信支付"));
        ASSERT_TRUE(wechatPaid(answers));
        break;
      }
    }
    confirmer->setConfirms(true);
    driver().advance(1);
    // An address the member made the default meanwhile is read as the confirmation comes back.
    if (c.change == Change::AddressOfTheSameMobile || c.change == Change::AddressOfAnotherMobile) {
      auto added = server("/app/address/add_address", {{"member_id", memberId()},
                                                       {"name", "王小禾"},
                                                       {"mobile", c.change == Change::AddressOfTheSameMobile
                                                                      ? "13700137000"
                                                                      : "13900139000"},
                                                       {"address", "青禾路" + std::to_string(++addresses) + "号"},
                                                       {"default", "1"}});
      ASSERT_EQ(added.statusText(), "y") << added.body;
    }
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
    if (c.when == When::Made) {
      ASSERT_TRUE(sandbox().releaseHeld());
      ASSERT_TRUE(waitFor([&] { return screen->session()->isSettled() && !screen->session()->orders().empty(); }));
    }
    ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
    switch (c.change) {
      case Change::Nothing:
        break;
      case Change::Note:
        ASSERT_TRUE(driver().typeText(*screen->noteTextView(), "少辣"));
        screen->noteTextView()->resignFirstResponder();
        break;
      case Change::AddressOfTheSameMobile:
      case Change::AddressOfAnotherMobile:
        ASSERT_TRUE(waitFor([&] { return screen->currentAddress() && screen->currentAddress()->name == "王小禾"; }));
        break;
      case Change::PickUpAndTime:
        ASSERT_TRUE(driver().tapText("支付及配送:"));
        ASSERT_TRUE(driver().tapText("快递送达"));
        ASSERT_TRUE(driver().tapText("确定"));
        driver().advance(1.5);
        ASSERT_EQ(screen->item()->pick_up_status, 1);
        break;
    }
    const std::string shownName = screen->currentAddress()->name.value_or("");
    ASSERT_TRUE(driver().tapText("提交订单"));
    auto again = payScreen();
    ASSERT_TRUE(again);
    const base::Amount shown = again->shownAmount();
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    if (c.when == When::RequestOut) {
      EXPECT_EQ(driver().hudStatus(), kWaitingForOrderText);
      ASSERT_TRUE(sandbox().releaseHeld());
    }
    auto orders = [&] {
      auto all = made(kind);
      return std::vector<nlohmann::json>(all.begin() + long(madeBefore), all.end());
    };
    switch (c.outcome) {
      case Outcome::PaidAsIs:
      case Outcome::MadeAnew: {
        ASSERT_TRUE(paid()) << driver().hudStatus().value_or("(none)");
        auto mine = orders();
        ASSERT_EQ(mine.size(), c.outcome == Outcome::PaidAsIs ? 1u : 2u);
        EXPECT_EQ(mine.back()["paid_by"], "alipay");
        EXPECT_EQ(mine.back()["cents"], *shown) << "paid at the amount shown";
        EXPECT_EQ(mine.front()["paid"], c.outcome == Outcome::PaidAsIs ? 1 : 0) << "the earlier order waits unpaid";
        // The order paid is the one of what the screen showed.
        auto detail = newestOrderDetail();
        std::string note = detail.value("note", "");
        EXPECT_TRUE(note.ends_with(c.change == Change::Note ? "快点少辣" : "快点")) << note;
        EXPECT_EQ(detail["dispatching"].value("consignee", ""), shownName);
        break;
      }
      case Outcome::Told:
      case Outcome::ToldFirstPaid: {
        const bool paidFirst = c.outcome == Outcome::ToldFirstPaid;
        ASSERT_TRUE(waitForPopup(paidFirst ? kFirstOrderPaidText : kOrderMadeAsFirstText))
            << driver().hudStatus().value_or("(none)");
        ASSERT_TRUE(driver().tapPopupButton("取消"));
        ASSERT_TRUE(waitForRequests());
        auto mine = orders();
        ASSERT_EQ(mine.size(), 1u);
        EXPECT_EQ(mine[0]["paid"], paidFirst ? 1 : 0);
        EXPECT_EQ(mine[0]["paid_by"], paidFirst ? "wechat" : "");
        EXPECT_EQ(requestsTo("order/order_pay"), paysBefore + (c.when == When::Found ? 1 : 0));
        EXPECT_EQ(requestsTo("pay/alipay?"), alipayBefore);
        break;
      }
    }
    // Where the server would lead the request back, none goes: the session knows the order already.
    EXPECT_EQ(requestsTo(path), sentBefore + (c.outcome == Outcome::MadeAnew ? 2 : 1));
    for (const auto& popup : driver().popups()) EXPECT_NE(popup.message, kOrderMayExistText);
    driver().advance(1);
  }

  int addresses = 0;
};

// A flash sale makes a new order for each request: a form changed after its order (made, handed to
// WeChat and cancelled, found after a lost reply, or still being made) orders what it shows now and pays
// that at the amount shown; the earlier order waits unpaid. Unchanged, the order made is paid as it is.
// Paid through WeChat, whose result never comes back, the first order is read and said paid: nothing
// more is made or paid.
TEST_F(ChangedFormTest, AFlashSaleChangedIsOrderedAnewAndPaidAsItShows) {
  signInDemo();
  auto offer = onSale("824");
  ASSERT_TRUE(offer);
  for (const auto& candidate : goodsModelsOfType("824"))
    if (candidate->strWithTimeShow() == "马上抢" && candidate->g_num > offer->g_num) offer = candidate;
  ASSERT_GE(offer->g_num, 10);
  const Changed cases[] = {
      {Change::Nothing, When::RequestOut, Outcome::PaidAsIs},
      {Change::Note, When::Made, Outcome::MadeAnew},
      {Change::AddressOfAnotherMobile, When::HandedOffAndCancelled, Outcome::MadeAnew},
      {Change::AddressOfTheSameMobile, When::Found, Outcome::MadeAnew},
      {Change::PickUpAndTime, When::RequestOut, Outcome::MadeAnew},
      // WeChat's result never reaches the program: its order is read before anything else is made.
      {Change::Note, When::HandedOffAndPaid, Outcome::ToldFirstPaid},
  };
  for (const Changed& c : cases) run(true, flashLine(offer), c);
}

// A cart's lines lead the request back to the order they were made into: a form changed after it
// (another note, address, delivery) is told that the order stands as first confirmed and where it is,
// and nothing is sent or paid; never that it may exist. Unchanged, that order is paid as it is; paid
// through WeChat, it is said paid.
TEST_F(ChangedFormTest, ACartOrderChangedIsToldWhereItStandsAndNothingIsPaid) {
  signInDemo();
  const Changed cases[] = {
      {Change::Nothing, When::HandedOffAndCancelled, Outcome::PaidAsIs},
      {Change::Note, When::HandedOffAndCancelled, Outcome::Told},
      {Change::AddressOfAnotherMobile, When::Made, Outcome::Told},
      {Change::AddressOfTheSameMobile, When::RequestOut, Outcome::Told},
      {Change::PickUpAndTime, When::Found, Outcome::Told},
      {Change::Note, When::HandedOffAndPaid, Outcome::ToldFirstPaid},
  };
  auto specialties = goodsModelsOfType("826");
  ASSERT_GE(specialties.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    addToCart(*specialties[i]->_id, 1);
    auto lines = serverLines();
    ASSERT_EQ(lines.size(), 1u);
    run(false, lines, cases[i]);
  }
}

// The merchant repriced the goods after the member's confirmation: the server makes the order at its own
// price. Nothing is handed to WeChat or Alipay: the member is told that amount and where the order
// waits. A points order, which the server pays with the points as it makes it, is not sent at all when
// the lines' points as the server holds them are not the ones shown; the points stay.
TEST_F(OneOrderTest, ARepricedOrderHandsNothingOn) {
  signInDemo();
  struct Case {
    const char* method;
    bool flash;
  } cases[] = {{"微信支付", true}, {"支付宝支付", true}, {"支付宝支付", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + (c.flash ? " flash" : " cart"));
    model::Models<model::Cart> lines;
    if (c.flash) {
      lines = flashLine();
    } else {
      addToCart(*goodsModelsOfType("826")[0]->_id, 1);
      lines = serverLines();
    }
    std::string goodsId = c.flash ? *lines[0]->iD : *lines[0]->gift_id;
    base::Cents shown = *lines[0]->price;
    open(lines, c.flash ? std::optional<std::string>("824") : std::nullopt);
    reprice(goodsId, "g_price", base::centsText(shown + 1000));
    size_t wechat = requestsTo("pay/wechat"), alipay = requestsTo("pay/alipay?");
    ASSERT_TRUE(driver().tapText("提交订单"));
    ASSERT_TRUE(driver().tapText(c.method));
    EXPECT_TRUE(waitForPopup(orderAmountDiffersText(shown + 1000))) << driver().hudStatus().value_or("(none)");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
    // Tapped again, still nothing goes to a payment service.
    ASSERT_TRUE(driver().tapText(c.method));
    EXPECT_TRUE(waitForPopup(orderAmountDiffersText(shown + 1000)));
    ASSERT_TRUE(driver().tapPopupButton("取消"));
    ASSERT_TRUE(waitForRequests());
    EXPECT_EQ(requestsTo("pay/wechat"), wechat);
    EXPECT_EQ(requestsTo("pay/alipay?"), alipay);
    auto newest = orders()["orders"][0];
    EXPECT_EQ(newest.value("pay_status", ""), "未付款");
    reprice(goodsId, "g_price", base::centsText(shown));
    driver().advance(1);
  }

  int before = points();
  auto goods = cheapestPoints();
  addToCart(*goods->_id, 1, true);
  open(serverLines(true), std::string("669"));
  size_t sent = requestsTo("order/add_order");
  reprice(*goods->_id, "g_integral", "100000");
  ASSERT_TRUE(driver().tapText("提交订单"));
  EXPECT_TRUE(waitForHud(kPointsChangedText)) << driver().hudStatus().value_or("(none)");
  ASSERT_TRUE(waitForRequests());
  EXPECT_EQ(requestsTo("order/add_order"), sent);
  EXPECT_EQ(points(), before);
}

// A flash order made for pick-up in store went to WeChat, where the member cancelled it. The form changed
// to courier delivery and submitted, its request held; back to pick-up and submitted again, the new
// payment screen waits; the courier request is then refused. The refusal is of the courier form: the
// pick-up form's own order is paid, and no third request goes.
TEST_F(OneOrderTest, AnAnswerForAnotherFormNeverDecidesForTheFormShown) {
  signInDemo();
  auto screen = open(flashLine(), std::string("824"));
  handedToWeChat(false);
  auto deliver = [&](const char* how) {
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
    ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
    ASSERT_TRUE(driver().tapText("支付及配送:"));
    ASSERT_TRUE(driver().tapText(how));
    ASSERT_TRUE(driver().tapText("确定"));
    driver().advance(1.5);
  };
  deliver("快递送达");
  ASSERT_EQ(screen->item()->pick_up_status, 1);
  sandbox().setFault({{"path", "/app/order/neworder"},
                      {"kind", "status_n"},
                      {"info", "库存不足"},
                      {"delayMs", 60000},
                      {"count", 1}});
  // A submit goes once the address the confirmation reads as it comes back is in.
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(payScreen());
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(waitForSent("order/neworder", 2));
  deliver("上门自提");
  ASSERT_EQ(screen->item()->pick_up_status, 2);
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(payScreen());
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  EXPECT_EQ(driver().hudStatus(), kWaitingForOrderText);
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(paid()) << driver().hudStatus().value_or("(none)");

  EXPECT_EQ(requestsTo("order/neworder"), 2u);
  auto flash = made("flash");
  ASSERT_EQ(flash.size(), 1u);
  EXPECT_EQ(flash[0]["paid_by"], "alipay");
}

// A points exchange answered while the member had the address book over the confirmation; back with
// another default address, "提交订单" says the exchange stands as first confirmed, with the points it
// took. Nothing more is sent, and the points never "changed".
TEST_F(OneOrderTest, APointsOrderMadeThenChangedIsToldMadeWithThePointsItTook) {
  signInDemo();
  int before = points();
  auto lines = pointsLines();
  ASSERT_EQ(lines.size(), 1u);
  const int taken = int(*lines[0]->integral / 100);
  auto screen = open(lines, std::string("669"));
  sandbox().setFault({{"path", "/app/order/add_order"}, {"kind", "late"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(waitForSent("order/add_order", 1));
  ASSERT_TRUE(driver().tap(*screen->peopleAddressLable()));
  driver().advance(1);
  auto added = server("/app/address/add_address", {{"member_id", memberId()},
                                                   {"name", "王小禾"},
                                                   {"mobile", "13700137000"},
                                                   {"address", "青禾路9号"},
                                                   {"default", "1"}});
  ASSERT_EQ(added.statusText(), "y") << added.body;
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(waitForRequests());
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_TRUE(waitFor([&] { return screen->currentAddress() && screen->currentAddress()->name == "王小禾"; }));
  ASSERT_TRUE(driver().tapText("提交订单"));
  EXPECT_TRUE(waitForPopup(pointsMadeAsFirstText(base::Cents(taken) * 100))) << driver().hudStatus().value_or("(none)");
  ASSERT_TRUE(waitForRequests());
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  EXPECT_EQ(made("points").size(), 1u);
  EXPECT_EQ(points(), before - taken);
  for (const auto& popup : driver().popups()) EXPECT_NE(popup.message, kPointsChangedText);
}

// The confirmation is left while the points of its lines are read before the exchange: nothing is sent
// for a confirmation the member left, and the points stay.
TEST_F(OneOrderTest, APointsOrderIsNeverSentForAConfirmationTheMemberLeft) {
  signInDemo();
  int before = points();
  open(pointsLines(), std::string("669"));
  size_t reads = sent("cart/cart_list").size();
  sandbox().setFault({{"path", "/app/cart/cart_list"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(waitForSent("cart/cart_list", reads + 1));
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(waitForRequests());
  driver().advance(3);
  EXPECT_EQ(requestsTo("order/add_order"), 0u);
  EXPECT_EQ(points(), before);
  EXPECT_TRUE(ui::Popup::queue().empty());
}

// The server leads a cart line's request back to the unpaid order it is in. An order that was among the
// member's orders before this confirmation's first request is never paid here, whatever its detail says:
// the member's other phone ordered the same line (to another address with a note; for pick-up, or for
// courier at another time, to this address with this note, which its detail cannot tell apart; or just
// as this form stands), or an earlier confirmation of this phone did. With WeChat or Alipay, nothing is
// handed on, the member is told these goods have an unpaid order to pay or cancel in "我的订单", and it
// stays unpaid.
TEST_F(OneOrderTest, AnOrderOfTheseLinesFromBeforeIsNeverPaidHere) {
  signInDemo();
  auto other = server("/app/address/add_address", {{"member_id", memberId()},
                                                   {"name", "王小禾"},
                                                   {"mobile", "13900139000"},
                                                   {"address", "青禾路8号"},
                                                   {"default", "0"}});
  ASSERT_EQ(other.statusText(), "y") << other.body;
  const std::string otherAddress = base::formText(other.json["address"]["id"]).value_or("");
  enum class Earlier { OtherAddress, PickUp, CourierAtAnotherTime, TheSameForm, ThisPhone };
  struct Case {
    const char* name;
    const char* method;
    Earlier earlier;
  } cases[] = {{"the other phone, another address, WeChat", "微信支付", Earlier::OtherAddress},
               {"the other phone, another address, Alipay", "支付宝支付", Earlier::OtherAddress},
               {"the other phone, pick-up", "支付宝支付", Earlier::PickUp},
               {"the other phone, courier at another time", "微信支付", Earlier::CourierAtAnotherTime},
               {"the other phone, the very same form", "支付宝支付", Earlier::TheSameForm},
               {"an earlier confirmation, Alipay", "支付宝支付", Earlier::ThisPhone}};
  auto specialties = goodsModelsOfType("826");
  ASSERT_GE(specialties.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    auto line = addToCart(*specialties[i]->_id, 1);
    ASSERT_EQ(line.size(), 1u);
    auto lines = serverLines();
    std::shared_ptr<OrderSubmitVC> screen;
    if (c.earlier != Earlier::ThisPhone) {
      screen = open(lines, std::nullopt);
      // This phone's form: courier at the first time offered, the note the lines make.
      if (c.earlier == Earlier::PickUp || c.earlier == Earlier::CourierAtAnotherTime) {
        ASSERT_TRUE(driver().tapText("支付及配送:"));
        ASSERT_TRUE(driver().tapText("快递送达"));
        ASSERT_TRUE(driver().tapText("确定"));
        driver().advance(1.5);
        ASSERT_EQ(screen->item()->pick_up_status, 1);
      }
      base::Fields ordered = {{"member_id", memberId()},
                              {"pay_type", "3"},
                              {"pick_up_status", "2"},
                              {"addressid", defaultAddressId()},
                              {"cart_ids", base::formText(line[0]["id"]).value_or("")},
                              {"note", OrderSubmitVC::noteOf(lines, "")}};
      if (c.earlier == Earlier::OtherAddress) {
        ordered["addressid"] = otherAddress;
        ordered["note"] = "另一台手机：送公司前台";
      }
      if (c.earlier == Earlier::CourierAtAnotherTime) {
        ordered["pick_up_status"] = "1";
        ordered["pstime"] = "2099-01-01 09:00";
      }
      if (c.earlier == Earlier::TheSameForm) ordered["pick_up_status"] = std::to_string(screen->item()->pick_up_status);
      auto made = server("/app/order/add_order", ordered);
      ASSERT_EQ(made.statusText(), "y") << made.body;
    } else {
      auto earlier = open(lines, std::nullopt);
      ASSERT_TRUE(driver().typeText(*earlier->noteTextView(), "快点"));
      earlier->noteTextView()->resignFirstResponder();
      size_t orders = sent("order/add_order").size();
      sandbox().setFault({{"path", "/app/order/add_order"}, {"kind", "late"}, {"delayMs", 60000}, {"count", 1}});
      ASSERT_TRUE(driver().tapText("提交订单"));
      ASSERT_TRUE(driver().tapText("支付宝支付"));
      ASSERT_TRUE(waitForSent("order/add_order", orders + 1));
      ASSERT_TRUE(driver().tapBack());
      driver().advance(0.5);
      ASSERT_TRUE(driver().tapBack());
      ASSERT_TRUE(sandbox().releaseHeld());
      ASSERT_TRUE(waitForRequests());
      driver().advance(1);
      open(lines, std::nullopt);
    }
    size_t wechat = requestsTo("pay/wechat"), alipay = requestsTo("pay/alipay?"), pays = requestsTo("order/order_pay");
    ASSERT_TRUE(driver().tapText("提交订单"));
    ASSERT_TRUE(driver().tapText(c.method));
    EXPECT_TRUE(waitForPopup(kOrderedBeforeText)) << driver().hudStatus().value_or("(none)");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
    // Tapped again, still nothing.
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    EXPECT_TRUE(waitForPopup(kOrderedBeforeText)) << driver().hudStatus().value_or("(none)");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
    ASSERT_TRUE(waitForRequests());
    driver().advance(1);
    EXPECT_EQ(requestsTo("pay/wechat"), wechat);
    EXPECT_EQ(requestsTo("pay/alipay?"), alipay);
    EXPECT_EQ(requestsTo("order/order_pay"), pays);
    auto goods = made("goods");
    ASSERT_FALSE(goods.empty());
    EXPECT_EQ(goods.back()["paid"], 0);
    for (const auto& popup : driver().popups()) EXPECT_NE(popup.message, kOrderMadeElsewhereText);
  }
}

// The server stores the cart order's note trimmed (the note the lines make ends in spaces), or
// HTML-escaped, or its detail leaves the delivery contact out: the order the member's request made a
// moment ago is the member's all the same, known by where it came from, and is paid once, with either
// method.
TEST_F(OneOrderTest, TheCartsOwnOrderIsPaidHoweverItsServerWordsItsFreeText) {
  signInDemo();
  enum class Worded { Trimmed, Escaped, WithoutContact };
  struct Case {
    const char* name;
    const char* method;
    const char* typed;
    Worded worded;
  } cases[] = {{"trimmed, WeChat", "微信支付", "", Worded::Trimmed},
               {"trimmed, Alipay", "支付宝支付", "", Worded::Trimmed},
               {"escaped, WeChat", "微信支付", "<放门口> & 谢谢", Worded::Escaped},
               {"without the contact, Alipay", "支付宝支付", "快点", Worded::WithoutContact}};
  auto specialties = goodsModelsOfType("826");
  ASSERT_GE(specialties.size(), std::size(cases));
  const model::Address address = defaultAddress();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    addToCart(*specialties[i]->_id, 1);
    auto lines = serverLines();
    ASSERT_EQ(lines.size(), 1u);
    auto screen = open(lines, std::nullopt);
    if (*c.typed) {
      ASSERT_TRUE(driver().typeText(*screen->noteTextView(), c.typed));
      screen->noteTextView()->resignFirstResponder();
    }
    std::string note = OrderSubmitVC::noteOf(lines, c.typed);
    if (c.worded == Worded::Trimmed) note.erase(note.find_last_not_of(' ') + 1);
    if (c.worded == Worded::Escaped) {
      std::string escaped;
      for (char ch : note) escaped += ch == '<' ? "&lt;" : ch == '>' ? "&gt;" : ch == '&' ? "&amp;" : std::string(1, ch);
      note = escaped;
    }
    nlohmann::json detail = {{"status", "y"},
                             {"note", note},
                             {"pay_status", "未付款"},
                             {"total_price", base::centsText(*lines[0]->price)},
                             {"orders", {{{"product_id", *lines[0]->gift_id}, {"number", 1}}}}};
    if (c.worded != Worded::WithoutContact)
      detail["dispatching"] = {{"consignee", address.name.value_or("")},
                               {"mobile", address.mobile.value_or("")},
                               {"address", address.address.value_or("")}};
    sandbox().setFault({{"path", "/app/order/order_detail"}, {"kind", "reply"}, {"reply", detail}});
    size_t goods = made("goods").size(), outcomes = confirmer->outcomes().size();
    ASSERT_TRUE(driver().tapText("提交订单"));
    ASSERT_TRUE(payScreen());
    ASSERT_TRUE(driver().tapText(c.method));
    if (std::string(c.method) == "微信支付") {
      ASSERT_TRUE(waitFor([&] {
        driver().advance(0.1);
        return confirmer->outcomes().size() > outcomes && confirmer->outcomes().back().paid;
      })) << driver().hudStatus().value_or("(none)");
    } else {
      ASSERT_TRUE(paid()) << driver().hudStatus().value_or("(none)");
    }
    sandbox().clearFaults();
    ASSERT_TRUE(waitForRequests());
    auto mine = made("goods");
    ASSERT_EQ(mine.size(), goods + 1);
    EXPECT_EQ(mine.back()["paid"], 1);
    EXPECT_EQ(mine.back()["paid_by"], std::string(c.method) == "微信支付" ? "wechat" : "alipay");
    EXPECT_EQ(mine.back()["cents"], *lines[0]->price);
    for (const auto& popup : driver().popups()) EXPECT_NE(popup.message, kOrderMadeElsewhereText);
    driver().advance(1);
  }
}

// One confirmation is one purchase. The flash sale's order of the form as first confirmed went to WeChat
// and was cancelled; a note added, that form's order was paid through WeChat; the note taken out again
// and Alipay tapped: the paid order is read and said paid, and the first form's own unpaid order is not
// paid as well. The same when the paid order's detail words its status otherwise: its payment could not
// be told, and nothing is paid.
TEST_F(OneOrderTest, BackToTheFirstFormAfterAChangedFormWasPaidPaysNothingMore) {
  signInDemo();
  for (bool worded : {false, true}) {
    SCOPED_TRACE(worded ? "its status worded otherwise" : "read paid");
    size_t flashes = made("flash").size(), alipay = requestsTo("pay/alipay?"), pays = requestsTo("order/order_pay");
    auto lines = flashLine();
    auto screen = open(lines, std::string("824"));
    auto submitWithWeChat = [&](bool confirms) {
      handedToWeChat(confirms);
      ASSERT_TRUE(driver().tapBack());
      driver().advance(1);
      ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
    };
    submitWithWeChat(false);
    ASSERT_TRUE(driver().typeText(*screen->noteTextView(), "少辣"));
    screen->noteTextView()->resignFirstResponder();
    submitWithWeChat(true);
    ASSERT_TRUE(driver().typeText(*screen->noteTextView(), ""));
    ASSERT_TRUE(driver().clearText());
    screen->noteTextView()->resignFirstResponder();
    if (worded) {
      auto paid = made("flash").back();
      nlohmann::json detail = {{"status", "y"},
                               {"note", "少辣"},
                               {"pay_status", "已支付"},
                               {"total_price", base::centsText(paid["cents"].get<int64_t>())},
                               {"orders", {{{"product_id", *lines[0]->iD}, {"number", 1}}}}};
      sandbox().setFault({{"path", "/app/order/order_detail"}, {"kind", "reply"}, {"reply", detail}});
    }
    ASSERT_TRUE(driver().tapText("提交订单"));
    ASSERT_TRUE(payScreen());
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    EXPECT_TRUE(waitForPopup(worded ? kOrderPaymentUntoldText : kFirstOrderPaidText))
        << driver().hudStatus().value_or("(none)");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
    ASSERT_TRUE(driver().tapText("微信支付"));
    EXPECT_TRUE(waitForPopup(worded ? kOrderPaymentUntoldText : kFirstOrderPaidText))
        << driver().hudStatus().value_or("(none)");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
    sandbox().clearFaults();
    ASSERT_TRUE(waitForRequests());
    auto mine = made("flash");
    ASSERT_EQ(mine.size(), flashes + 2);
    EXPECT_EQ(mine[flashes]["paid"], 0) << "the first form's order waits unpaid";
    EXPECT_EQ(mine[flashes + 1]["paid_by"], "wechat");
    EXPECT_EQ(requestsTo("pay/alipay?"), alipay);
    EXPECT_EQ(requestsTo("order/order_pay"), pays);
    driver().advance(1);
  }
}

// What reading an order's detail came to is said as it is. Its detail answered with the server's own
// "n" or a "y" without its lines: the order exists and its detail could not be read, with the server's
// text and "我的订单", never that the network failed; no answer at all: the network failed. The same when
// the detail is read for the payment WeChat was handed; and a detail of the session's own paid order
// that words its status otherwise says its payment could not be told. Nothing is handed on again.
TEST_F(OneOrderTest, WhatAnOrderDetailReadCameToIsSaidAsItIs) {
  signInDemo();
  const nlohmann::json busy = {{"status", "n"}, {"info", "服务器繁忙"}};
  struct Case {
    const char* name;
    bool paidFirst;         // handed to WeChat and paid before the detail is read
    nlohmann::json fault;   // of the detail read
    std::string said;       // an alert's text; "" where the network failed
  } cases[] = {
      {"busy", false, {{"kind", "reply"}, {"reply", busy}}, orderUnreadableText("服务器繁忙", false)},
      {"y without its lines", false, {{"kind", "reply"}, {"reply", {{"status", "y"}}}}, orderUnreadableText(std::nullopt, false)},
      {"no answer", false, {{"kind", "cut"}}, ""},
      {"paid, then busy", true, {{"kind", "reply"}, {"reply", busy}}, orderUnreadableText("服务器繁忙", true)},
      {"paid, then no answer", true, {{"kind", "cut"}}, kOrderMayBePaidText},
      {"paid, its status worded otherwise", true, {}, kOrderPaymentUntoldText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = flashLine();
    open(lines, std::string("824"));
    if (c.paidFirst) handedToWeChat(true);
    size_t wechat = requestsTo("pay/wechat"), alipay = requestsTo("pay/alipay?");
    nlohmann::json fault = c.fault;
    if (fault.empty()) {
      fault = {{"kind", "reply"},
               {"reply", {{"status", "y"},
                          {"note", ""},
                          {"pay_status", "已支付"},
                          {"total_price", base::centsText(*lines[0]->price)},
                          {"orders", {{{"product_id", *lines[0]->iD}, {"number", 1}}}}}}};
    }
    fault["path"] = "/app/order/order_detail";
    sandbox().setFault(fault);
    if (!c.paidFirst) {
      ASSERT_TRUE(driver().tapText("提交订单"));
    }
    ASSERT_TRUE(driver().tapText("微信支付"));
    if (c.said.empty()) {
      EXPECT_TRUE(waitForHud(api::kNetworkFailureText)) << driver().hudStatus().value_or("(none)");
    } else {
      EXPECT_TRUE(waitForPopup(c.said)) << driver().hudStatus().value_or("(none)");
      ASSERT_TRUE(driver().tapPopupButton("取消"));
    }
    sandbox().clearFaults();
    ASSERT_TRUE(waitForRequests());
    EXPECT_EQ(requestsTo("pay/wechat"), wechat);
    EXPECT_EQ(requestsTo("pay/alipay?"), alipay);
    if (!c.said.empty()) {
      for (const auto& popup : driver().popups()) EXPECT_NE(popup.message, api::kNetworkFailureText);
    }
    driver().advance(2);
  }
}

// The points of the lines are read before an exchange goes: answered with the server's busy "n", they
// could not be read, and the member is told so with the server's text; never that the points changed.
// Nothing is exchanged and the points stay.
TEST_F(OneOrderTest, PointsThatCouldNotBeReadAreSaidSo) {
  signInDemo();
  int before = points();
  open(pointsLines(), std::string("669"));
  sandbox().setFault({{"path", "/app/cart/cart_list"},
                      {"kind", "reply"},
                      {"reply", {{"status", "n"}, {"info", "服务器繁忙"}}},
                      {"count", 1}});
  ASSERT_TRUE(driver().tapText("提交订单"));
  EXPECT_TRUE(waitForHud(pointsUnreadableText("服务器繁忙"))) << driver().hudStatus().value_or("(none)");
  ASSERT_TRUE(waitForRequests());
  EXPECT_EQ(requestsTo("order/add_order"), 0u);
  EXPECT_EQ(points(), before);
  EXPECT_NE(driver().hudStatus(), kPointsChangedText);
}

// A points exchange for pick-up is submitted; while the points of its lines are read before it goes, the
// member changes the delivery to courier and comes back. Nothing is sent for the pick-up the form no
// longer shows; the next "提交订单" exchanges what it shows, once.
TEST_F(OneOrderTest, APointsOrderIsNeverSentForAFormChangedWhileItsPointsAreRead) {
  signInDemo();
  auto screen = open(pointsLines(), std::string("669"));
  ASSERT_EQ(screen->item()->pick_up_status, 2);
  size_t reads = sent("cart/cart_list").size();
  sandbox().setFault({{"path", "/app/cart/cart_list"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(waitForSent("cart/cart_list", reads + 1));
  ASSERT_TRUE(driver().tapText("支付及配送:"));
  ASSERT_TRUE(driver().tapText("快递送达"));
  ASSERT_TRUE(driver().tapText("确定"));
  driver().advance(1.5);
  ASSERT_EQ(screen->item()->pick_up_status, 1);
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(waitForRequests());
  driver().advance(1);
  EXPECT_EQ(requestsTo("order/add_order"), 0u) << "nothing went for pick-up";

  ASSERT_TRUE(waitFor([&] { return ui::ProgressHUD::status() != "加载中..."; }));
  ASSERT_TRUE(driver().tapText("提交订单"));
  ASSERT_TRUE(waitForRequests());
  driver().advance(1);
  auto exchanged = sent("order/add_order");
  ASSERT_EQ(exchanged.size(), 1u);
  EXPECT_EQ(base::formText(exchanged[0].fields["pick_up_status"]), "1");
}

// A flash order whose detail tells no amount (none, or one written " 121.90"): WeChat, whose parameters
// carry none, is handed nothing, and the member is told the order exists and its amount could not be
// confirmed, never that the network failed. Alipay's answer to paying the order by its id tells its
// amount: the order is paid at the amount shown, once.
TEST_F(OneOrderTest, AnOrderWhoseDetailTellsNoAmountIsPaidThroughTheAmountAlipayIsGiven) {
  signInDemo();
  for (const char* total : {"", " 121.90"}) {
    SCOPED_TRACE(std::string("total \"") + total + "\"");
    auto lines = flashLine();
    open(lines, std::string("824"));
    nlohmann::json detail = {{"status", "y"},
                             {"note", ""},
                             {"pay_status", "未付款"},
                             {"orders", {{{"product_id", *lines[0]->iD}, {"number", 1}}}}};
    if (*total) detail["total_price"] = total;
    sandbox().setFault({{"path", "/app/order/order_detail"}, {"kind", "reply"}, {"reply", detail}});
    size_t wechat = requestsTo("pay/wechat"), flashes = made("flash").size();
    ASSERT_TRUE(driver().tapText("提交订单"));
    ASSERT_TRUE(driver().tapText("微信支付"));
    EXPECT_TRUE(waitForPopup(kOrderAmountUnknownText)) << driver().hudStatus().value_or("(none)");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
    ASSERT_TRUE(driver().tapText("微信支付"));
    EXPECT_TRUE(waitForPopup(kOrderAmountUnknownText)) << driver().hudStatus().value_or("(none)");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
    EXPECT_EQ(requestsTo("pay/wechat"), wechat);
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(paid()) << driver().hudStatus().value_or("(none)");
    sandbox().clearFaults();
    auto flash = made("flash");
    ASSERT_EQ(flash.size(), flashes + 1);
    EXPECT_EQ(flash.back()["paid_by"], "alipay");
    EXPECT_EQ(flash.back()["cents"], *lines[0]->price);
    for (const auto& popup : driver().popups()) EXPECT_NE(popup.message, api::kNetworkFailureText);
    driver().advance(1);
  }
}

}  // namespace
}  // namespace shop
