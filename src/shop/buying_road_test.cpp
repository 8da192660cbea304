// The buying road from goods detail to a paid order, through the screens a member walks.

#include <gtest/gtest.h>

#include "shop/goods_detail_vc.h"
#include "shop/goods_num_select_view.h"
#include "shop/my_cart_tvc.h"
#include "shop/order_pay_type_vc.h"
#include "shop/order_submit_vc.h"
#include "shop/order_tvc.h"
#include "shop/register.h"
#include "shop/shop_test_support.h"
#include "ui/alert.h"

namespace shop {
namespace {

using ui::testing::Driver;

// Shop screens are registered into the shared registry after the base setup, unless the base
// skipped the test.
class BuyingRoadTest : public testing::ShopScreenTest {
 protected:
  void SetUp() override {
    testing::ShopScreenTest::SetUp();
    if (IsSkipped()) return;
    registerShopScreens(kit::ScreenRegistry::shared());
  }
  // This casts the top of the navigation stack and gives null when another screen is on top, so
  // asserting on it also checks which screen is shown.
  template <class T>
  std::shared_ptr<T> top() {
    return std::dynamic_pointer_cast<T>(nav->viewControllers().back());
  }
  // Four rounds move driver time by 0.3 s and wait 0.3 s in real time. Because the predicate never
  // holds, each wait runs its full timeout, giving loads about 1.2 s of each.
  void settleLoads() {
    for (int i = 0; i < 4; ++i) {
      driver().advance(0.3);
      waitFor([] { return false; }, 0.3);
    }
  }
  // Set by each test from showThemedStack. Screens are found by reading its stack.
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(BuyingRoadTest, ALocalSpecialtyGoesFromDetailThroughTheCartToAPaidOrder) {
  signInDemo();
  // The loop keeps overwriting, so it picks the last goods with a non-empty size list. The
  // double-click test picks the first.
  auto goods = goodsModelsOfType("826");
  std::shared_ptr<model::GoodsThumb> chosen;
  for (const auto& g : goods)
    if (g->g_size && !g->g_size->empty()) chosen = g;
  ASSERT_TRUE(chosen);
  nav = showThemedStack({ui::make<kit::QUVC>()}, kit::ScreenRegistry::shared().goodsDetail(chosen, std::string("826")));
  // The detail screen has loaded once the "加载中..." HUD is no longer shown.
  ASSERT_TRUE(waitFor([&] { return driver().hudStatus() != "加载中..."; }));
  settleLoads();

  // Size and count on the chooser.
  ASSERT_TRUE(driver().tapText("加入购物车"));
  // Tag 1322 marks the count chooser on the key window.
  auto overlay = std::dynamic_pointer_cast<GoodsNumSelectView>(driver().keyWindow()->viewWithTag(1322));
  ASSERT_TRUE(overlay);
  ASSERT_FALSE(overlay->sizeArr().empty());
  // The first size and one plus tap are chosen. The order's count of 2 checked at the end follows
  // from this. The panel's last subview is then tapped to add to the cart.
  ASSERT_TRUE(driver().tap(*overlay->sizeArr().front()));
  ASSERT_TRUE(driver().tap(*overlay->numField()->plusButton()));
  ASSERT_TRUE(driver().tap(*overlay->panel()->subviews().back()));
  // A success HUD means the cart add was answered, after which the cart screen is on top.
  ASSERT_TRUE(waitFor([&] { return driver().hudState() == ui::ProgressHUD::State::Success; }));
  driver().advance(0.5);

  // The cash cart: tick the line and settle.
  auto cart = top<MyCartTVC>();
  ASSERT_TRUE(cart);
  // Each poll moves the clock 0.1 s until the cart lists the single line.
  ASSERT_TRUE(waitFor([&] { driver().advance(0.1); return cart->tableArr().size() == 1; }));
  settleLoads();
  auto cell = cart->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
  // Tag 15 in the first cell's content view is the view tapped to tick the line.
  ASSERT_TRUE(driver().tap(*cell->contentView()->viewWithTag(15)));
  ASSERT_TRUE(driver().tapText("去结算"));

  // Confirmation with the default address, then Alipay.
  auto submit = top<OrderSubmitVC>();
  ASSERT_TRUE(submit);
  ASSERT_TRUE(waitFor([&] { return submit->currentAddress() != nullptr; }));
  settleLoads();
  EXPECT_EQ(submit->goodsNumLable()->text(), "共1件");
  ASSERT_TRUE(driver().tapText("提交订单"));
  auto pay = top<OrderPayTypeVC>();
  ASSERT_TRUE(pay);
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
  driver().advance(0.3);
  // Only the prefix of the HUD text is matched.
  ASSERT_TRUE(waitFor([&] { return driver().hudStatus().value_or("").starts_with("订单已支付成功"); }));
  driver().advance(0.5);
  // Payment, confirmation and cart are gone: goods detail is on top again, and the three screens are
  // destroyed once nothing of theirs runs.
  EXPECT_TRUE(top<GoodsDetailVC>());
  // Weak references outlive the test's strong ones. Once those are reset and time runs, up to 10 s
  // is allowed for whatever still holds the screens to let go; all three must then have expired.
  std::weak_ptr<MyCartTVC> weakCart = cart;
  std::weak_ptr<OrderSubmitVC> weakSubmit = submit;
  std::weak_ptr<OrderPayTypeVC> weakPay = pay;
  cart.reset();
  submit.reset();
  pay.reset();
  driver().advance(2);
  waitFor([&] { return weakCart.expired() && weakSubmit.expired() && weakPay.expired(); }, 10);
  EXPECT_TRUE(weakCart.expired());
  EXPECT_TRUE(weakSubmit.expired());
  EXPECT_TRUE(weakPay.expired());

  // The order list shows it paid.
  nav->pushViewController(kit::ScreenRegistry::shared().orderList(), false);
  driver().advance(0.2);
  auto orders = top<OrderTVC>();
  ASSERT_TRUE(orders);
  ASSERT_TRUE(waitFor([&] { return !orders->tableIsReloading() && !orders->tableArr().empty(); }));
  auto order = orders->tableArr().at<model::OrderThumb>(0);
  EXPECT_EQ(order->pay_status, "已付款");
  EXPECT_EQ(order->num, 2);
  driver().settle();
  EXPECT_TRUE(driver().isTextVisible("已付款"));
}

// A desktop member double-clicks out of habit: on the whole road, with a sandbox that answers at once,
// every button that sends a request or opens a sheet or a screen acts once.
TEST_F(BuyingRoadTest, EveryStepActsOnceForADoubleClick) {
  signInDemo();
  // The sandbox answers payments at once, so a second click can land after the first request's
  // answer.
  useSandboxPayments();
  std::shared_ptr<model::GoodsThumb> chosen;
  for (const auto& g : goodsModelsOfType("826"))
    if (!chosen && g->g_size && !g->g_size->empty()) chosen = g;
  ASSERT_TRUE(chosen);
  nav = showThemedStack({ui::make<kit::QUVC>()}, kit::ScreenRegistry::shared().goodsDetail(chosen, std::string("826")));
  ASSERT_TRUE(waitFor([&] { return driver().hudStatus() != "加载中..."; }));
  settleLoads();
  // Pending requests finish and then the clock moves by the double-click gap. The second click of
  // a double tap using this step can therefore arrive after the first click's request is done.
  auto untilAnswered = [&] {
    waitForRequests();
    driver().advance(Driver::kDoubleClickGap);
  };

  ASSERT_TRUE(driver().doubleTapText("加入购物车"));
  size_t overlays = 0;
  // The chooser is counted by tag among the window's subviews: a double tap must open exactly one.
  for (const auto& view : driver().keyWindow()->subviews()) overlays += view->tag() == 1322;
  EXPECT_EQ(overlays, 1u);
  auto overlay = std::dynamic_pointer_cast<GoodsNumSelectView>(driver().keyWindow()->viewWithTag(1322));
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(driver().doubleTap(*overlay->panel()->subviews().back(), untilAnswered));
  driver().advance(0.5);
  // Two confirm clicks added to the cart once.
  EXPECT_EQ(requestsTo("cart/inst_cart_product"), 1u);

  auto cart = top<MyCartTVC>();
  ASSERT_TRUE(cart);
  ASSERT_TRUE(waitFor([&] { driver().advance(0.1); return cart->tableArr().size() == 1; }));
  settleLoads();
  ASSERT_TRUE(driver().tap(*cart->aView()->subviews()[0]));  // 全选
  // Depth is taken before the double tap, which must push exactly one screen (and then one more on
  // submit).
  size_t depth = nav->viewControllers().size();
  ASSERT_TRUE(driver().doubleTapText("去结算"));
  EXPECT_EQ(nav->viewControllers().size(), depth + 1);
  auto submit = top<OrderSubmitVC>();
  ASSERT_TRUE(submit);
  ASSERT_TRUE(waitFor([&] { return submit->currentAddress() != nullptr; }));
  settleLoads();
  ASSERT_TRUE(driver().doubleTapText("提交订单"));
  EXPECT_EQ(nav->viewControllers().size(), depth + 2);
  auto pay = top<OrderPayTypeVC>();
  ASSERT_TRUE(pay);

  ASSERT_TRUE(driver().doubleTapText("支付宝支付", untilAnswered));
  driver().advance(0.3);
  // The double tap queued a single payment sheet.
  EXPECT_EQ(ui::Popup::queue().size(), 1u);
  ASSERT_TRUE(driver().doubleTapText("确认支付", untilAnswered));
  ASSERT_TRUE(waitFor([&] { return driver().isTextVisible("支付成功"); }));
  ASSERT_TRUE(driver().tapText("完成"));
  ASSERT_TRUE(waitFor([&] { return driver().hudStatus().value_or("").starts_with("订单已支付成功"); }));
  driver().advance(0.5);
  EXPECT_TRUE(top<GoodsDetailVC>());
  // The whole road sent one order, one Alipay request, and left one order on the server.
  EXPECT_EQ(requestsTo("order/add_order"), 1u);
  EXPECT_EQ(requestsTo("pay/alipay"), 1u);
  EXPECT_EQ(orders()["orders"].size(), 1u);
}

TEST_F(BuyingRoadTest, TheCashCartIsPaidWithWeChatAndTheOrderListShowsItPaid) {
  signInDemo();
  // The fourth goods of type 826 is added with count 2, without the detail screen.
  addToCart(*goodsModelsOfType("826")[3]->_id, 2);
  nav = showThemedStack({ui::make<kit::QUVC>()}, kit::ScreenRegistry::shared().cart(std::nullopt));
  auto cart = top<MyCartTVC>();
  ASSERT_TRUE(waitFor([&] { driver().advance(0.1); return cart->tableArr().size() == 1; }));
  settleLoads();
  ASSERT_TRUE(driver().tap(*cart->aView()->subviews()[0]));  // 全选
  ASSERT_TRUE(driver().tapText("去结算"));
  auto submit = top<OrderSubmitVC>();
  ASSERT_TRUE(submit);
  ASSERT_TRUE(waitFor([&] { return submit->currentAddress() != nullptr; }));
  settleLoads();
  ASSERT_TRUE(driver().tapText("提交订单"));
  auto pay = top<OrderPayTypeVC>();
  ASSERT_TRUE(pay);
  ASSERT_TRUE(driver().tapText("微信支付"));
  ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
  driver().advance(0.3);
  // WeChat's result reaches no screen: the payment screen stays while the provider takes the payment.
  ASSERT_TRUE(waitFor([&] { return orders()["orders"][0].value("pay_status", "") == "已付款"; }));
  driver().advance(1);
  EXPECT_EQ(top<OrderPayTypeVC>(), pay);

  nav->pushViewController(kit::ScreenRegistry::shared().orderList(), false);
  driver().advance(0.2);
  auto list = top<OrderTVC>();
  ASSERT_TRUE(waitFor([&] { return !list->tableIsReloading() && !list->tableArr().empty(); }));
  EXPECT_EQ(list->tableArr().at<model::OrderThumb>(0)->pay_status, "已付款");
  // The WeChat pay request was sent once.
  EXPECT_EQ(requestsTo("pay/wechat"), 1u);
}

TEST_F(BuyingRoadTest, AFlashSaleGoesStraightToConfirmationAndIsPaid) {
  signInDemo();
  std::shared_ptr<model::GoodsThumb> open;
  // The first flash-sale goods still open to buy is taken.
  for (const auto& g : goodsModelsOfType("824"))
    if (!open && g->strWithTimeShow() == "马上抢") open = g;
  ASSERT_TRUE(open);
  // Two screens sit under goods detail, so the two that remain after payment are counted.
  nav = showThemedStack({ui::make<kit::QUVC>(), ui::make<kit::QUVC>()},
                  kit::ScreenRegistry::shared().goodsDetail(open, std::string("824")));
  ASSERT_TRUE(waitFor([&] { return driver().hudStatus() != "加载中..."; }));
  settleLoads();
  ASSERT_TRUE(driver().tapText("马上抢"));
  auto overlay = std::dynamic_pointer_cast<GoodsNumSelectView>(driver().keyWindow()->viewWithTag(1322));
  ASSERT_TRUE(overlay);
  ASSERT_TRUE(driver().tap(*overlay->panel()->subviews().back()));
  auto submit = std::shared_ptr<OrderSubmitVC>();
  // The confirmation screen comes up without the cart, and the assignment keeps it for the waits
  // that follow.
  ASSERT_TRUE(waitFor([&] { return (submit = top<OrderSubmitVC>()) != nullptr; }));
  ASSERT_TRUE(waitFor([&] { return submit->currentAddress() != nullptr; }));
  settleLoads();
  ASSERT_TRUE(driver().tapText("提交订单"));
  auto pay = top<OrderPayTypeVC>();
  // The payment screen knows the order comes from a flash sale.
  ASSERT_TRUE(pay && pay->itemMiao());
  ASSERT_TRUE(driver().tapText("支付宝支付"));
  ASSERT_TRUE(waitFor([&] { return !pay->isLoading(); }));
  EXPECT_TRUE(driver().hudState() == ui::ProgressHUD::State::Success) << driver().hudStatus().value_or("");
  driver().advance(0.3);
  ASSERT_TRUE(waitFor([&] { return driver().hudStatus().value_or("").starts_with("订单已支付成功"); }));
  driver().advance(0.5);
  EXPECT_EQ(nav->viewControllers().size(), 2u);  // payment, confirmation and goods detail are gone
  EXPECT_EQ(orders()["orders"][0].value("pay_status", ""), "已付款");
}

}  // namespace
}  // namespace shop
