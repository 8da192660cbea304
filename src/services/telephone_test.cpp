/*
 * Checks that opening a telprompt URL shows one alert with the number and two buttons, that "取消"
 * records nothing, and that "呼叫" records exactly that number and closes the alert.
 */
#include "services/telephone.h"

#include <gtest/gtest.h>

#include "ui/testing/driver.h"
#include "ui/view_controller.h"

namespace services {
namespace {

TEST(TelephoneTest, TheDesktopAsksBeforeItCallsAndRecordsOnlyACallTheMemberConfirms) {
  ui::testing::Driver driver;
  driver.show(ui::make<ui::ViewController>());
  // Made with make_shared so that weak_from_this inside call has an owner to point to.
  auto opener = std::make_shared<DesktopURLOpener>();
  ui::Application::shared().setURLOpener(opener);

  ASSERT_TRUE(ui::Application::shared().openURL("telprompt://0571-88530790"));
  driver.settle();
  auto popups = driver.popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].kind, ui::Popup::Kind::Alert);
  EXPECT_EQ(popups[0].title, "呼叫 0571-88530790");
  EXPECT_EQ(popups[0].buttons, (std::vector<std::string>{"取消", "呼叫"}));
  EXPECT_TRUE(opener->calls().empty()) << "nothing is dialled before the member says so";
  // The first alert is cancelled, so the second openURL below starts from an empty popup list.
  ASSERT_TRUE(driver.tapPopupButton("取消"));
  EXPECT_TRUE(opener->calls().empty());

  ASSERT_TRUE(ui::Application::shared().openURL("telprompt://0571-88530790"));
  driver.settle();
  ASSERT_TRUE(driver.tapPopupButton("呼叫"));
  EXPECT_EQ(opener->calls(), std::vector<std::string>{"0571-88530790"});
  EXPECT_TRUE(driver.popups().empty());
}

}  // namespace
}  // namespace services
