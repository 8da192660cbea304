/*
 * Checks the navigation helpers against a driver-shown view hierarchy: popping to the father
 * screen, pushing and presenting with an optional group drop, finding the top screen across tabs,
 * stacks and presentations, and the picture sheet. Requests start through the shared API client
 * tagged with a screen, and `hasGroup` looks for an entry named after that screen's class in the
 * shared client's `conDic`. The recording transport never answers these requests, so its pending
 * count shows whether dropping a group cancelled anything.
 */
#include "kit/navigation.h"

#include <gtest/gtest.h>

#include "api/api_client.h"
#include "base/http/recording_transport.h"
#include "base/testing/temp_home.h"
#include "services/image_source.h"
#include "ui/navigation_controller.h"
#include "ui/tab_bar_controller.h"
#include "ui/testing/driver.h"

namespace {

using namespace UIViewController_Connection;
using UIViewController_Additions::topViewController;

// Two distinct screen types, so that the groups the tests assert on, "ListVC" and "DetailVC", can
// be told apart.
class ListVC : public ui::ViewController {};
class DetailVC : public ui::ViewController {};

class NavigationTest : public ::testing::Test {
 protected:
  // The recording transport is installed before any load so every request in a test is recorded;
  // TearDown removes it so no later test sends through it.
  void SetUp() override {
    home.setSetting("signingKey", "0123456789ABCDEF0123456789ABCDEF");
    api::APIClient::setTransportForTesting(transport);
  }
  void TearDown() override { api::APIClient::setTransportForTesting(nullptr); }

  // Starts a request under the screen's group.
  static void load(const ui::ViewControllerPtr& screen) {
    // The completion ignores the reply; no test answers it, so the request stays pending for the
    // whole test.
    api::APIClient::sharedClient().loadWithTag(screen, "products_app/products?", std::nullopt, [](auto) {});
  }
  static bool hasGroup(const std::string& name) { return api::QUClient::sharedClient().conDic().count(name) > 0; }

