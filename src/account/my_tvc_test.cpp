/*
 * Drives the account tab through a test driver, a fake transport and the navigation stack. It
 * covers four cases: the signed-out tab, the signed-in tab with its refreshes and row screens,
 * logout through the alert, and notifications sent before the view exists. Each test stores the
 * opened screen in tab, so back() can return to it between taps.
 */
#include "account/my_tvc.h"

#include "account/login_vc.h"
#include "account/my_address_tvc.h"
#include "account/register1_vc.h"
#include "account/test_support.h"
#include "account/user_info_tvc.h"
#include "api/api_client.h"

namespace account {
namespace {

using nlohmann::json;

class AccountTabTest : public testing::AccountScreenTest {
 protected:
  // The tab is opened in the grouped style and pushed onto the fixture's navigation stack.
  std::shared_ptr<MyTVC> openTab() { return push(kit::QUTVC::initWithStyle<MyTVC>(ui::TableViewStyle::Grouped)); }
  // Pops every screen above the tab without animation, then lets pending work settle, so the next
  // tap starts from the tab.
  void back() {
    nav->popToViewController(tab.get(), false);
    driver.settle();
  }
  // A successful member reply: status "y" with the demo member, whose points are replaced by the
  // given text.
  json refreshedMember(const std::string& integral) {
    json member = testing::demoMember();
    member["integral"] = integral;
    return {{"status", "y"}, {"info", "ok"}, {"member", member}};
  }

  std::shared_ptr<MyTVC> tab;
};

TEST_F(AccountTabTest, SignedOutEveryRowAndTheAvatarOpenTheLoginScreen) {
  tab = openTab();
  // Signed out, opening the tab sends no request.
  EXPECT_EQ(transport->count(), 0u) << "nobody to refresh";
  for (const char* text : {"登录/注册", "我的积分", "我的等级", "我的订单", "收货地址", "个人信息", "修改密码"})
    EXPECT_TRUE(driver.isTextVisible(text)) << text;
  EXPECT_EQ(tab->integralLable->text(), "0");
  EXPECT_EQ(tab->ranksLable->text(), "0");
  EXPECT_FALSE(driver.isTextVisible("退出登录"));

  // All four rows are tapped in turn, and each one must open the login screen with the bottom bar
  // hidden.
  for (int section = 0; section < 2; ++section) {
    for (int row = 0; row < 2; ++row) {
      ASSERT_TRUE(driver.tapRow(*tab->tableView(), {section, row}));
      driver.advance(1);
      EXPECT_EQ(nav->topViewController()->className(), "LoginVC") << section << "," << row;
      EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
      back();
    }
  }
  ASSERT_TRUE(driver.tap(*tab->loginBtn));
  driver.advance(1);
  EXPECT_EQ(nav->topViewController()->className(), "LoginVC");
}

TEST_F(AccountTabTest, SignedInItRefreshesTheMemberAndOpensEachRowsScreen) {
  signIn();
  tab = openTab();
  // One request on opening: the refresh sent by viewDidLoad for member id 7.
  ASSERT_EQ(transport->count(), 1u);
  EXPECT_EQ(transport->last().url(), "http://api.test/app/member/member_data");
  EXPECT_EQ(transport->last().field("id"), "7");
  // The values come from the stored member before any answer arrives.
  EXPECT_EQ(tab->integralLable->text(), "120") << "the stored member is shown at once";
  EXPECT_EQ(tab->ranksLable->text(), "银卡");
  EXPECT_TRUE(driver.isTextVisible("退出登录"));
  EXPECT_FALSE(driver.isTextVisible("登录/注册"));
  // The answer stores the new member, and the change notification redraws the header to 450.
  answerJSON(refreshedMember("450"));
  EXPECT_EQ(tab->integralLable->text(), "450") << "the refreshed member redraws the header";

  // Posting the need-change notification sends a second member request.
  base::NotificationCenter::defaultCenter().post(api::kMyUserInfoNeedChangedNotification);
  ASSERT_EQ(transport->count(), 2u);
  // A transport error leaves the stored member and the header as they were.
  answer(base::http::Answer::transportError());
  EXPECT_EQ(tab->integralLable->text(), "450") << "a failed refresh changes nothing";

  struct Case {
    ui::IndexPath row;
    const char* screen;
  };
  // The registry's order list appears here as StandInVC.
  const Case cases[] = {{{0, 0}, "StandInVC"}, {{0, 1}, "MyAddressTVC"}, {{1, 0}, "UserInfoTVC"}, {{1, 1}, "Register1VC"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(driver.tapRow(*tab->tableView(), c.row));
    driver.advance(1);
    EXPECT_EQ(nav->topViewController()->className(), c.screen);
    EXPECT_TRUE(nav->topViewController()->hidesBottomBarWhenPushed());
    if (auto change = dynamic_cast<Register1VC*>(nav->topViewController())) {
      EXPECT_EQ(change->vcType(), Register1VC::kChangePassword);
    }
    if (auto profile = dynamic_cast<UserInfoTVC*>(nav->topViewController())) {
      EXPECT_EQ(profile->tableStyle(), ui::TableViewStyle::Grouped);
    }
    back();
    // From here on, each request gets an immediate answer with status "n".
    transport->setResponder([](const auto&) { return base::http::Answer::json({{"status", "n"}, {"info", "-"}}); });
  }
  // The avatar opens the login screen even while signed in.
  ASSERT_TRUE(driver.tap(*tab->loginBtn));
  driver.advance(1);
  EXPECT_EQ(nav->topViewController()->className(), "LoginVC") << "the avatar opens the login screen while signed in";
}

TEST_F(AccountTabTest, LogoutAsksFirstThenShowsTheSignedOutTabUnderTheLoginScreen) {
  signIn();
  tab = openTab();
  answerJSON(refreshedMember("120"));
  // Tapping the footer only raises the alert, with two buttons in the order shown.
  ASSERT_TRUE(driver.tapText("退出登录"));
  auto popups = driver.popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].title, "注意");
  EXPECT_EQ(popups[0].message, "要退出登录？");
  EXPECT_EQ(popups[0].buttons, (std::vector<std::string>{"确定", "取消"}));
  ASSERT_TRUE(driver.tapPopupButton("取消"));
  // Cancelling keeps the member signed in.
  EXPECT_TRUE(model::User::currentUser());

