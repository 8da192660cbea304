#include "account/login_vc.h"

#include <gtest/gtest.h>

#include "account/register.h"
#include "api/api_client.h"
#include "base/http/recording_transport.h"
#include "base/testing/temp_home.h"
#include "model/mapping.h"
#include "model/store.h"
#include "model/user.h"
#include "ui/navigation_controller.h"
#include "ui/testing/driver.h"

namespace account {
namespace {

using nlohmann::json;

json memberReply() {
  return {{"status", "y"},
          {"info", "登录成功"},
          {"member", {{"id", "7"}, {"name", "小林"}, {"mobile", "13700137000"}, {"integral", "120"}, {"ranks", "银卡"}}}};
}

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.setSetting("signingKey", "0123456789ABCDEF0123456789ABCDEF");
    home.setSetting("apiBaseURL", "http://api.test/app/");
    model::Store::resetShared();
    api::APIClient::setTransportForTesting(transport);
    kit::ScreenRegistry::shared().reset();
    registerAccountScreens(kit::ScreenRegistry::shared());
  }
  void TearDown() override {
    kit::ScreenRegistry::shared().reset();
    api::APIClient::setTransportForTesting(nullptr);
    model::Store::resetShared();
  }

  // A caller screen at the root of a stack, and the login screen the gate pushed over it.
  std::shared_ptr<LoginVC> openLoginThroughGate() {
    EXPECT_TRUE(kit::ScreenRegistry::shared().needPushLoginVC(*caller));
    driver.advance(1);
    auto login = std::dynamic_pointer_cast<LoginVC>(nav->viewControllers().back());
    return login;
  }

  void signIn() {
    model::User::updateUserInfo(model::objectFromJSON<model::User>(memberReply()["member"]));
  }

  base::testing::TempHome home{"account-login"};
  ui::testing::Driver driver;
  std::shared_ptr<base::http::RecordingTransport> transport = std::make_shared<base::http::RecordingTransport>();
  std::shared_ptr<ui::ViewController> caller = ui::make<ui::ViewController>();
  std::shared_ptr<ui::NavigationController> nav = [this] {
    auto n = ui::make<ui::NavigationController>(caller);
    driver.show(n);
    return n;
  }();
};

TEST_F(LoginTest, GatePushesOneLoginScreenOnlyWhileNobodyIsSignedIn) {
  auto login = openLoginThroughGate();
  ASSERT_TRUE(login);
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_TRUE(login->hidesBottomBarWhenPushed());
  EXPECT_EQ(driver.topTitle(), "登录用户");

  nav->popViewControllerAnimated(false);
  signIn();
  EXPECT_FALSE(kit::ScreenRegistry::shared().needPushLoginVC(*caller));
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  model::User::logout();
  EXPECT_TRUE(LoginVC::needPushLoginVC(*caller)) << "decided afresh after logout";
  EXPECT_EQ(nav->viewControllers().size(), 2u);

  auto loose = ui::make<ui::ViewController>();
  EXPECT_TRUE(LoginVC::needPushLoginVC(*loose)) << "a caller on no stack still stops";
}

TEST_F(LoginTest, ChecksTheFormInOrderAndSendsTheTextsAsTyped) {
  auto login = openLoginThroughGate();
  ASSERT_TRUE(login && login->telField && login->pwdField);
  EXPECT_TRUE(driver.isTextVisible("温馨提示:已关注《Dorvique》微信公众平台的客户请直接找回密码"));

  ASSERT_TRUE(driver.tapText("登录"));
  EXPECT_EQ(driver.hudStatus(), "请输入手机号");
  ASSERT_TRUE(driver.typeText(*login->telField, "abc12"));
  ASSERT_TRUE(driver.tapText("登录"));
  EXPECT_EQ(driver.hudStatus(), "请输入密码");
  EXPECT_EQ(transport->count(), 0u);

  ASSERT_TRUE(driver.typeText(*login->pwdField, "secret"));
  ASSERT_TRUE(driver.tapText("登录"));
  EXPECT_EQ(driver.hudStatus(), "登录中...");
  ASSERT_EQ(transport->count(), 1u);
  EXPECT_EQ(transport->last().field("mobile"), "abc12") << "no format check on the login screen";
  EXPECT_EQ(transport->last().field("password"), "secret");
}

TEST_F(LoginTest, SuccessPopsAfterTheDelayAndFailuresKeepTheForm) {
  struct Case {
    const char* name;
    base::http::Answer answer;
    std::string hud;
    bool signedIn;
  };
  const Case cases[] = {
      {"refused", base::http::Answer::json({{"status", "n"}, {"info", "密码错误"}}), "密码错误", false},
      {"transport", base::http::Answer::transportError(), "网络请示失败，请检查网络", false},
      {"y without member", base::http::Answer::json({{"status", "y"}, {"info", "登录成功"}}), "登录成功", false},
      {"success", base::http::Answer::json(memberReply()), "登录成功", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    model::User::logout();
    auto login = openLoginThroughGate();
    ASSERT_TRUE(login);
    ASSERT_TRUE(driver.typeText(*login->telField, "13700137000"));
    ASSERT_TRUE(driver.typeText(*login->pwdField, "demo1234"));
    ASSERT_TRUE(driver.tapText("登录"));
    ASSERT_TRUE(transport->answerNext(c.answer));
    driver.settle();
    EXPECT_EQ(driver.hudStatus(), c.hud);
    EXPECT_EQ(driver.hudState(), c.signedIn ? ui::ProgressHUD::State::Success : ui::ProgressHUD::State::Error);
    EXPECT_EQ(model::User::currentUser() != nullptr, c.signedIn);
    driver.advance(0.7);
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "nothing leaves before 0.8 s";
    driver.advance(0.2);
    driver.advance(1);
    if (c.signedIn) {
      EXPECT_EQ(nav->viewControllers().size(), 1u);
    } else {
      EXPECT_EQ(nav->viewControllers().size(), 2u);
      EXPECT_EQ(login->telField->text(), "13700137000");
      nav->popViewControllerAnimated(false);
    }
    std::weak_ptr<LoginVC> gone = login;
    login.reset();
    driver.advance(1);
    EXPECT_TRUE(gone.expired()) << "the popped screen is freed";
  }
}

TEST_F(LoginTest, DelayedPopLeavesAScreenPushedOverTheLoginAlone) {
  auto login = openLoginThroughGate();
  ASSERT_TRUE(driver.typeText(*login->telField, "13700137000"));
  ASSERT_TRUE(driver.typeText(*login->pwdField, "demo1234"));
  ASSERT_TRUE(driver.tapText("登录"));
  ASSERT_TRUE(transport->answerNext(base::http::Answer::json(memberReply())));
  driver.settle();
  ASSERT_TRUE(driver.tapText("快速注册"));
  driver.advance(2);
  EXPECT_EQ(nav->viewControllers().size(), 3u) << "the registration screen on top stays";
  EXPECT_EQ(driver.topTitle(), "注册用户");
}

}  // namespace
}  // namespace account