  base::testing::TempHome home;
  std::shared_ptr<base::http::RecordingTransport> transport = std::make_shared<base::http::RecordingTransport>();
  ui::testing::Driver driver;
};

TEST_F(NavigationTest, PopsOnlyTheTopScreenButAlwaysDropsTheGroup) {
  auto list = ui::make<ListVC>();
  auto detail = ui::make<DetailVC>();
  auto nav = ui::make<ui::NavigationController>(list);
  driver.show(nav);
  nav->pushViewController(detail, false);
  load(list);
  load(detail);
  ASSERT_TRUE(hasGroup("ListVC") && hasGroup("DetailVC"));

  // The list is covered by the detail, so nothing is popped and the stack keeps both screens, yet
  // the list's group is still dropped.
  EXPECT_EQ(quPopToFatherViewControllerAnimated(*list, false), nullptr) << "covered by the detail";
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_FALSE(hasGroup("ListVC"));

  // This variant returns the screen it pops; the stack only shrinks once the driver runs the pop a
  // second later.
  EXPECT_EQ(quPopToFatherViewControllerWithAnimated(*detail), detail);
  driver.advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_FALSE(hasGroup("DetailVC"));

  // A new request for the detail, which is now off the stack: the pop finds no stack, returns
  // nullptr and leaves the list alone, but the group goes again.
  load(detail);
  EXPECT_EQ(quPopToFatherViewControllerAnimated(*detail, true), nullptr) << "no longer on a stack";
  EXPECT_EQ(nav->viewControllers().size(), 1u) << "the list the member sees stays";
  EXPECT_FALSE(hasGroup("DetailVC"));

  // Three requests were sent (list, detail, detail again), and all are still pending.
  EXPECT_EQ(transport->pending().size(), 3u) << "dropping a group stops no request";
}

TEST_F(NavigationTest, PushAndPresentDropTheGroupOnlyWhenAsked) {
  auto list = ui::make<ListVC>();
  auto nav = ui::make<ui::NavigationController>(list);
  driver.show(nav);
  load(list);
  // With its last flag false the push keeps the list's group.
  quPushViewController(*list, ui::make<DetailVC>(), false, false);
  EXPECT_TRUE(hasGroup("ListVC"));
  EXPECT_EQ(nav->viewControllers().size(), 2u);

  // The pushed detail was made inline, so it is taken back from the top of the stack.
  auto detail = nav->viewControllers().back();
  load(detail);
  // With its last flag true the presentation drops the detail's group before presenting.
  quPresentViewController(*detail, ui::make<ListVC>(), false, true);
  EXPECT_FALSE(hasGroup("DetailVC"));
  ASSERT_NE(detail->presentedViewController(), nullptr);
  // The dismissal takes effect only after the driver advances.
  quDismissViewControllerAnimated(*detail);
  driver.advance(1);
  EXPECT_EQ(detail->presentedViewController(), nullptr);
}

TEST_F(NavigationTest, TheTopScreenFollowsTabsStacksAndPresentations) {
  EXPECT_EQ(topViewController(), nullptr) << "no window yet";
  auto first = ui::make<ListVC>(), other = ui::make<ListVC>();
  auto detail = ui::make<DetailVC>();
  auto tabs = ui::make<ui::TabBarController>();
  tabs->setViewControllers({ui::make<ui::NavigationController>(first), ui::make<ui::NavigationController>(other)});
  driver.show(tabs);
  EXPECT_EQ(topViewController(), first);

  first->navigationController()->pushViewController(detail, false);
  EXPECT_EQ(topViewController(), detail);
  auto modal = ui::make<DetailVC>();
  detail->presentViewController(modal, false);
  EXPECT_EQ(topViewController(), modal);
  // The modal is dismissed at once, so the tab switch below is judged with no presentation left
  // over.
  modal->dismissViewControllerAnimated(false);

  // Selecting the second tab makes the top of that tab's stack the top screen.
  tabs->setSelectedIndex(1);
  EXPECT_EQ(topViewController(), other);
}

TEST_F(NavigationTest, ThePictureSheetPicksFromTheAlbumAndCancelCallsNothing) {
  auto source = std::make_shared<services::FakeImageSource>();
  // Only the photo library is offered, so the camera button of the sheet finds no camera.
  source->availableSources = {services::ImagePickerSourceType::PhotoLibrary};
  services::ImageSource::setShared(source);
  auto screen = ui::make<ListVC>();
  driver.show(ui::make<ui::NavigationController>(screen));
  // The root is the navigation controller the driver shows, not the screen inside it.
  EXPECT_EQ(UIViewController_Additions::getCurrentRootViewController(), screen->navigationController()->shared_from_this());

  int calls = 0;
  ui::ImagePtr got;
  auto picker = [&](ui::ImagePtr image) {
    ++calls;
    got = image;
  };
  UIViewController_UIImagePicker::startPickerImage(*screen, picker);
  ASSERT_EQ(driver.popups().size(), 1u);
  EXPECT_EQ(driver.popups()[0].title, "相片选取");
  // The button exists and is tapped, but with no camera no pick starts.
  EXPECT_TRUE(driver.tapPopupButton("拍照")) << "no camera here: nothing opens";
  EXPECT_FALSE(source->isPicking());

  UIViewController_UIImagePicker::startPickerImage(*screen, picker);
  ASSERT_TRUE(driver.tapPopupButton("从相册中选取"));
  driver.advance(1);
  ASSERT_TRUE(source->isPicking());
  auto image = ui::Image::withBitmap(std::make_shared<base::Bitmap>(4, 4));
  // A finished pick reaches the callback only after the driver advances, once, with the very image
  // given.
  EXPECT_TRUE(source->finishPick(image));
  driver.advance(1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, image);

  UIViewController_UIImagePicker::startPickerImage(*screen, picker);
  ASSERT_TRUE(driver.tapPopupButton("从相册中选取"));
  driver.advance(1);
  // A null image is a cancelled pick: the callback is not called, so the count stays at 1.
  EXPECT_TRUE(source->finishPick(nullptr));
  driver.advance(1);
  EXPECT_EQ(calls, 1) << "a cancelled pick calls nothing";
  // The shared source is reset so the fake does not outlive this test.
  services::ImageSource::setShared(nullptr);
}

}  // namespace
