/*
 * Drives the fuel card screens through FuelcardScreenTest's driver against a sandboxed API. The
 * tests cover the registered menu opening the shop and the card list, and the card list's rows,
 * sizes and pushes. They also check that a refused or failed load shows its message in place of
 * the cards, and that the list asks for a login without sending a request when nobody is signed
 * in. The last test shows that a popped list stays alive until its held load is released.
 */
#include "fuelcard/oil_card_tvc.h"

#include <gtest/gtest.h>

#include "fuelcard/fuelcard_test_support.h"
#include "fuelcard/oil_order_tvc.h"
#include "fuelcard/oil_register_tvc.h"
#include "fuelcard/oil_tvc.h"
#include "fuelcard/register.h"

namespace fuelcard {
namespace {

using testing::FuelcardScreenTest;

// This is the row text for the demo member's card, built with the "卡号：" prefix the cell adds.
const char* const kDemoCardRow = "卡号：8860000012345678";

TEST_F(FuelcardScreenTest, TheRegisteredMenuIsAGroupedTableThatOpensTheCardsAndTheShop) {
  registerFuelcardScreens(kit::ScreenRegistry::shared());
  auto menu = std::dynamic_pointer_cast<OilTVC>(kit::ScreenRegistry::shared().oilMenu());
  ASSERT_TRUE(menu);
  EXPECT_TRUE(menu->hidesBottomBarWhenPushed());
  auto nav = showStack({menu});
  EXPECT_EQ(menu->tableView()->style(), ui::TableViewStyle::Grouped);
  EXPECT_EQ(driver().topTitle(), "中国石油");

  ASSERT_TRUE(driver().tapText("网上超市")) << driver().lastFailure();
  driver().advance(1);
  EXPECT_EQ(driver().topClassName(), "OilShopVC");
  ASSERT_TRUE(driver().tapBack()) << driver().lastFailure();
  driver().advance(1);
  ASSERT_TRUE(driver().tapText("加油卡")) << driver().lastFailure();
  driver().advance(1);
  EXPECT_EQ(driver().topClassName(), "OilCardTVC");
  EXPECT_FALSE(menu->tableView()->indexPathForSelectedRow());
}

TEST_F(FuelcardScreenTest, TheCardListShowsTheMembersCardsWhichOpenTheirRecords) {
  signInDemo();
  auto cards = ui::make<OilCardTVC>();
  auto nav = showAndLoad(cards);
  EXPECT_EQ(driver().topTitle(), "我的加油卡");
  ASSERT_TRUE(driver().isTextVisible(kDemoCardRow));
  EXPECT_EQ(cards->tableView()->rectForRowAtIndexPath({0, 0}).height(), 60);
  EXPECT_EQ(cards->startId(), -1);
  // The banner is half as tall as the screen is wide; the button sits in a 55-point footer.
  EXPECT_EQ(cards->tableView()->tableHeaderView()->frame().height(), 375 / 2.0);
  EXPECT_EQ(cards->tableView()->tableFooterView()->frame().height(), 55);

  ASSERT_TRUE(driver().tapText(kDemoCardRow)) << driver().lastFailure();
  driver().advance(1);
  auto records = std::dynamic_pointer_cast<OilOrderTVC>(nav->viewControllers().back());
  ASSERT_TRUE(records);
  // The pushed records page must hold the card from the first row.
  EXPECT_EQ(records->item(), cards->tableArr().at<model::OilCard>(0));
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);

  ASSERT_TRUE(driver().tapText("加油卡申请")) << driver().lastFailure();
  driver().advance(1);
  EXPECT_TRUE(std::dynamic_pointer_cast<OilRegisterTVC>(nav->viewControllers().back()));
}

// Every load is a first page: a refusal or a failure replaces the cards shown with its message, and
// the message row opens nothing.
TEST_F(FuelcardScreenTest, AFailedLoadShowsItsMessageInPlaceOfTheCards) {
  // Each case gives a fault kind for the card list endpoint, the info that fault carries, and the
  // text expected in place of the cards.
  struct Case {
    const char* kind;
    const char* info;
    const char* shown;
  } cases[] = {
      {"status_n", "暂无加油卡", "暂无加油卡"},
      {"http500", "", "网络请示失败，请检查网络"},
  };
  signInDemo();
  auto cards = ui::make<OilCardTVC>();
  auto nav = showAndLoad(cards);
  ASSERT_TRUE(driver().isTextVisible(kDemoCardRow));
  // The cases run one after another on the same list, so each failed load must replace whatever
  // the previous load showed.
  for (const Case& c : cases) {
    fault("/app/jyk/get_jyk", c.kind, c.info);
    driver().pullToRefresh(*cards->tableView());
    ASSERT_TRUE(waitFor([&] { return !cards->tableIsReloading(); }));
    EXPECT_TRUE(driver().isTextVisible(c.shown)) << c.kind;
    EXPECT_FALSE(driver().isTextVisible(kDemoCardRow)) << c.kind;
    EXPECT_TRUE(driver().isTextVisible("加油卡申请"));
    ASSERT_TRUE(driver().tapText(c.shown));
    driver().advance(1);
    // The stack still holds only the list, because the message row pushed nothing.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
  }
  // After the fault cases, a final refresh must show the card again.
  driver().pullToRefresh(*cards->tableView());
  ASSERT_TRUE(waitFor([&] { return !cards->tableIsReloading(); }));
  EXPECT_TRUE(driver().isTextVisible(kDemoCardRow));
}

TEST_F(FuelcardScreenTest, WithoutAMemberTheCardListAsksForALoginAndSendsNothing) {
  sandbox();
  auto cards = ui::make<OilCardTVC>();
  showAndLoad(cards);
  EXPECT_TRUE(driver().isTextVisible("请先登录"));
  // The login prompt must appear without any card list request being sent.
  EXPECT_EQ(sent("jyk/get_jyk").size(), 0u);
}

TEST_F(FuelcardScreenTest, APoppedCardListGoesOnceItsLoadHasEnded) {
  signInDemo();
  fault("/app/jyk/get_jyk", "delay", "", 60000);  // held until the list has been left
  std::weak_ptr<OilCardTVC> gone;
  {
    auto cards = ui::make<OilCardTVC>();
    gone = cards;
    showStack({ui::make<kit::QUVC>(), cards});
    driver().advance(0.1);  // the load is on its way
    ASSERT_TRUE(cards->tableIsReloading());
  }
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  // After the back tap, the held load's callback still keeps the list alive.
  EXPECT_FALSE(gone.expired());
  ASSERT_TRUE(sandbox().releaseHeld());
  // Releasing the held reply lets the callback run and drop the last reference.
  ASSERT_TRUE(waitFor([&] { return gone.expired(); }));
}

}  // namespace
}  // namespace fuelcard
