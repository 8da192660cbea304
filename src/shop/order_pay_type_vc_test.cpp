#include "shop/order_pay_type_vc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "base/crypto/crypto.h"
#include "base/fields.h"

#include "kit/base_screens.h"
#include "ui/alert.h"
#include "ui/progress_hud.h"
#include "services/alipay.h"
#include "shop/format.h"
#include "shop/register.h"
#include "api/api_object.h"
#include "shop/shop_test_support.h"
#include "kit/screens.h"

namespace shop {
namespace {

const char* const kPaidText = "订单已支付成功！可在\"我的订单\"里面查看实时进度";
const char* const kCancelText = "您已取消支付，请在24小时内支付，谢谢！";
const char* const kTableNote = "文昌快餐: 卤肉饭 * 3.00元/份 * 2份";

class PayScreenTest : public testing::ShopScreenTest {
 protected:
  // A cart order of two pieces of a local specialty, ready for the payment screen; its amount goes to
  // cartMoney, its lines to cartLines.
  std::shared_ptr<model::OrderSubmit> cartOrder() {
    auto goods = goodsOfType("826");
    EXPECT_TRUE(goods.is_array() && !goods.empty());
    cartMoney = base::amountTimes(base::amountCentsOf(goods[0]["g_price"]), 2);
    auto cart = addToCart(goods[0]["_id"].get<std::string>(), 2);
    cartLines = model::listFromJSON<model::Cart>(cart).value_or(model::Models<model::Cart>{});
    auto item = std::make_shared<model::OrderSubmit>();
    item->member_id = memberId();
    item->pay_type = 1;
    item->pick_up_status = 2;
    item->addressid = defaultAddressId();
    item->cart_ids = cart[0]["id"].get<std::string>();
    item->note = "快点";
    return item;
  }

  // The payment screen on a stack of a root and the two screens that led to it.
  std::shared_ptr<OrderPayTypeVC> pushPayScreen(std::function<void(OrderPayTypeVC&)> fill) {
    auto pay = ui::make<OrderPayTypeVC>();
    fill(*pay);
    nav = showThemedStack({ui::make<kit::QUVC>(), ui::make<kit::QUVC>(), ui::make<kit::QUVC>()}, pay);
    return pay;
  }

  // The payment screen of a confirmation's session, on a stack of a root and the two screens that led
  // to it.
  std::shared_ptr<OrderPayTypeVC> pushPayScreen(const Confirmation& confirmation) {
    auto session = std::make_shared<OrderPaySession>();
    session->confirm(confirmation);
    auto pay = payScreenFor(session);
    nav = showThemedStack({ui::make<kit::QUVC>(), ui::make<kit::QUVC>(), ui::make<kit::QUVC>()}, pay);
    return pay;
  }

  // A new cart order as its confirmation confirms it.
  Confirmation cartConfirmation() {
    auto item = cartOrder();
    return cartOrderConfirmation(cartLines, item, cartMoney, defaultAddress());
  }
  // The payment screen for a new cart order.
  std::shared_ptr<OrderPayTypeVC> payForCartOrder() { return pushPayScreen(cartConfirmation()); }

  // "支付宝支付" on the screen, whose order request (to `path`) meets a `kind` fault: true once the screen
  // said the order may exist and the member dismissed that with "取消".
  bool lostRequest(OrderPayTypeVC& pay, const std::string& path, const char* kind = "cut") {
    sandbox().setFault({{"path", "/app/" + path}, {"kind", kind}, {"count", 1}});
    tapAndHandOn(pay, "支付宝支付");
    return waitForPopup(kOrderMayExistText) && driver().tapPopupButton("取消");
  }

  // Taps a method and lets the order be created and handed on.
  void tapAndHandOn(OrderPayTypeVC& pay, const std::string& method) {
    ASSERT_TRUE(driver().tapText(method)) << driver().lastFailure();
    ASSERT_TRUE(waitFor([&] { return !pay.isLoading(); }));
    driver().advance(0.3);
  }

  nlohmann::json firstOrder() {
    auto list = orders();
    return list["orders"].is_array() && !list["orders"].empty() ? list["orders"][0] : nlohmann::json();
  }
  // The sandbox's own record of every order and top-up, oldest first, from the `from`th on (the demo
  // data holds some of its own).
  nlohmann::json sandboxOrders(size_t from = 0) {
    auto all = sandbox().get("/__sandbox/orders").json;
    auto out = nlohmann::json::array();
    for (size_t i = from; i < all.size(); ++i) out.push_back(all[i]);
    return out;
  }

  // The confirmation of every road that makes an order, with the path of its order request and the
  // kind of order the sandbox records: a limited offer, a takeaway, a cart order, a table reservation's
  // order and cinema tickets.
  struct Road {
    const char* name;
    const char* path;
    const char* kind;
    Confirmation confirmation;
  };
  std::vector<Road> orderRoads(const std::shared_ptr<model::GoodsThumb>& offer) {
    Confirmation cart = cartConfirmation();
    auto reservation = server("/app/bespeaks/cate_bespeaks", {{"member_id", memberId()},
                                                              {"note", kTableNote},
                                                              {"money", "6.00"},
                                                              {"name", "张三"},
                                                              {"number", "2"},
                                                              {"time", "2031-05-06 12:00:00"},
                                                              {"mobile", "13700137000"},
                                                              {"address", "文昌街"}})
                           .json;
    EXPECT_EQ(reservation.value("status", ""), "y") << reservation.dump();
    std::string bespeakid = reservation.value("bespeakid", "");
    auto cinema = server("/app/bespeaks/seller", {{"bespeakid", "969"}, {"offset", "0"}, {"limit", "20"}}).json["shop"][0];
    std::string cinemaId = base::formText(cinema["id"]).value_or("");
    base::Amount ticket = base::amountCentsOf(cinema["price"]);
    std::string memberId = this->memberId();
    auto table = std::make_shared<model::OrderYuyuePost>();
    table->member_id = memberId;
    table->bespeakid = bespeakid;
    auto tickets = std::make_shared<model::OrderYuyueMoviePost>();
    tickets->member_id = memberId;
    tickets->number = 2;
    tickets->product_id = cinemaId;
    tickets->note = "两张连座";
    return {
        {"limited offer", "order/neworder", "flash", oneOf(offer)},
        {"takeaway", "order/cate_order", "food",
         takeawayConfirmation("文昌快餐: 套餐A * 12.50元/份 * 2份  合计：25.00元\n\n", 2500, defaultAddress())},
        {"cart", "order/add_order", "goods", cart},
        {"table reservation", "bespeaks/buy_bespeak", "table",
         reservedConfirmation(tableConfirmation(kTableNote, 2, {"张三", "13700137000", "文昌街"}, 600, {}), table)},
        {"cinema tickets", "order/moves_order", "cinema",
         cinemaConfirmation(tickets, memberContact(), base::amountTimes(ticket, 2))},
    };
  }
  // "支付宝支付" pays the road's order: its order request went once (counts before: `creations`,
  // `payments`), and the road made one order of its kind since `seeded`, paid once by Alipay.
  void payOnceWithAlipay(OrderPayTypeVC& pay, const Road& road, size_t seeded, size_t creations, size_t payments) {
    tapAndHandOn(pay, "支付宝支付");
    ASSERT_TRUE(waitForHud(kPaidText)) << road.name << ": " << driver().hudStatus().value_or("(none)");
    EXPECT_EQ(requestsTo(road.path), creations + 1) << road.name;
    EXPECT_EQ(requestsTo("order/order_pay"), payments + 1) << road.name;
    size_t ofKind = 0;
    for (const auto& order : sandboxOrders(seeded)) {
      if (order["kind"] != road.kind) continue;
      ++ofKind;
      EXPECT_EQ(order["paid"], 1) << road.name;
      EXPECT_EQ(order["paid_by"], "alipay") << road.name;
    }
    EXPECT_EQ(ofKind, 1u) << road.name;
    driver().advance(0.5);
  }

