/*
 * Checks the bar that addNavigationItemCustomAll gives a tab root by driving it in a test driver.
 * SetUp resets the shared store and screen registry, installs a fake camera authorisation, adds
 * the items to a root screen, then wraps that screen in a navigation controller inside a tab bar
 * controller and shows it. Each test taps an item, then reads the pushed screen, the tab bar's
 * hidden state or the key window's tagged overlay. TearDown clears the same shared state again so
 * that no test sees another's registry, camera or user.
 */
#include "kit/search_bar_title.h"

#include <gtest/gtest.h>

#include "base/testing/temp_home.h"
#include "kit/screens.h"
#include "model/store.h"
#include "model/user.h"
#include "services/camera.h"
#include "ui/navigation_controller.h"
#include "ui/tab_bar_controller.h"
#include "ui/testing/driver.h"
#include "ui/window.h"

namespace kit {
namespace {

namespace Bar = UIViewController_SearchBarTitleView;

class SearchTitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model::Store::resetShared();
    ScreenRegistry::shared().reset();
    // The fake becomes the shared authorisation, so pushToScan reads its status and each
    // permission request raises its `requests` count.
    services::CameraAuthorization::setShared(camera);
    // The items go onto root's own navigationItem, which is where scanItem and cartItem read them
    // back.
    Bar::addNavigationItemCustomAll(*root);
    nav = ui::make<ui::NavigationController>(root);
    tabs->setViewControllers({nav});
    driver.show(tabs);
  }
  void TearDown() override {
    ScreenRegistry::shared().reset();
    services::CameraAuthorization::setShared(nullptr);
    model::Store::resetShared();
  }
  // A stored user with an id; the cart tests that rely on the default login gate call this first,
  // and then the chooser opens.
  void signIn() {
    auto user = std::make_shared<model::User>();
    user->iD = "7";
    model::User::updateUserInfo(user);
  }
  // Scan sits at the left and cart at the right, as addNavigationItemCustomAll places them.
  ui::BarButtonItem& scanItem() { return *root->navigationItem().leftBarButtonItem(); }
  ui::BarButtonItem& cartItem() { return *root->navigationItem().rightBarButtonItem(); }
  // viewWithTag finds the first view with the overlay tag, so it sees whichever overlay was added
  // first.
  std::shared_ptr<ui::View> overlay() { return driver.keyWindow()->viewWithTag(kWindowOverlayTag); }
  // The action is sent directly, and the clock is then moved on a second so that any push it
  // starts has finished.
  void tapItem(ui::BarButtonItem& item) {
    item.sendAction();
    driver.advance(1);
  }

  // Declared first, so the temporary home is built before the driver and destroyed after every
  // other member.
  base::testing::TempHome home{"kit-bar"};
  ui::testing::Driver driver;
  std::shared_ptr<services::FakeCameraAuthorization> camera = std::make_shared<services::FakeCameraAuthorization>();
  std::shared_ptr<ui::ViewController> root = ui::make<ui::ViewController>();
  std::shared_ptr<ui::NavigationController> nav;
  std::shared_ptr<ui::TabBarController> tabs = ui::make<ui::TabBarController>();
};

TEST_F(SearchTitleTest, TheTitleSearchBarOpensSearchWithoutTyping) {
  auto bar = std::dynamic_pointer_cast<ui::SearchBar>(root->navigationItem().titleView());
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->placeholder(), "搜索");
  ASSERT_TRUE(driver.tap(*bar->searchField()));
  driver.advance(1);
  EXPECT_EQ(driver.topTitle(), "搜索");
  // The tap only pushes the search screen; the root's own field never becomes the editing input.
  EXPECT_FALSE(driver.editingInput()) << "no keyboard on the tab root";
  EXPECT_TRUE(driver.topViewController()->hidesBottomBarWhenPushed());
  EXPECT_TRUE(tabs->tabBar()->isHidden());
}