  ASSERT_TRUE(driver.tapText("退出登录"));
  ASSERT_TRUE(driver.tapPopupButton("确定"));
  driver.advance(1);
  EXPECT_FALSE(model::User::currentUser());
  // Confirming logs out, redraws the tab, then pushes the login screen on top.
  EXPECT_EQ(nav->topViewController()->className(), "LoginVC");
  EXPECT_EQ(tab->integralLable->text(), "0");
  EXPECT_EQ(tab->ranksLable->text(), "0");
  EXPECT_EQ(tab->loginBtn->titleForState(ui::ControlStateNormal), "登录/注册");
  back();
  EXPECT_FALSE(driver.isTextVisible("退出登录"));

  // Signed out, the need-change notification sends nothing, so the count stays at the one request
  // from opening.
  base::NotificationCenter::defaultCenter().post(api::kMyUserInfoNeedChangedNotification);
  EXPECT_EQ(transport->count(), 1u) << "signed out, a change asks nothing";
}

TEST_F(AccountTabTest, ComingBackSignedInRedrawsAndNotificationsBeforeTheViewDoNothing) {
  // A screen that is made but never shown has no view, so the change notification must not build
  // or draw anything.
  auto early = kit::QUTVC::initWithStyle<MyTVC>(ui::TableViewStyle::Grouped);
  base::NotificationCenter::defaultCenter().post(api::kMyUserInfoChangedNotification);
  EXPECT_FALSE(early->isViewLoaded());

  tab = openTab();
  ASSERT_TRUE(driver.tap(*tab->loginBtn));
  driver.advance(1);
  // Signing in while the login screen is on top; coming back makes viewWillAppear redraw the tab
  // from the new member.
  signIn();
  back();
  EXPECT_EQ(tab->integralLable->text(), "120");
  EXPECT_TRUE(driver.isTextVisible("退出登录"));
}

}  // namespace
}  // namespace account