  std::shared_ptr<ui::NavigationController> nav;
  base::Amount cartMoney = 0;
  model::Models<model::Cart> cartLines;  // the lines of that cart order
};

TEST_F(PayScreenTest, AlipayPaysTheCartOrderAndLeavesThreeLevels) {
  signInDemo();
  auto item = cartOrder();
  auto pay = pushPayScreen([&](OrderPayTypeVC& p) {
    p.setMoney(cartMoney);
    p.setItemNomal(item);
    p.setOrder_id(std::string("999"));  // lower in the order of inputs: neither sent nor used
  });
  EXPECT_EQ(driver().topTitle(), "支付");
  const std::string shown = base::yuanText(cartMoney);
  EXPECT_TRUE(driver().isTextVisible(shown));
  pay->setMoney(9900);
  driver().settle();
  EXPECT_TRUE(driver().isTextVisible(shown));

  tapAndHandOn(*pay, "支付宝支付");
  EXPECT_EQ(item->pay_type, 3);
  ASSERT_TRUE(pay->payAlipayResp());
  ASSERT_TRUE(waitForHud(kPaidText)) << ui::ProgressHUD::status().value_or("(none)");
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Status);
  EXPECT_EQ(nav->viewControllers().size(), 4u);
  driver().advance(0.5);
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  EXPECT_EQ(firstOrder().value("pay_status", ""), "已付款");
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  EXPECT_EQ(requestsTo("order/order_pay"), 0u);
  EXPECT_EQ(confirmer->questions().size(), 1u);
}

TEST_F(PayScreenTest, ACancelledPaymentLeavesTheOrderUnpaidAndItIsPaidLaterByItsId) {
  signInDemo();
  confirmer->setConfirms(false);
  auto pay = payForCartOrder();
  tapAndHandOn(*pay, "支付宝支付");
  ASSERT_TRUE(waitForHud(kCancelText));
  driver().advance(0.5);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  auto order = firstOrder();
  ASSERT_EQ(order.value("pay_status", ""), "未付款");

  confirmer->setConfirms(true);
  std::string orderId = order["id"].is_string() ? order["id"].get<std::string>() : order["id"].dump();
  auto again = pushPayScreen([&](OrderPayTypeVC& p) {
    p.setMoney(base::amountCentsOf(order["money"]));
    p.setOrder_id(orderId);
  });
  tapAndHandOn(*again, "支付宝支付");
  ASSERT_TRUE(waitForHud(kPaidText));
  EXPECT_EQ(firstOrder().value("pay_status", ""), "已付款");
  EXPECT_EQ(requestsTo("order/order_pay"), 1u);
}

TEST_F(PayScreenTest, WeChatPayGoesThroughTheStandInAndTheScreenStays) {
  signInDemo();
  auto item = cartOrder();
  auto pay = pushPayScreen([&](OrderPayTypeVC& p) {
    p.setItemNomal(item);
    p.setMoney(cartMoney);
  });
  ASSERT_TRUE(driver().tapText("微信支付"));
  ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
  EXPECT_EQ(item->pay_type, 2);
  EXPECT_TRUE(pay->payWeixinResp());
  EXPECT_FALSE(pay->payAlipayResp());
  driver().advance(0.3);
  ASSERT_TRUE(waitFor([&] { return firstOrder().value("pay_status", "") == "已付款"; }));
  // WeChat's page showed the amount of the order it paid.
  ASSERT_EQ(confirmer->questions().size(), 1u);
  EXPECT_EQ(confirmer->questions()[0].amount, base::centsText(*cartMoney));
  driver().advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 4u);
  EXPECT_FALSE(pay->payWeixinResp()) << "spent once WeChat had them";
}

TEST_F(PayScreenTest, ADoubleTapCreatesOneOrder) {
  signInDemo();
  auto pay = pushPayScreen([&](OrderPayTypeVC& p) { p.setItemNomal(cartOrder()); });
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(driver().tapText("微信支付"));
  ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  EXPECT_EQ(pay->pay_type(), 3);
  EXPECT_EQ(orders()["orders"].size(), 1u);
}

// Once the first reply has created the order, a tap on the other method pays that very order. Roads
// whose server makes a new order on every call (a limited offer, a takeaway) and the cart road all end
// with one order, paid once, after WeChat was cancelled on its sheet and Alipay paid.
TEST_F(PayScreenTest, SwitchingTheMethodPaysTheOrderTheFirstReplyCreated) {
  signInDemo();
  auto offer = onSale("673");
  ASSERT_TRUE(offer);
  int stockBefore = stockOf("673", offer->_id);
  size_t seeded = sandboxOrders().size();
  for (const auto& road : orderRoads(offer)) {
    size_t creations = requestsTo(road.path), payments = requestsTo("order/order_pay");
    confirmer->setConfirms(false);
    auto pay = pushPayScreen(road.confirmation);
    tapAndHandOn(*pay, "微信支付");
    ASSERT_TRUE(waitFor([&] { return requestsTo("pay/wechat") > 0 && !pay->isHandingOff(); })) << road.name;
    EXPECT_TRUE(pay->createdOrderId()) << road.name;

    confirmer->setConfirms(true);
    payOnceWithAlipay(*pay, road, seeded, creations, payments);
  }
  EXPECT_EQ(stockOf("673", offer->_id), stockBefore - 1) << "one piece taken for the one bought";
}

// After WeChat has paid, the screen stays and offers both methods, but neither opens a payment app: the
// first tap reads the order WeChat's result never told of and says it is paid; nothing asks to pay it.
TEST_F(PayScreenTest, AfterAWeChatPaymentNeitherMethodChargesAgain) {
  signInDemo();
  size_t seeded = sandboxOrders().size();
  auto pay = payForCartOrder();
  tapAndHandOn(*pay, "微信支付");
  ASSERT_TRUE(waitFor([&] { return confirmer->outcomes().size() == 1; }));
  EXPECT_TRUE(confirmer->outcomes()[0].paid);
  EXPECT_EQ(confirmer->outcomes()[0].amount, base::centsText(*cartMoney));
  driver().advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 4u);

  for (const char* method : {"支付宝支付", "微信支付", "微信支付"}) {
    tapAndHandOn(*pay, method);
    EXPECT_TRUE(waitForPopup(kOrderPaidText)) << method << ": " << driver().hudStatus().value_or("(none)");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
  }
  driver().advance(1);
  EXPECT_EQ(confirmer->questions().size(), 1u) << "no payment app opened again";
  EXPECT_EQ(requestsTo("pay/alipay"), 0u);
  EXPECT_EQ(requestsTo("pay/wechat"), 1u);
  EXPECT_EQ(requestsTo("order/order_pay"), 0u);
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  ASSERT_EQ(sandboxOrders(seeded).size(), 1u);
  EXPECT_EQ(sandboxOrders(seeded)[0]["paid_by"], "wechat");
}

