#include "shop/order_pay_type_vc.h"

#include <gtest/gtest.h>

#include "kit/base_screens.h"
#include "services/alipay.h"
#include "shop/shop_test_support.h"

namespace shop {
namespace {

const char* const kPaidText = "订单已支付成功！可在\"我的订单\"里面查看实时进度";
const char* const kCancelText = "您已取消支付，请在24小时内支付，谢谢！";

class PayScreenTest : public testing::ShopScreenTest {
 protected:
  // A cart order of one local specialty, ready for the payment screen.
  std::shared_ptr<model::OrderSubmit> cartOrder() {
    auto goods = goodsOfType("826");
    EXPECT_TRUE(goods.is_array() && !goods.empty());
    auto cart = addToCart(goods[0]["_id"].get<std::string>(), 2);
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

  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(PayScreenTest, AlipayPaysTheCartOrderAndLeavesThreeLevels) {
  signInDemo();
  auto item = cartOrder();
  auto pay = pushPayScreen([&](OrderPayTypeVC& p) {
    p.setMoney(36.5f);
    p.setItemNomal(item);
    p.setOrder_id(std::string("999"));  // lower in the order of inputs: neither sent nor used
  });
  EXPECT_EQ(driver().topTitle(), "支付");
  EXPECT_TRUE(driver().isTextVisible("￥36.50"));
  pay->setMoney(99);
  driver().settle();
  EXPECT_TRUE(driver().isTextVisible("￥36.50"));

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
  auto pay = pushPayScreen([&](OrderPayTypeVC& p) {
    p.setMoney(1);
    p.setItemNomal(cartOrder());
  });
  tapAndHandOn(*pay, "支付宝支付");
  ASSERT_TRUE(waitForHud(kCancelText));
  driver().advance(0.5);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  auto order = firstOrder();
  ASSERT_EQ(order.value("pay_status", ""), "未付款");

  confirmer->setConfirms(true);
  std::string orderId = order["id"].is_string() ? order["id"].get<std::string>() : order["id"].dump();
  auto again = pushPayScreen([&](OrderPayTypeVC& p) {
    p.setMoney(float(order.value("money", 0.0)));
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
  auto pay = pushPayScreen([&](OrderPayTypeVC& p) { p.setItemNomal(item); });
  tapAndHandOn(*pay, "微信支付");
  EXPECT_EQ(item->pay_type, 2);
  ASSERT_TRUE(pay->payWeixinResp());
  EXPECT_FALSE(pay->payAlipayResp());
  ASSERT_TRUE(waitFor([&] { return firstOrder().value("pay_status", "") == "已付款"; }));
  driver().advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 4u);

  // The same method again hands the kept parameters on without a new order request.
  size_t creations = requestsTo("order/add_order");
  ASSERT_TRUE(driver().tapText("微信支付"));
  EXPECT_EQ(requestsTo("order/add_order"), creations);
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

TEST_F(PayScreenTest, ATamperedOrderStringIsRefusedByTheProvider) {
  signInDemo();
  auto recording = std::make_shared<services::RecordingAlipaySDK>();
  services::AlipaySDK::setDefaultService(recording);
  auto pay = pushPayScreen([&](OrderPayTypeVC& p) { p.setItemNomal(cartOrder()); });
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
  auto item = cartOrder();
  auto pay = pushPayScreen([&](OrderPayTypeVC& p) { p.setItemNomal(item); });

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
  tapAndHandOn(*pay, "微信支付");
  ASSERT_TRUE(pay->payWeixinResp());
  auto weixin = std::make_shared<model::OrderWeixinPayResp>(*pay->payWeixinResp());
  weixin->sign = "A";
  pay->setPayWeixinResp(weixin);
  pay->startPay();
  EXPECT_EQ(ui::ProgressHUD::status(), "暂无微信签名，无法支付");
  EXPECT_EQ(wx->sentPayments().size(), 1u);

  // A WeChat app that refuses the request.
  services::WXApi::setShared(std::make_shared<services::RecordingWXApi>());
  weixin->sign = "AB";
  pay->startPay();
  EXPECT_EQ(ui::ProgressHUD::status(), "支付失败，请重试");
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

}  // namespace
}  // namespace shop
