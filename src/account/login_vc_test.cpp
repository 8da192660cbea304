/*
 * Drives the login screen through its gate on a test navigation stack and checks four things. The
 * gate pushes one login screen only while nobody is signed in. The form checks mobile, then
 * password, before anything is sent. A success pops after the delay while failures keep the form.
 * A delayed pop leaves a screen pushed over the login alone.
 */
#include "account/login_vc.h"

#include "account/test_support.h"

namespace account {
namespace {

using nlohmann::json;

// The only answer in these tests that signs someone in: status "y" together with a member.
json memberReply() { return {{"status", "y"}, {"info", "登录成功"}, {"member", testing::demoMember()}}; }

class LoginTest : public testing::AccountScreenTest {
 protected:
  // The login screen the gate pushed over the caller.
  std::shared_ptr<LoginVC> openLoginThroughGate() {
    EXPECT_TRUE(kit::ScreenRegistry::shared().needPushLoginVC(*caller));
    // Moves the driver's clock 1 s before the top of the stack is read.
    driver.advance(1);
    // Yields null when the top is not a LoginVC, which each caller's ASSERT_TRUE catches.
    return std::dynamic_pointer_cast<LoginVC>(nav->viewControllers().back());
  }
};

TEST_F(LoginTest, GatePushesOneLoginScreenOnlyWhileNobodyIsSignedIn) {
  auto login = openLoginThroughGate();
  ASSERT_TRUE(login);
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_TRUE(login->hidesBottomBarWhenPushed());
  EXPECT_EQ(driver.topTitle(), "登录用户");

  // With the login popped and a member signed in, the gate answers false and the stack stays at
  // the caller alone.
  nav->popViewControllerAnimated(false);
  signIn();
  EXPECT_FALSE(kit::ScreenRegistry::shared().needPushLoginVC(*caller));
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  model::User::logout();
  EXPECT_TRUE(LoginVC::needPushLoginVC(*caller)) << "decided afresh after logout";
  EXPECT_EQ(nav->viewControllers().size(), 2u);

  // A view controller on no navigation stack: the gate still answers true though nothing is
  // pushed.
  auto loose = ui::make<ui::ViewController>();
  EXPECT_TRUE(LoginVC::needPushLoginVC(*loose)) << "a caller on no stack still stops";
}

TEST_F(LoginTest, ChecksTheFormInOrderAndSendsTheTextsAsTyped) {
  auto login = openLoginThroughGate();
  ASSERT_TRUE(login && login->telField && login->pwdField);
  EXPECT_TRUE(driver.isTextVisible("温馨提示:已关注《Dorvique》微信公众平台的客户请直接找回密码"));

  ASSERT_TRUE(driver.tapText("登录"));
  EXPECT_EQ(driver.hudStatus(), "请输入手机号");
  // "abc12" is no phone number, yet only emptiness is checked; a count of 0 shows neither refusal
  // sent anything.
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
    // 0.7 s then 0.2 s straddles kPopDelay of 0.8 s; the further second lets a pop finish.
    driver.advance(0.7);
    EXPECT_EQ(nav->viewControllers().size(), 2u) << "nothing leaves before 0.8 s";
    driver.advance(0.2);
    driver.advance(1);
    if (c.signedIn) {
      EXPECT_EQ(nav->viewControllers().size(), 1u);
    } else {
      EXPECT_EQ(nav->viewControllers().size(), 2u);
      EXPECT_EQ(login->telField->text(), "13700137000");
      // Failed cases pop by hand so the next case starts from the caller alone.
      nav->popViewControllerAnimated(false);
    }
    // Once the local reference is dropped, nothing else may keep the screen alive.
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
  // Tapped before the 0.8 s delay lapses; two seconds later the registration screen on top is
  // still there.
  ASSERT_TRUE(driver.tapText("快速注册"));
  driver.advance(2);
  EXPECT_EQ(nav->viewControllers().size(), 3u) << "the registration screen on top stays";
  EXPECT_EQ(driver.topTitle(), "注册用户");
}

}  // namespace
}  // namespace account