// While a created order is on its way to Alipay (the 0.3 s before the hand-off, then until Alipay
// answers) the method buttons take no tap, double clicks included: one payment, one sheet.
TEST_F(PayScreenTest, MethodTapsWaitWhileThePaymentIsOnItsWay) {
  signInDemo();
  auto recording = std::make_shared<services::RecordingAlipaySDK>();
  services::AlipaySDK::setDefaultService(recording);
  auto pay = payForCartOrder();
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
  ASSERT_TRUE(driver().tapText("支付宝支付"));  // within the 0.3 s before the hand-off
  ASSERT_TRUE(driver().tapText("微信支付"));
  driver().advance(0.3);
  EXPECT_EQ(recording->calls().size(), 1u);
  ASSERT_TRUE(driver().tapText("支付宝支付"));  // Alipay has not answered yet
  driver().advance(0.3);
  EXPECT_EQ(recording->calls().size(), 1u);
  EXPECT_EQ(pay->pay_type(), 3);
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
}

// A double-clicked "支付宝支付", then "取消" on the sheet: the screens leave with no sheet left behind
// and nothing paid.
TEST_F(PayScreenTest, ADoubleClickedMethodOpensOneSheet) {
  signInDemo();
  useSandboxPayments();
  auto pay = payForCartOrder();
  ASSERT_TRUE(driver().doubleTapText("支付宝支付", [&] {
    ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
    driver().advance(0.15);
  }));
  driver().advance(0.3);
  ASSERT_EQ(ui::Popup::queue().size(), 1u);
  ASSERT_TRUE(driver().tapText("取消"));
  ASSERT_TRUE(waitForHud(kCancelText));
  driver().advance(0.5);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_TRUE(ui::Popup::queue().empty());
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  EXPECT_EQ(firstOrder().value("pay_status", ""), "未付款");
}

// A screen that leaves takes the payment app's sheet it opened: nothing is left to confirm over the
// screens beneath.
TEST_F(PayScreenTest, ALeavingScreenTakesItsPaymentSheetWithIt) {
  signInDemo();
  useSandboxPayments();
  auto pay = payForCartOrder();
  tapAndHandOn(*pay, "支付宝支付");
  ASSERT_TRUE(driver().isTextVisible("确认支付"));
  nav->popToRootViewControllerAnimated(false);
  pay.reset();
  driver().settle();
  EXPECT_TRUE(ui::Popup::queue().empty());
  EXPECT_FALSE(driver().isTextVisible("确认支付"));
  EXPECT_EQ(firstOrder().value("pay_status", ""), "未付款");
}

// A screen the member has left hands nothing on: not when the order is created after it left, nor when
// it leaves in the 0.3 s before the hand-off. Its orders wait unpaid, no HUD of it stays, and the
// screen goes once its requests have ended.
TEST_F(PayScreenTest, ALeftScreenHandsNothingOnAndGoes) {
  signInDemo();
  useSandboxPayments();
  size_t seeded = sandboxOrders().size();
  for (bool replyFirst : {false, true}) {
    std::weak_ptr<OrderPayTypeVC> gone;
    {
      auto pay = payForCartOrder();
      gone = pay;
      if (!replyFirst)  // held until the member has left
        sandbox().setFault({{"path", "/app/order/add_order"}, {"kind", "delay"}, {"delayMs", 60000}, {"count", 1}});
      ASSERT_TRUE(driver().tapText("支付宝支付"));
      if (replyFirst) {
        ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
      } else {
        ASSERT_TRUE(waitForSent("order/add_order", 1));
      }
    }
    ASSERT_TRUE(driver().tapBack());
    driver().advance(0.1);
    if (!replyFirst) {
      ASSERT_TRUE(sandbox().releaseHeld());
    }
    ASSERT_TRUE(waitForRequests());
    driver().advance(1);
    EXPECT_TRUE(ui::Popup::queue().empty()) << replyFirst;
    EXPECT_FALSE(driver().isTextVisible("确认支付")) << replyFirst;
    EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Hidden) << driver().hudStatus().value_or("");
    EXPECT_TRUE(gone.expired()) << replyFirst;
    nav->popToRootViewControllerAnimated(false);
  }
  EXPECT_EQ(requestsTo("pay/alipay"), 0u);
  auto made = sandboxOrders(seeded);
  ASSERT_EQ(made.size(), 2u);
  for (const auto& order : made) EXPECT_EQ(order["paid"], 0);
}

// Only a result of exactly 9000 is paid: a status that a loose read takes for 9000 is not.
TEST_F(PayScreenTest, OnlyExactly9000IsPaid) {
  signInDemo();
  auto recording = std::make_shared<services::RecordingAlipaySDK>();
  services::AlipaySDK::setDefaultService(recording);
  for (const nlohmann::json& status : {nlohmann::json(4294976296ULL), nlohmann::json("9000; 4000"),
                                       nlohmann::json("09000"), nlohmann::json(9000)}) {
    // A line of its own each time: lines already in an order of before are never paid from here.
    auto item = cartOrder();
    auto pay = pushPayScreen([&](OrderPayTypeVC& p) {
      p.setMoney(cartMoney);
      p.setItemNomal(item);
    });
    ui::ProgressHUD::dismiss();
    tapAndHandOn(*pay, "支付宝支付");
    ASSERT_TRUE(recording->finishPaymentWith({{"resultStatus", status}}));
    bool paid = status == 9000;
    // Any code but 9000 and 6001 leaves the payment unknown: the order is read before anything else.
    ASSERT_FALSE(pay->session()->orders().empty());
    EXPECT_EQ(pay->session()->orders().back().paymentUnknown, !paid) << status.dump();
    EXPECT_EQ(driver().hudStatus() == std::optional<std::string>(kPaidText), paid) << status.dump();
    driver().advance(0.5);
  }
}

