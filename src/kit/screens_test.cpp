/*
 * Tests the registry's default screens, how registered factories receive their arguments, and the
 * login check with and without a gate. The fixture resets the shared model store around each test.
 * It also empties the registry afterwards, because the registry is one process-wide object and a
 * factory set here would otherwise reach later tests.
 */
#include "kit/screens.h"

#include <gtest/gtest.h>

#include "base/testing/temp_home.h"
#include "model/store.h"
#include "model/user.h"
#include "ui/navigation_controller.h"
#include "ui/testing/driver.h"

namespace kit {
namespace {

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override { model::Store::resetShared(); }
  void TearDown() override {
    ScreenRegistry::shared().reset();
    model::Store::resetShared();
  }
  base::testing::TempHome home;
  ui::testing::Driver driver;
  ScreenRegistry& screens = ScreenRegistry::shared();
};

TEST_F(ScreensTest, EveryScreenHasATitledStandInUntilItIsRegistered) {
  // Each row pairs an accessor's result with the title its StandInVC must carry while no factory
  // is set; sellerList's title comes from strWithBespeakidType.
  struct Case {
    ui::ViewControllerPtr screen;
    const char* title;
  } cases[] = {
      {screens.search(), "搜索"},          {screens.scanner(), "条形码扫描"},
      {screens.cart(), "购物车"},          {screens.cart("669"), "积分购物车"},
      {screens.cart("972"), "确认订单"},   {screens.goodsDetailWithId("42", "700"), "商品详情"},
      {screens.sellerList("960"), "酒店"}, {screens.sellerDetailWithId("9", "961"), "商家详情"},
      {screens.fuwu(), "预约服务"},        {screens.foodList(), "美食"},
      {screens.oilMenu(), "中国石油"},     {screens.orderList(), "我的订单"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.screen);
    EXPECT_EQ(c.screen->title(), c.title);
  }
}

TEST_F(ScreensTest, RegisteredFactoriesGetTheirSetters) {
  std::shared_ptr<model::GoodsThumb> item;
  Text type;
  screens.setGoodsDetail([&](std::shared_ptr<model::GoodsThumb> baseItem, const Text& bespeakidType) {
    item = baseItem;
    type = bespeakidType;
    return ui::make<StandInVC>("GoodsDetailVC");
  });
  auto thumb = std::make_shared<model::GoodsThumb>();
  EXPECT_EQ(screens.goodsDetail(thumb, "824")->title(), "GoodsDetailVC");
  EXPECT_EQ(item, thumb) << "shared, not copied";
  EXPECT_EQ(type, "824");
  // Shows that the WithId route builds a model carrying just the id and passes a missing type
  // through as std::nullopt.
  screens.goodsDetailWithId("42", std::nullopt);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->_id, "42");
  EXPECT_EQ(type, std::nullopt);

  std::shared_ptr<model::Shop> shop;
  screens.setFoodMenu([&](std::shared_ptr<model::Shop> baseItem) {
    shop = baseItem;
    return ui::make<StandInVC>("FoodDetailTVC");
  });
  screens.foodMenuWithShopId("s1");
  EXPECT_EQ(shop->shop_id, "s1");

  screens.reset();
  EXPECT_EQ(screens.goodsDetail(thumb, "824")->title(), "商品详情");
}

TEST_F(ScreensTest, WithoutAGateACallerStopsOnlyWhileNobodyIsSignedIn) {
  auto caller = ui::make<StandInVC>("首页");
  auto nav = ui::make<ui::NavigationController>(caller);
  driver.show(nav);
  EXPECT_TRUE(screens.needPushLoginVC(*caller));
  // Advancing the driver gives any push time to land before the stack is counted.
  driver.advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 1u) << "no login screen below the account folder";

  auto member = std::make_shared<model::User>();
  member->iD = "1";
  model::User::updateUserInfo(member);
  EXPECT_FALSE(screens.needPushLoginVC(*caller));

  int asked = 0;
  // The comma operator counts the call and then answers true, so the gate's answer wins even while
  // a member is signed in.
  screens.setLoginGate([&](ui::ViewController&) { return ++asked, true; });
  EXPECT_TRUE(screens.needPushLoginVC(*caller));
  EXPECT_EQ(asked, 1);
  model::User::logout();
}

}  // namespace
}  // namespace kit