TEST_F(SearchTitleTest, TheCartAsksForALoginFirst) {
  int asked = 0;
  // The gate returns true, which this test treats as "stop": it runs once and no chooser appears.
  kit::ScreenRegistry::shared().setLoginGate([&](ui::ViewController&) { return ++asked, true; });
  tapItem(cartItem());
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(overlay()) << "the gate said stop";
}

TEST_F(SearchTitleTest, TheCartChooserOpensEitherCartOrClosesOnTheVeil) {
  signIn();
  tapItem(cartItem());
  auto chooser = std::dynamic_pointer_cast<ShoppingCartView>(overlay());
  ASSERT_TRUE(chooser);
  // The veil covers the whole key window.
  EXPECT_EQ(chooser->frame(), driver.keyWindow()->bounds());
  // The panel's right edge meets the window's right edge: 375 − 100 = 275 at x, 60 down, 100 by
  // 70.
  EXPECT_EQ(chooser->panel()->frame(), ui::Rect(375 - 100, 60, 100, 70));
  EXPECT_TRUE(driver.isTextVisible("现金购物车"));

  // Outside the panel: closed, nothing opened.
  driver.keyWindow()->touchBegan({100, 400});
  driver.keyWindow()->touchEnded({100, 400});
  driver.advance(1);
  EXPECT_FALSE(overlay());
  // Only the root remains in the stack, so a tap on the veil away from the tab bar pushes nothing.
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  tapItem(cartItem());
  ASSERT_TRUE(driver.tapText("积分购物车"));
  driver.advance(1);
  EXPECT_EQ(driver.topTitle(), "积分购物车");
  EXPECT_FALSE(overlay());
  EXPECT_TRUE(tabs->tabBar()->isHidden());

  // Back to the root, so that the cash cart is pushed from the same place as the points cart.
  nav->popToRootViewControllerAnimated(false);
  tapItem(cartItem());
  ASSERT_TRUE(driver.tapText("现金购物车"));
  driver.advance(1);
  EXPECT_EQ(driver.topTitle(), "购物车");
}

// An earlier overlay with the same tag is found first, so dismissView removes it and leaves the
// chooser.
TEST_F(SearchTitleTest, DismissViewRemovesWhicheverOverlayItFindsFirst) {
  auto other = ui::make<ui::View>();
  other->setTag(kWindowOverlayTag);
  driver.keyWindow()->addSubview(other);
  signIn();
  tapItem(cartItem());
  ShoppingCartView::dismissView();
  EXPECT_FALSE(other->superview());
  EXPECT_TRUE(overlay()) << "the chooser, added later, stays";
  ShoppingCartView::dismissView();
  EXPECT_FALSE(overlay());
}

// The fake starts unasked, so the first tap only requests access. The fake grants it, and only the
// second tap pushes the scanner.
TEST_F(SearchTitleTest, TheFirstScanOnlyAsksAndTheNextOpensTheScanner) {
  tapItem(scanItem());
  EXPECT_EQ(camera->requests, 1);
  EXPECT_EQ(nav->viewControllers().size(), 1u) << "the first tap opens nothing, whatever the answer";
  ASSERT_EQ(camera->status, services::AuthorizationStatus::Authorized);
  tapItem(scanItem());
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_TRUE(driver.topViewController()->hidesBottomBarWhenPushed());
}

TEST_F(SearchTitleTest, ARefusedCameraIsExplained) {
  struct Case {
    services::AuthorizationStatus status;
    const char* says;
  };
  for (const Case& c : {Case{services::AuthorizationStatus::Restricted, "此应用程序没有被授权访问的照片数据。可能是家长控制权限"},
                        Case{services::AuthorizationStatus::Denied,
                             "您已禁止本APP使用照相功能，请于 设置->隐私->相机 允许访问相机"}}) {
    // The status is set directly, so no request is made and the refusal message is shown straight
    // away.
    camera->status = c.status;
    scanItem().sendAction();
    driver.settle();
    EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Info);
    EXPECT_EQ(driver.hudStatus(), c.says);
    // A refusal shows an info HUD with the matching text and pushes nothing.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
  }
}

}  // namespace
}  // namespace kit