TEST_F(PayScreenTest, ATamperedOrderStringIsRefusedByTheProvider) {
  signInDemo();
  auto recording = std::make_shared<services::RecordingAlipaySDK>();
  services::AlipaySDK::setDefaultService(recording);
  auto pay = payForCartOrder();
  tapAndHandOn(*pay, "支付宝支付");
  ASSERT_EQ(recording->calls().size(), 1u);
  const auto& call = recording->calls()[0];
  EXPECT_EQ(call.scheme, "alisdktogoappQuillmax");
  std::string genuine = call.text;
  auto fee = services::orderStringValue(genuine, "total_fee");
  ASSERT_TRUE(fee);

  auto ask = [&](const std::string& orderString) {
    std::optional<nlohmann::json> answer;
    bool done = false;
    paymentProvider()->alipay(orderString, services::PaymentProvider::Action::pay, [&](std::optional<nlohmann::json> r) {
      answer = r;
      done = true;
    });
    EXPECT_TRUE(waitFor([&] { return done; }));
    return answer ? answer->value("resultStatus", "") : std::string("(none)");
  };
  std::string tampered = genuine;
  tampered.replace(tampered.find("total_fee=\"" + *fee), 11 + fee->size(), "total_fee=\"0.01");
  EXPECT_EQ(ask(tampered), "4000");
  EXPECT_EQ(firstOrder().value("pay_status", ""), "未付款");
  EXPECT_EQ(ask(genuine), "9000");
  EXPECT_EQ(firstOrder().value("pay_status", ""), "已付款");
}

TEST_F(PayScreenTest, RefusalsAndMissingParametersShowTheirText) {
  signInDemo();
  auto pay = payForCartOrder();

  sandbox().setFault({{"path", "/app/order/add_order"}, {"kind", "status_n"}, {"info", "库存不足"}, {"count", 1}});
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
  EXPECT_EQ(ui::ProgressHUD::status(), "库存不足");
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Error);
  EXPECT_FALSE(pay->payAlipayResp());

  // Without the signing key nothing reaches the payment app.
  home.setSetting("alipayPrivateKeyPath", (home.path() / "none.pem").string());
  auto recording = std::make_shared<services::RecordingAlipaySDK>();
  services::AlipaySDK::setDefaultService(recording);
  tapAndHandOn(*pay, "支付宝支付");
  EXPECT_EQ(ui::ProgressHUD::status(), "支付失败，请重试");
  EXPECT_TRUE(recording->calls().empty());

  // WeChat parameters without a usable signature are not sent.
  auto wx = std::make_shared<services::RecordingWXApi>();
  wx->registerApp("wx1", "");
  services::WXApi::setShared(wx);
  ASSERT_TRUE(driver().tapText("微信支付"));
  ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
  ASSERT_TRUE(pay->payWeixinResp());
  auto weixin = std::make_shared<model::OrderWeixinPayResp>(*pay->payWeixinResp());
  weixin->sign = "A";
  pay->setPayWeixinResp(weixin);
  driver().advance(0.3);
  EXPECT_EQ(ui::ProgressHUD::status(), "暂无微信签名，无法支付");
  EXPECT_TRUE(wx->sentPayments().empty());

  // A WeChat app that refuses the request.
  services::WXApi::setShared(std::make_shared<services::RecordingWXApi>());
  weixin->sign = "AB";
  pay->startPay();
  EXPECT_EQ(ui::ProgressHUD::status(), "支付失败，请重试");

  // A usable signature goes, once.
  services::WXApi::setShared(wx);
  pay->startPay();
  EXPECT_EQ(wx->sentPayments().size(), 1u);
}

// A reply lost on its way back (the server made the order, the connection broke off halfway through its
// answer): the screen says the order may exist, and the next tap finds that order in the member's order
// list (new since the first request, holding the road's goods or, where the detail lists none, its note)
// and pays it. Every road that makes an order ends with one order of its kind, paid once, and its order
// request sent once.
TEST_F(PayScreenTest, ATapAfterALostReplyPaysTheOrderItMade) {
  signInDemo();
  auto offer = onSale("673");
  ASSERT_TRUE(offer);
  size_t seeded = sandboxOrders().size();
  for (const auto& road : orderRoads(offer)) {
    size_t creations = requestsTo(road.path), payments = requestsTo("order/order_pay");
    sandbox().setFault({{"path", std::string("/app/") + road.path}, {"kind", "cut"}, {"count", 1}});
    auto pay = pushPayScreen(road.confirmation);
    tapAndHandOn(*pay, "支付宝支付");
    ASSERT_TRUE(waitForPopup(kOrderMayExistText)) << road.name << ": " << driver().hudStatus().value_or("");
    ASSERT_TRUE(driver().tapPopupButton("取消"));
    payOnceWithAlipay(*pay, road, seeded, creations, payments);
  }
}

// The order list never stops an order. A server that answers a member without orders with its "n"
// ("暂无订单") leaves the earlier orders unknown, and the order is made and paid all the same. Unknown
// again and the answer of the next confirmation's request lost, nothing tells its order from the
// member's others: the next tap makes and pays nothing and leads to "我的订单".
TEST_F(PayScreenTest, AnOrderListThatCannotBeReadNeverStopsAnOrder) {
  signInDemo();
  auto pay = payForCartOrder();
  sandbox().setFault({{"path", "/app/order/orders"},
                      {"kind", "reply"},
                      {"reply", {{"status", "n"}, {"info", "暂无订单"}}},
                      {"count", 1}});
  tapAndHandOn(*pay, "支付宝支付");
  ASSERT_TRUE(waitForHud(kPaidText)) << driver().hudStatus().value_or("(none)");
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  EXPECT_EQ(firstOrder().value("pay_status", ""), "已付款");
  driver().advance(0.5);

  auto offer = onSale("824");
  ASSERT_TRUE(offer);
  auto flash = pushPayScreen(oneOf(offer));
  sandbox().setFault({{"path", "/app/order/orders"}, {"kind", "status_n"}, {"count", 1}});
  sandbox().setFault({{"path", "/app/order/neworder"}, {"kind", "cut"}, {"count", 1}});
  tapAndHandOn(*flash, "支付宝支付");
  ASSERT_TRUE(waitForPopup(kOrderMayExistText)) << driver().hudStatus().value_or("");
  ASSERT_TRUE(driver().tapPopupButton("取消"));
  tapAndHandOn(*flash, "支付宝支付");
  ASSERT_TRUE(waitForPopup(kOrderMayExistText)) << driver().hudStatus().value_or("");
  ASSERT_TRUE(waitForRequests());
  EXPECT_EQ(requestsTo("order/neworder"), 1u);
  EXPECT_EQ(requestsTo("order/order_pay"), 0u);
  EXPECT_EQ(firstOrder().value("pay_status", ""), "未付款");
  EXPECT_EQ(orders()["orders"].size(), 2u);
}

// The order list decides after a lost reply. Unread, nothing is made and the member is led to
// "我的订单"; when it shows no such order (the request made none), the order is made then.
TEST_F(PayScreenTest, AfterALostReplyTheOrderListDecides) {
  signInDemo();
  registerShopScreens(kit::ScreenRegistry::shared());
  auto pay = payForCartOrder();

  ASSERT_TRUE(lostRequest(*pay, "order/add_order")) << driver().hudStatus().value_or("");

  sandbox().setFault({{"path", "/app/order/orders"}, {"kind", "status_n"}, {"count", 1}});
  tapAndHandOn(*pay, "微信支付");
  auto popups = driver().popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_TRUE(popups[0].message.value_or("").find("我的订单") != std::string::npos) << popups[0].message.value_or("");
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  EXPECT_EQ(requestsTo("order/order_pay"), 0u);
  ASSERT_TRUE(driver().tapPopupButton("我的订单"));
  driver().advance(1);
  EXPECT_EQ(driver().topTitle(), "我的订单");
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);

  // The order the lost reply made is still found, and paid.
  tapAndHandOn(*pay, "支付宝支付");
  ASSERT_TRUE(waitForHud(kPaidText)) << driver().hudStatus().value_or("(none)");
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  EXPECT_EQ(firstOrder().value("pay_status", ""), "已付款");
  EXPECT_EQ(orders()["orders"].size(), 1u);
  driver().advance(0.5);

  // A request answered with an HTTP error made nothing: the list shows no order of that amount since,
  // and the order is made on the next tap.
  auto offer = onSale("824");
  ASSERT_TRUE(offer);
  auto flash = pushPayScreen(oneOf(offer));
  sandbox().setFault({{"path", "/app/order/neworder"}, {"kind", "http500"}, {"count", 1}});
  tapAndHandOn(*flash, "支付宝支付");
  ASSERT_TRUE(waitForPopup(kOrderMayExistText)) << driver().hudStatus().value_or("");
  ASSERT_TRUE(driver().tapPopupButton("取消"));
  tapAndHandOn(*flash, "支付宝支付");
  ASSERT_TRUE(waitForHud(kPaidText)) << driver().hudStatus().value_or("(none)");
  EXPECT_EQ(requestsTo("order/neworder"), 2u);
  EXPECT_EQ(orders()["orders"].size(), 2u);
}

// While this screen's order request got no answer (an HTTP 502: the server made nothing), the member's
// other phone made an order. One that clearly is another purchase stays as it is and this screen's own
// order is made and paid: cinema tickets of another count, a table of the same dishes and amount (another
// mobile: another kind of order, and for two), a table for one with the same note and amount (another
// mobile), a flash sale of other goods, the same goods in another colour. One that may be this one is
// neither paid nor taken for another: a takeaway of other dishes at the same amount (a note a server may
// have reworded). Nothing is made or paid, and the member is led to "我的订单".
TEST_F(PayScreenTest, AnOrderTheOtherPhoneMadeIsNeverPaidHere) {
  signInDemo();
  auto cinemas = server("/app/bespeaks/seller", {{"bespeakid", "969"}, {"offset", "0"}, {"limit", "20"}}).json["shop"];
  ASSERT_GE(cinemas.size(), 2u);
  auto cinema = [&](size_t i) { return base::formText(cinemas[i]["id"]).value_or(""); };
  const std::string defaultNote = "该用户未填写备注";
  const std::string dishes = "文昌快餐: 卤肉饭 * 13.00元/份 * 2份  合计：26.00元\n\n";
  const std::string otherDishes = "文昌快餐: 牛腩饭 * 26.00元/份 * 1份  合计：26.00元\n\n";
  auto offer = onSale("824");
  auto otherOffer = onSale("673");
  ASSERT_TRUE(offer && otherOffer);
  std::string member = memberId(), address = defaultAddressId();
  // Made by the other phone: the order's id.
  auto otherPhone = [&](const std::string& path, base::Fields fields) {
    auto r = server(path, std::move(fields));
    EXPECT_EQ(r.statusText(), "y") << path << ": " << r.body;
    return base::formText(r.json["order_id"]).value_or("");
  };
  auto table = [&](const char* people) {
    return [&, people] {
      auto reservation = server("/app/bespeaks/cate_bespeaks", {{"member_id", member},
                                                                {"note", dishes},
                                                                {"money", "26.00"},
                                                                {"name", "王五"},
                                                                {"number", people},
                                                                {"time", "2031-05-06 12:00:00"},
                                                                {"mobile", "13800138000"},
                                                                {"address", "文昌街"}});
      return otherPhone("/app/bespeaks/buy_bespeak", {{"member_id", member},
                                                      {"bespeakid", reservation.json.value("bespeakid", "")},
                                                      {"pay_type", "3"}});
    };
  };
  auto tickets = std::make_shared<model::OrderYuyueMoviePost>();
  tickets->member_id = member;
  tickets->number = 2;
  tickets->product_id = cinema(0);
  tickets->note = defaultNote;
  const Confirmation cinemaTickets =
      cinemaConfirmation(tickets, memberContact(), base::amountTimes(base::amountCentsOf(cinemas[0]["price"]), 2));
  const Confirmation takeaway = takeawayConfirmation(dishes, 2600, defaultAddress());
  // The flash goods in red, as goods detail hands a chosen colour on: named in the note.
  Confirmation red = oneOf(offer);
  red.record.lines[0].colour = "红";
  red.request.flash->note = std::string("床品 数量:1 ") + kColourMark + "红     ";
  struct Case {
    const char* name;
    const char* path;  // of this screen's order request
    Confirmation confirmation;
    std::function<std::string()> otherOrder;
    bool madeHere;  // the other order clearly is another, so this screen makes its own
  };
  const Case cases[] = {
      {"cinema tickets of another count", "order/moves_order", cinemaTickets,
       [&] {
         auto id = otherPhone("/app/order/moves_order", {{"member_id", member},
                                                         {"pay_type", "3"},
                                                         {"number", "1"},
                                                         {"product_id", cinema(1)},
                                                         {"note", defaultNote}});
         EXPECT_EQ(sandbox().postRaw("/__sandbox/pay", nlohmann::json{{"order_id", id}}.dump(), "application/json").status,
                   200);
         return id;
       },
       true},
      {"a table of the same dishes for two", "order/cate_order", takeaway, table("2"), true},
      {"a table of the same dishes for one", "order/cate_order", takeaway, table("1"), true},
      {"a flash sale of other goods", "order/neworder", oneOf(offer),
       [&] {
         return otherPhone("/app/order/neworder", {{"member_id", member},
                                                   {"number", "1"},
                                                   {"pay_type", "3"},
                                                   {"pick_up_status", "2"},
                                                   {"productid", *otherOffer->_id},
                                                   {"addressid", address}});
       },
       true},
      {"a takeaway of other dishes at the same amount", "order/cate_order", takeaway,
       [&] {
         return otherPhone("/app/order/cate_order", {{"member_id", member},
                                                     {"note", otherDishes},
                                                     {"money", "26.00"},
                                                     {"pay_type", "3"},
                                                     {"addressid", address}});
       },
       false},
      {"the same goods in another colour", "order/neworder", red,
       [&] {
         return otherPhone("/app/order/neworder", {{"member_id", member},
                                                   {"number", "1"},
                                                   {"pay_type", "3"},
                                                   {"pick_up_status", "2"},
                                                   {"productid", *offer->_id},
                                                   {"note", std::string("床品 数量:1 ") + kColourMark + "蓝     "},
                                                   {"addressid", address}});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pay = pushPayScreen(c.confirmation);
    ASSERT_TRUE(lostRequest(*pay, c.path, "http_no_body")) << driver().hudStatus().value_or("");
    std::string other = c.otherOrder();
    std::string otherStatus = firstOrder().value("pay_status", "");
    size_t payments = requestsTo("order/order_pay"), ordered = orders()["orders"].size();

    tapAndHandOn(*pay, "支付宝支付");
    if (c.madeHere) {
      ASSERT_TRUE(waitForHud(kPaidText)) << driver().hudStatus().value_or("(none)");
      auto list = orders()["orders"];
      ASSERT_EQ(list.size(), ordered + 1);
      EXPECT_EQ(list[0].value("pay_status", ""), "已付款");
      EXPECT_EQ(list[0].value("money", 0.0), *c.confirmation.record.total / 100.0);
      EXPECT_EQ(list[1].value("id", ""), other);
      EXPECT_EQ(list[1].value("pay_status", ""), otherStatus);
    } else {
      ASSERT_TRUE(waitForPopup(kOrderMayExistText)) << driver().hudStatus().value_or("");
      ASSERT_TRUE(driver().tapPopupButton("取消"));
      ASSERT_TRUE(waitForRequests());
      EXPECT_EQ(requestsTo("order/order_pay"), payments);
      EXPECT_EQ(orders()["orders"].size(), ordered);
      EXPECT_EQ(firstOrder().value("id", ""), other);
      EXPECT_EQ(firstOrder().value("pay_status", ""), otherStatus);
    }
    driver().advance(0.5);
  }
}

// The order request's reply broke off after the server made the order, and the server tells that order
// its own way. Where it may still be this one (a note trimmed, escaped or with characters dropped; a
// payment status that says neither paid nor unpaid; a gift line of our goods; a list that is not newest
// first or has no list) nothing is made and nothing paid, never "订单已支付", and the member is led to
// "我的订单"; found with a status that says neither, its payment could not be told. Where it tells the
// same in other lines (our line split in two) the order is paid once.
TEST_F(PayScreenTest, AnOrderTheServerWordsItsOwnWayIsNeverMadeTwiceNorPaidOnAGuess) {
  signInDemo();
  auto offer = onSale("824");
  ASSERT_TRUE(offer);
  const std::string noted = "文昌快餐: 黄焖鸡米饭 * 18.00元/份 * 1份  合计：18.00元\n\n\n备注：\"少辣\"&多醋 😀 ";
  // The server's detail of the order the lost reply made (the newest), changed by `change`.
  auto detailOf = [&](std::function<void(nlohmann::json&)> change) {
    return [this, change] {
      auto id = firstOrder().value("id", "");
      auto d = server("/app/order/order_detail", {{"memberid", memberId()}, {"order_id", id}, {"offset", "0"}, {"limit", "20"}})
                   .json;
      change(d);
      return std::pair<std::string, nlohmann::json>{"/app/order/order_detail", d};
    };
  };
  auto listOf = [&](std::function<void(nlohmann::json&)> change) {
    return [this, change] {
      auto list = orders();
      change(list);
      return std::pair<std::string, nlohmann::json>{"/app/order/orders", list};
    };
  };
  auto twoOf = [&] {
    Confirmation two = oneOf(offer);
    two.record.lines[0].count = 2;
    two.request.flash->number = 2;
    two.record.total = base::amountTimes(offer->g_price, 2);
    return two;
  };
  struct Case {
    const char* name;
    const char* path;  // of the order request
    std::function<Confirmation()> confirmation;
    std::function<std::pair<std::string, nlohmann::json>()> worded;  // the fault the look-up meets
    // What the member is told: the order may exist, or, found with a status that says neither, that it
    // may be paid; none where it is paid.
    const char* said;
  };
  const Case cases[] = {
      {"a note trimmed", "order/cate_order", [&] { return takeawayConfirmation(noted, 1800, defaultAddress()); },
       detailOf([](nlohmann::json& d) { d["note"] = d["note"].get<std::string>().substr(0, d["note"].get<std::string>().size() - 1); }),
       kOrderMayExistText},
      {"a note without its emoji", "order/cate_order", [&] { return takeawayConfirmation(noted, 1800, defaultAddress()); },
       detailOf([](nlohmann::json& d) {
         auto note = d["note"].get<std::string>();
         d["note"] = note.replace(note.find("😀"), std::string("😀").size(), "");
       }),
       kOrderMayExistText},
      {"a note escaped", "order/moves_order",
       [&] {
         auto cinema = server("/app/bespeaks/seller", {{"bespeakid", "969"}, {"offset", "0"}, {"limit", "20"}}).json["shop"][0];
         auto tickets = std::make_shared<model::OrderYuyueMoviePost>();
         tickets->member_id = memberId();
         tickets->number = 2;
         tickets->product_id = base::formText(cinema["id"]);
         tickets->note = "\"连座\"&靠窗";
         return cinemaConfirmation(tickets, memberContact(), base::amountTimes(base::amountCentsOf(cinema["price"]), 2));
       },
       detailOf([](nlohmann::json& d) { d["note"] = "&quot;连座&quot;&amp;靠窗"; }), kOrderMayExistText},
      {"a payment status of its own", "order/neworder", [&] { return oneOf(offer); },
       detailOf([](nlohmann::json& d) { d["pay_status"] = "待付款"; }), kOrderPaymentUntoldText},
      {"an empty payment status", "order/neworder", [&] { return oneOf(offer); },
       detailOf([](nlohmann::json& d) { d["pay_status"] = ""; }), kOrderPaymentUntoldText},
      {"our goods twice, one a gift at no price", "order/neworder", [&] { return oneOf(offer); },
       detailOf([](nlohmann::json& d) {
         auto gift = d["orders"][0];
         gift["price"] = 0;
         d["orders"].push_back(gift);
       }),
       kOrderMayExistText},
      {"the list oldest first", "order/neworder", [&] { return oneOf(offer); },
       listOf([](nlohmann::json& l) { std::reverse(l["orders"].begin(), l["orders"].end()); }), kOrderMayExistText},
      {"a list without its list", "order/neworder", [&] { return oneOf(offer); },
       listOf([](nlohmann::json& l) { l.erase("orders"); }), kOrderMayExistText},
      {"a list that is null", "order/neworder", [&] { return oneOf(offer); },
       listOf([](nlohmann::json& l) { l["orders"] = nullptr; }), kOrderMayExistText},
      {"our line split in two", "order/neworder", twoOf,
       detailOf([](nlohmann::json& d) {
         auto half = d["orders"][0];
         half["number"] = 1;
         d["orders"] = nlohmann::json::array({half, half});
       }),
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An order before, so that an order list read oldest first shows an earlier order first.
    auto before = server("/app/order/neworder", {{"member_id", memberId()},
                                                 {"number", "1"},
                                                 {"pay_type", "3"},
                                                 {"pick_up_status", "2"},
                                                 {"productid", *offer->_id},
                                                 {"addressid", defaultAddressId()}});
    ASSERT_EQ(before.statusText(), "y") << before.body;
    auto pay = pushPayScreen(c.confirmation());
    size_t sent = requestsTo(c.path), payments = requestsTo("order/order_pay"), ordered = orders()["orders"].size();
    ASSERT_TRUE(lostRequest(*pay, c.path)) << driver().hudStatus().value_or("");
    ASSERT_TRUE(waitForRequests());
    auto [path, reply] = c.worded();
    sandbox().setFault({{"path", path}, {"kind", "reply"}, {"reply", reply}, {"count", 1}});

    tapAndHandOn(*pay, "支付宝支付");
    if (!c.said) {
      ASSERT_TRUE(waitForHud(kPaidText)) << driver().hudStatus().value_or("(none)");
      EXPECT_EQ(requestsTo("order/order_pay"), payments + 1);
    } else {
      ASSERT_TRUE(waitForPopup(c.said)) << driver().hudStatus().value_or("");
      for (const auto& popup : driver().popups()) EXPECT_NE(popup.message, kOrderPaidText);
      ASSERT_TRUE(driver().tapPopupButton("取消"));
      ASSERT_TRUE(waitForRequests());
      EXPECT_EQ(requestsTo("order/order_pay"), payments);
      EXPECT_EQ(firstOrder().value("pay_status", ""), "未付款");
    }
    EXPECT_EQ(requestsTo(c.path), sent + 1);
    EXPECT_EQ(orders()["orders"].size(), ordered + 1);
    driver().advance(0.5);
  }
}

// The order a lost reply made, then 19 orders of the member's other phone: 20 new orders, a full page.
// The next page, answered with the server's "n" or lost on the way, is no end of the list, but the order
// was found before it: it is paid, and nothing is made again.
TEST_F(PayScreenTest, AnOrderFoundBeforeALaterPageNotReadWholeIsPaid) {
  signInDemo();
  auto offer = onSale("824");
  ASSERT_TRUE(offer);
  for (const char* kind : {"status_n", "cut"}) {
    SCOPED_TRACE(kind);
    size_t ordered = orders()["orders"].size();
    auto pay = pushPayScreen(oneOf(offer));
    ASSERT_TRUE(lostRequest(*pay, "order/neworder")) << driver().hudStatus().value_or("");
    otherPhoneTakeaways(19, ordered + 1);
    ASSERT_EQ(orders()["orders"].size() % 20, 0u);
    // The look-up's second page: past the end where there is one.
    sandbox().setFault({{"path", "/app/order/orders"}, {"kind", kind}, {"skip", 1}, {"count", 1}});
    tapAndHandOn(*pay, "支付宝支付");
    ASSERT_TRUE(waitForHud(kPaidText)) << driver().hudStatus().value_or("(none)");
    sandbox().clearFaults();
    driver().advance(0.5);
  }
  EXPECT_EQ(requestsTo("order/neworder"), 2u);
  EXPECT_EQ(requestsTo("order/order_pay"), 2u);
}

// A cart order of 21 goods whose reply broke off after the server made it: the look-up reads the order's
// lines page after page, finds every one of them, and pays that order; no second order request goes.
TEST_F(PayScreenTest, AnOrderOfMoreThanAPageOfLinesIsFoundWhole) {
  signInDemo();
  auto goods = goodsOfType("6304");
  ASSERT_GE(goods.size(), 20u);
  auto more = goodsOfType("6305");
  ASSERT_FALSE(more.empty());
  goods.push_back(more[0]);
  nlohmann::json cart;
  for (size_t i = 0; i < 21; ++i) cart = addToCart(goods[i]["_id"].get<std::string>(), 1);
  auto lines = model::listFromJSON<model::Cart>(cart).value_or(model::Models<model::Cart>{});
  ASSERT_EQ(lines.size(), 21u);
  auto item = std::make_shared<model::OrderSubmit>();
  item->member_id = memberId();
  item->pick_up_status = 2;
  item->addressid = defaultAddressId();
  std::string ids;
  for (const auto& line : lines) ids += (ids.empty() ? "" : ",") + line->iD.value_or("");
  item->cart_ids = ids;
  base::Amount total = base::amountSum(lines, [](const auto& l) { return l->price; }, [](const auto& l) { return l->num; });
  auto pay = pushPayScreen(cartOrderConfirmation(lines, item, total, defaultAddress()));
  ASSERT_TRUE(lostRequest(*pay, "order/add_order")) << driver().hudStatus().value_or("");
  tapAndHandOn(*pay, "支付宝支付");
  ASSERT_TRUE(waitForHud(kPaidText)) << driver().hudStatus().value_or("(none)");
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  EXPECT_EQ(requestsTo("order/order_pay"), 1u);
  EXPECT_GE(requestsTo("order/order_detail"), 2u);
}

TEST_F(PayScreenTest, WithoutAMemberTheIdRoadsSendNothing) {
  auto pay = pushPayScreen([&](OrderPayTypeVC& p) { p.setOrder_id(std::string("1")); });
  ASSERT_TRUE(driver().tapText("微信支付"));
  EXPECT_EQ(ui::ProgressHUD::status(), "请先登录");
  EXPECT_FALSE(pay->isLoading());
  EXPECT_EQ(requestsTo("order/order_pay"), 0u);
}

TEST_F(PayScreenTest, LeavingActsRelativeToTheScreenAndKeepsTheRoot) {
  auto pay = pushPayScreen([](OrderPayTypeVC&) {});
  auto above = ui::make<kit::QUVC>();
  nav->pushViewController(above, false);
  driver().settle();
  pay->popToFatherFatherVC();
  driver().settle();
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(nav->viewControllers()[1], above);

  auto short_ = ui::make<OrderPayTypeVC>();
  auto nav2 = ui::make<ui::NavigationController>();
  nav2->setViewControllers({ui::make<kit::QUVC>(), short_});
  short_->popToFatherFatherVC();
  EXPECT_EQ(nav2->viewControllers().size(), 1u);
  auto gone = ui::make<OrderPayTypeVC>();
  gone->popToFatherFatherVC();  // on no stack: nothing
}

// The payment screen against replies built by hand.
class PayReplyTest : public kit::testing::ScreenTest {
 protected:
  void SetUp() override {
    signInLocally("7");
    auto keys = base::crypto::generateRsaKeyPair(1024);
    auto keyPath = home.path() / "alipay-private.pem";
    std::ofstream(keyPath) << keys.privatePem;
    home.setSetting("alipayPrivateKeyPath", keyPath.string());
    home.setSetting("alipayPartner", "2088000000000001");
    home.setSetting("alipaySeller", "pay@example.org");
    services::AlipaySDK::setDefaultService(alipay);
  }
  void TearDown() override { services::AlipaySDK::setDefaultService(nullptr); }

  std::shared_ptr<services::RecordingAlipaySDK> alipay = std::make_shared<services::RecordingAlipaySDK>();
};

// The Alipay amount comes from the server: it is handed on only when it is a plain amount and the one
// the member was shown. Another plain amount is the order's own: the member is told it and where the
// order waits; anything else ends in "支付失败，请重试". Nothing is sent to Alipay for either.
TEST_F(PayReplyTest, AnAlipayAmountOtherThanTheOneShownIsNeverHandedOn) {
  const std::string refused = "支付失败，请重试";
  struct Case {
    const char* fee;
    bool handedOn;
    std::string said{};
  } cases[] = {
      {"Infinity", false, refused}, {"NaN", false, refused},      {"1e400", false, refused},
      {"12.3.4", false, refused},   {"12.345", false, refused},   {"12.5 ", false, refused},
      {"", false, refused},         {"-0", false, orderAmountDiffersText(0)},
      {"2147483648", false, refused}, {"0.01", false, orderAmountDiffersText(1)},
      {"999999999.99", false, orderAmountDiffersText(99999999999)},
      {"12.50", true},              {"12.5", true},
  };
  std::string fee;
  recording().setResponder([&](const base::http::RecordingTransport::Recorded&) -> std::optional<base::http::Answer> {
    return base::http::Answer::json({{"status", "y"},
                                     {"info", "请完成支付"},
                                     {"order_id", "31"},
                                     {"alipay",
                                      {{"out_trade_no", "QH31"},
                                       {"subject", "外卖订单"},
                                       {"body", "青禾生活外卖"},
                                       {"total_fee", fee},
                                       {"notify_url", "http://127.0.0.1:1/pay/alipay/notify"}}}});
  });
  for (const auto& c : cases) {
    fee = c.fee;
    size_t before = alipay->calls().size();
    auto pay = ui::make<OrderPayTypeVC>();
    pay->setMoney(1250);
    pay->setOrder_id(std::string("31"));
    show(pay);
    ui::ProgressHUD::dismiss();
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
    driver().advance(0.3);
    EXPECT_EQ(alipay->calls().size(), before + (c.handedOn ? 1 : 0)) << c.fee;
    if (c.handedOn) {
      EXPECT_EQ(services::orderStringValue(alipay->calls().back().text, "total_fee"), c.fee);
    } else if (c.said == refused) {
      EXPECT_EQ(driver().hudStatus(), refused) << c.fee;
    } else {
      auto popups = driver().popups();
      ASSERT_FALSE(popups.empty()) << c.fee;
      EXPECT_EQ(popups.front().message, c.said) << c.fee;
      EXPECT_TRUE(driver().tapPopupButton("取消")) << c.fee;
    }
  }
}

// A "y" to an order request that names no order tells no more than a lost reply: the payment it carries
// is not handed on and the screen says the order may exist. The next tap looks in the order list, finds
// the order that is new and, as a whole, what the screen shows, and pays it by its id: the order
// request went once.
TEST_F(PayReplyTest, AMadeReplyThatNamesNoOrderLeavesTheOutcomeUnknown) {
  using base::http::Answer;
  bool made = false;
  const nlohmann::json alipayParams = {{"out_trade_no", "QH41"},
                                       {"subject", "四件套床品"},
                                       {"body", "青禾生活限时抢购"},
                                       {"total_fee", "12.50"},
                                       {"notify_url", "http://127.0.0.1:1/pay/alipay/notify"}};
  recording().setResponder([&](const base::http::RecordingTransport::Recorded& r) -> std::optional<Answer> {
    if (r.url().ends_with("order/orders")) {
      auto list = nlohmann::json::array({{{"id", "7"}, {"num", 1}, {"money", 12.5}, {"pay_status", "未付款"}}});
      if (made) list.insert(list.begin(), nlohmann::json{{"id", "41"}, {"num", 1}, {"money", 12.5}, {"pay_status", "未付款"}});
      return Answer::json({{"status", "y"}, {"orders", list}});
    }
    if (r.url().find("order/neworder") != std::string::npos) {
      made = true;
      return Answer::json({{"status", "y"},
                           {"info", "下单成功"},
                           {"weixin", {{"appid", "wx1"}, {"partnerid", "1"}, {"prepayid", "p"}, {"noncestr", "n"},
                                       {"package", "Sign=WXPay"}, {"timestamp", 1}, {"sign", "SIGNED"}}}});
    }
    if (r.url().ends_with("order/order_detail"))
      return Answer::json({{"status", "y"},
                           {"note", ""},
                           {"pay_status", "未付款"},
                           {"total_price", 12.5},
                           {"dispatching", {{"consignee", "青禾居民"}, {"mobile", "13700137000"}, {"address", "望湖街88号"}}},
                           {"orders", {{{"order_id", "41"}, {"product_id", "9"}, {"number", 1}}}}});
    if (r.url().ends_with("order/order_pay"))
      return Answer::json({{"status", "y"}, {"info", "请完成支付"}, {"order_id", "41"}, {"alipay", alipayParams}});
    return std::nullopt;
  });
  model::Address address;
  address.iD = "3";
  address.name = "青禾居民";
  address.mobile = "13700137000";
  address.address = "望湖街88号";
  auto item = std::make_shared<model::OrderMiaosPost>();
  item->member_id = "7";
  item->number = 1;
  item->productid = "9";
  item->addressid = address.iD;
  model::Cart line;
  line.iD = "9";
  line.num = 1;
  auto session = std::make_shared<OrderPaySession>();
  session->confirm(flashOrderConfirmation(line, item, false, 1250, address));
  auto pay = payScreenFor(session);
  show(pay);
  ASSERT_TRUE(driver().tapText("微信支付"));
  ASSERT_TRUE(waitForPopup(kOrderMayExistText)) << driver().hudStatus().value_or("");
  EXPECT_FALSE(pay->payWeixinResp());
  ASSERT_TRUE(driver().tapPopupButton("取消"));

  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
  driver().advance(0.3);
  ASSERT_EQ(alipay->calls().size(), 1u) << driver().hudStatus().value_or("");
  EXPECT_EQ(services::orderStringValue(alipay->calls().back().text, "out_trade_no"), "QH41");
  size_t orderRequests = 0;
  std::optional<std::string> paid;
  for (const auto& r : recording().requests()) {
    if (r.url().find("order/neworder") != std::string::npos) ++orderRequests;
    if (r.url().ends_with("order/order_pay")) paid = r.field("order_id");
  }
  EXPECT_EQ(orderRequests, 1u);
  EXPECT_EQ(paid, "41");
}

// An amount that is none shows as none, never "￥0.00", and no order is made or paid for it.
TEST_F(PayReplyTest, AnAmountThatIsNoneIsNeitherShownNorPaid) {
  for (base::Amount money : {base::Amount(), base::amountCents("abc"), base::amountCents(1e300)}) {
    SCOPED_TRACE(base::yuanText(money));
    auto pay = ui::make<OrderPayTypeVC>();
    pay->setMoney(money);
    auto item = std::make_shared<model::OrderSubmit>();
    item->cart_ids = "1";
    pay->setItemNomal(item);
    show(pay);
    ui::ProgressHUD::dismiss();
    EXPECT_EQ(pay->moneyLable()->text().value_or(""), "");
    ASSERT_TRUE(driver().tapText("支付宝支付"));
    EXPECT_EQ(driver().hudStatus(), "订单金额有误，无法支付");
    ASSERT_TRUE(driver().tapText("微信支付"));
    EXPECT_EQ(driver().hudStatus(), "订单金额有误，无法支付");
    EXPECT_FALSE(pay->isLoading());
  }
  EXPECT_EQ(recording().requests().size(), 0u);
}

}  // namespace
}  // namespace shop
