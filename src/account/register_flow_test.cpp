/*
 * Tests for the two account steps pushed from the login screen. Register1VC is the phone step: it
 * checks the mobile pattern, asks the server for a code, stores the returned code and runs a
 * countdown on its code button. Register2VC is the password step: it registers, recovers or
 * changes a password depending on the type it is given. The fixture pushes a LoginVC and opens the
 * phone step by tapping its text. Each request goes to `transport`, the tests answer it with
 * `answerJSON` or `answer`, and `driver.advance` moves the screens' timers forward.
 */
#include "account/login_vc.h"
#include "account/register1_vc.h"
#include "account/register2_vc.h"
#include "account/test_support.h"

namespace account {
namespace {

using nlohmann::json;

// The table implies the pattern accepts one or more listed three-digit prefixes followed by
// exactly eight digits: 138 is listed and 140 is not, and "138001380001" is rejected because nine
// digits follow its prefix.
TEST(MobilePattern, KeepsTheServersListOfPrefixes) {
  struct Case {
    const char* number;
    bool valid;
  };
  const Case cases[] = {
      {"13800138000", true},     {"13813912345678", true},  // two listed prefixes and eight digits
      {"138001380001", false},   {"14000000000", false},    {"15400000000", false},
      {"17000000000", false},    {"14100000000", true},     {"17700000000", true},
      {"1380013800", false},     {"", false},               {"1380013800a", false},
  };
  // Streaming the number makes a failing row name its input.
  for (const auto& c : cases) EXPECT_EQ(Register1VC::isValidMobile(c.number), c.valid) << c.number;

  // A pasted number thousands of digits long is answered, not a crash; the pattern still decides it.
  std::string repeated;
  // 1330 repeats of "138" give 3990 digits, so ten zeros make 4000 digits, eight zeros make 3998
  // digits with a valid tail, and the trailing 'a' fails the digit rule.
  for (int i = 0; i < 1330; ++i) repeated += "138";
  EXPECT_FALSE(Register1VC::isValidMobile(repeated + "0000000000")) << "4000 digits: not prefixes and eight digits";
  EXPECT_TRUE(Register1VC::isValidMobile(repeated + "00000000")) << "prefixes and eight digits, as the pattern says";
  EXPECT_FALSE(Register1VC::isValidMobile(repeated + "0000000a"));
}

class RegisterFlowTest : public testing::AccountScreenTest {
 protected:
  // The login screen on the stack and the phone step of the flow pushed from it.
  std::shared_ptr<Register1VC> openPhoneStep(const char* button) {
    // The login screen is kept so later checks can compare the top of the stack against it after
    // the steps leave.
    login = push(ui::make<LoginVC>());
    EXPECT_TRUE(driver.tapText(button));
    // One second lets the push finish before the top screen is read.
    driver.advance(1);
    // This is null when the top is not a Register1VC, which the callers' ASSERT_TRUE(step)
    // catches.
    return std::dynamic_pointer_cast<Register1VC>(ui::shared(nav->topViewController()));
  }
  // A missing title reads as an empty string, so comparisons fail cleanly.
  std::string codeTitle(Register1VC& step) { return step.codeBtn->titleForState(ui::ControlStateNormal).value_or(""); }
  json codeReply(const std::string& code) {
    // The phone step shows "info" in the HUD and keeps code.code as tagCodeStr, which "下一步" later
    // compares with the typed code.
    return {{"status", "y"}, {"info", "验证码已发送"}, {"code", {{"code", code}}}};
  }

  std::shared_ptr<LoginVC> login;
};

TEST_F(RegisterFlowTest, AsksForACodeAndCountsDownThirtySecondsOnTheButton) {
  auto step = openPhoneStep("快速注册");
  ASSERT_TRUE(step);
  EXPECT_EQ(driver.topTitle(), "注册用户");
  ASSERT_TRUE(step->codeBtn);
  EXPECT_EQ(codeTitle(*step), "获取验证码");

  // The 140 prefix is not listed, so the number is refused locally and nothing is sent.
  ASSERT_TRUE(driver.typeText(*step->telField, "14000000000"));
  ASSERT_TRUE(driver.tap(*step->codeBtn));
  EXPECT_EQ(driver.hudStatus(), "请输入有效手机号码");
  EXPECT_EQ(transport->count(), 0u);
  EXPECT_EQ(codeTitle(*step), "获取验证码") << "no countdown for an invalid number";

  ASSERT_TRUE(driver.clearText());
  ASSERT_TRUE(driver.typeText(*step->telField, "13900139000"));
  ASSERT_TRUE(driver.tap(*step->codeBtn));
  EXPECT_EQ(codeTitle(*step), "30秒后重新发送") << "the countdown starts before anything is answered";
  EXPECT_FALSE(step->codeBtn->isUserInteractionEnabled());
  EXPECT_EQ(driver.hudStatus(), "处理中...");
  ASSERT_EQ(transport->count(), 1u);
  EXPECT_EQ(transport->last().url(), "http://api.test/app/sms_app/sms_code");
  EXPECT_EQ(transport->last().field("mobile"), "13900139000");
  answerJSON(codeReply("482913"));
  EXPECT_EQ(driver.hudStatus(), "验证码已发送");
  EXPECT_EQ(step->tagCodeStr, "482913");

  driver.tap(*step->codeBtn);
  EXPECT_EQ(transport->count(), 1u) << "the counting button takes no touches";
  driver.advance(1);
  EXPECT_EQ(codeTitle(*step), "29秒后重新发送");
  // The count is zero-padded to two digits: 29 minus 20 is shown as "09", and 8 more seconds give
  // "01".
  driver.advance(20);
  EXPECT_EQ(codeTitle(*step), "09秒后重新发送");
  driver.advance(8);
  EXPECT_EQ(codeTitle(*step), "01秒后重新发送");
  driver.advance(1);
  EXPECT_EQ(codeTitle(*step), "获取验证码");
  EXPECT_TRUE(step->codeBtn->isUserInteractionEnabled());
  driver.advance(5);
  EXPECT_EQ(codeTitle(*step), "获取验证码") << "the countdown has ended";

  // A failed second request keeps the first code; the countdown runs anyway.
  ASSERT_TRUE(driver.tap(*step->codeBtn));
  // A refusal shows its own info, keeps the earlier tagCodeStr and leaves the countdown that
  // started at the tap running.
  answer(base::http::Answer::json(refused("发送太频繁")));
  EXPECT_EQ(driver.hudStatus(), "发送太频繁");
  EXPECT_EQ(step->tagCodeStr, "482913");
  EXPECT_EQ(codeTitle(*step), "30秒后重新发送");
  driver.tap(*step->codeBtn);
  EXPECT_EQ(transport->count(), 2u);
  // Thirty seconds end the second countdown, so the next tap is accepted.
  driver.advance(30);
  ASSERT_TRUE(driver.tap(*step->codeBtn));
  answer(base::http::Answer::transportError());
  EXPECT_EQ(driver.hudStatus(), kTransportText);
  EXPECT_EQ(step->tagCodeStr, "482913");
}

// Once the test drops its own pointer, the screen must be released even while the countdown and
// the answered request would still reach it. The later advance runs the timer past its end with
// the screen gone.
TEST_F(RegisterFlowTest, TheCountdownEndsWithItsScreen) {
  auto step = openPhoneStep("快速注册");
  ASSERT_TRUE(driver.typeText(*step->telField, "13900139000"));
  ASSERT_TRUE(driver.tap(*step->codeBtn));
  answerJSON(codeReply("1"));
  ASSERT_TRUE(driver.tapBack());
  driver.advance(1);
  std::weak_ptr<Register1VC> gone = step;
  step.reset();
  EXPECT_TRUE(gone.expired()) << "neither the timer nor the request keeps the screen";
  driver.advance(40);
}

TEST_F(RegisterFlowTest, RegistersWithTheCodeAndReturnsToTheLoginScreen) {
  auto step = openPhoneStep("快速注册");
  // The local checks run in order: an empty number, then an empty code, then a code that differs
  // from tagCodeStr, which is still empty before any request.
  ASSERT_TRUE(driver.tapText("下一步"));
  EXPECT_EQ(driver.hudStatus(), "请输入手机号");
  ASSERT_TRUE(driver.typeText(*step->telField, "13900139000"));
  ASSERT_TRUE(driver.tapText("下一步"));
  EXPECT_EQ(driver.hudStatus(), "请输入验证码");
  ASSERT_TRUE(driver.typeText(*step->codeField, "482913"));
  ASSERT_TRUE(driver.tapText("下一步"));
  EXPECT_EQ(driver.hudStatus(), "请输入正确的验证码") << "no code has arrived yet";

  ASSERT_TRUE(driver.tap(*step->codeBtn));
  answerJSON(codeReply("482913"));
  // Twelve digits would fail the pattern (see "138001380001" above), yet "下一步" passes the number
  // on unchecked.
  ASSERT_TRUE(driver.typeText(*step->telField, "5"));  // edited after the code came: the new number goes on
  ASSERT_TRUE(driver.tapText("下一步"));
  driver.advance(1);
  auto password = std::dynamic_pointer_cast<Register2VC>(ui::shared(nav->topViewController()));
  ASSERT_TRUE(password);
  EXPECT_EQ(driver.topTitle(), "填写密码");
  EXPECT_EQ(password->tel(), "139001390005");
  EXPECT_EQ(password->code(), "482913");
  ASSERT_TRUE(password->staffCodeField);

  ASSERT_TRUE(driver.tapText("完成"));
  EXPECT_EQ(driver.hudStatus(), "请输入密码");
  // The lengths 5 and 21 fall just outside the 6–20 range; the recovery test sends exactly 20.
  for (const char* tooShortOrLong : {"12345", "123456789012345678901"}) {
    ASSERT_TRUE(driver.typeText(*password->pwdField, tooShortOrLong));
    ASSERT_TRUE(driver.tapText("完成"));
    EXPECT_EQ(driver.hudStatus(), "密码为6-20位字符");
    ASSERT_TRUE(driver.typeText(*password->pwdField, ""));
    ASSERT_TRUE(driver.clearText());
  }
  // Counting sent requests here proves that none of the refused passwords reached the transport.
  const size_t sent = transport->count();
  EXPECT_EQ(sent, 1u) << "only the code request so far";

  ASSERT_TRUE(driver.typeText(*password->pwdField, "111111"));
  ASSERT_TRUE(driver.tapText("完成"));
  EXPECT_EQ(driver.hudStatus(), "注册中...");
  EXPECT_EQ(transport->last().url(), "http://api.test/app/register/reg");
  EXPECT_EQ(transport->last().field("password"), "111111");
  EXPECT_EQ(transport->last().field("code"), "482913");
  EXPECT_EQ(transport->last().field("staff_code"), "");
  // A second "完成" while the registration is out sends nothing.
  ASSERT_TRUE(driver.tapText("完成"));
  EXPECT_EQ(transport->count(), sent + 1) << "one registration while the first is out";
  answerJSON(refused("验证码已过期"));
  EXPECT_EQ(driver.hudStatus(), "验证码已过期");
  // A refused registration keeps the password step on top so the member can retry.
  EXPECT_EQ(nav->topViewController(), password.get());

  ASSERT_TRUE(driver.tapText("完成"));
  answerJSON({{"status", "y"}, {"info", "注册成功"}, {"member", testing::demoMember()}});
  EXPECT_EQ(driver.hudStatus(), "注册成功");
  EXPECT_TRUE(model::User::currentUser()) << "registration signs the member in";
  // The leave is delayed: the password step is still on top 0.4 s after the reply, and the stack
  // has moved by 0.6 s plus the pop's second.
  driver.advance(0.4);
  EXPECT_EQ(nav->topViewController(), password.get());
  driver.advance(0.2);
  driver.advance(1);
  EXPECT_EQ(nav->topViewController(), login.get()) << "both steps are gone; the login screen stays";
  // Only the login screen and the one screen below it remain.
  EXPECT_EQ(nav->viewControllers().size(), 2u);
}

TEST_F(RegisterFlowTest, RecoveryAndChangeSendTheSameRequestWithoutAPromotionCode) {
  auto step = openPhoneStep("找回密码");
  EXPECT_EQ(driver.topTitle(), "找回密码");
  ASSERT_TRUE(driver.typeText(*step->telField, "13700137000"));
  ASSERT_TRUE(driver.tap(*step->codeBtn));
  answerJSON(codeReply("7777"));
  ASSERT_TRUE(driver.typeText(*step->codeField, "7777"));
  ASSERT_TRUE(driver.tapText("下一步"));
  driver.advance(1);
  auto password = std::dynamic_pointer_cast<Register2VC>(ui::shared(nav->topViewController()));
  ASSERT_TRUE(password);
  EXPECT_FALSE(password->staffCodeField);
  EXPECT_FALSE(driver.isTextVisible("填写推广码(可选)"));
  ASSERT_TRUE(driver.typeText(*password->pwdField, "abcdefghijklmnopqrst"));  // exactly 20
  ASSERT_TRUE(driver.tapText("完成"));
  EXPECT_EQ(driver.hudStatus(), "处理中...");
  EXPECT_EQ(transport->last().url(), "http://api.test/app/member/updpwd");
  EXPECT_FALSE(transport->last().field("staff_code"));
  answerJSON(ok("修改成功"));
  driver.advance(2);
  EXPECT_EQ(nav->topViewController(), login.get());
  // A successful recovery leaves no current user.
  EXPECT_FALSE(model::User::currentUser()) << "recovery stores nothing";
}

TEST_F(RegisterFlowTest, ThePasswordChangeUsesTheMembersNumberAndLandsBelowTheSteps) {
  // The signed-in member's number fills the phone field, which is disabled, so the code goes to
  // that number.
  signIn();
  auto step = ui::make<Register1VC>();
  step->setVcType(Register1VC::kChangePassword);
  push(step);
  EXPECT_EQ(driver.topTitle(), "修改密码");
  EXPECT_EQ(step->telField->text(), "13700137000");
  EXPECT_FALSE(step->telField->isEnabled());
  ASSERT_TRUE(driver.tap(*step->codeBtn));
  EXPECT_EQ(transport->last().field("mobile"), "13700137000");
  answerJSON(codeReply("2468"));
  ASSERT_TRUE(driver.typeText(*step->codeField, "2468"));
  ASSERT_TRUE(driver.tapText("下一步"));
  driver.advance(1);
  auto password = std::dynamic_pointer_cast<Register2VC>(ui::shared(nav->topViewController()));
  ASSERT_TRUE(password);
  ASSERT_TRUE(driver.typeText(*password->pwdField, "newpass1"));
  ASSERT_TRUE(driver.tapText("完成"));
  answerJSON(ok("修改成功"));
  driver.advance(2);
  // After the change, both steps are gone and the fixture's `caller` is on top.
  EXPECT_EQ(nav->topViewController(), caller.get());
}

// A new password, on recovery and on change, goes once while the first is out; one whose answer never
// came may have been taken: the member is told so and how to find out, not that the network failed.
TEST_F(RegisterFlowTest, ANewPasswordGoesOnceAndOneWithoutAnAnswerMayHaveBeenTaken) {
  // Each type builds the password step directly with a number and code, skipping the phone step.
  for (int vcType : {Register1VC::kRecoverPassword, Register1VC::kChangePassword}) {
    SCOPED_TRACE(vcType);
    auto password = ui::make<Register2VC>();
    password->setVcType(vcType);
    password->setTel(std::string("13700137000"));
    password->setCode(std::string("2468"));
    push(password);
    ASSERT_TRUE(driver.typeText(*password->pwdField, "newpass1"));
    ASSERT_TRUE(driver.tapText("完成"));
    // The second "完成" comes a second later, while the first request is still unanswered.
    driver.advance(1);
    ASSERT_TRUE(driver.tapText("完成"));
    ASSERT_EQ(transport->count(), 1u) << "one new password while the first is out";
    EXPECT_EQ(transport->last().url(), "http://api.test/app/member/updpwd");
    // For these types a transport error is reported as a possibly changed password, not as
    // kTransportText, and the screen stays.
    answer(base::http::Answer::transportError());
    EXPECT_EQ(driver.hudStatus(), Register2VC::kPasswordMayBeChangedText);
    EXPECT_EQ(nav->topViewController(), password.get());
    // The transport is cleared and the screen popped so the next type again expects exactly one
    // request.
    transport->clear();
    nav->popViewControllerAnimated(false);
    driver.settle();
  }
}

TEST_F(RegisterFlowTest, TheDelayedLeaveRemovesOnlyTheTwoStepsStillOnTop) {
  auto step = openPhoneStep("快速注册");
  ASSERT_TRUE(driver.typeText(*step->telField, "13900139000"));
  ASSERT_TRUE(driver.tap(*step->codeBtn));
  answerJSON(codeReply("1"));
  ASSERT_TRUE(driver.typeText(*step->codeField, "1"));
  ASSERT_TRUE(driver.tapText("下一步"));
  driver.advance(1);
  auto password = std::dynamic_pointer_cast<Register2VC>(ui::shared(nav->topViewController()));
  ASSERT_TRUE(driver.typeText(*password->pwdField, "123456"));
  ASSERT_TRUE(driver.tapText("完成"));
  answerJSON({{"status", "y"}, {"info", "注册成功"}, {"member", testing::demoMember()}});
  // Going back pops the password step before its delayed leave runs.
  ASSERT_TRUE(driver.tapBack());  // the member leaves before the delayed call
  driver.advance(2);
  EXPECT_EQ(nav->topViewController(), step.get()) << "the phone step is not taken away with the wrong screen";
  // The root, the login screen and the phone step remain, because the leave removes only screens
  // that are still on top.
  EXPECT_EQ(nav->viewControllers().size(), 3u);
}

}  // namespace
}  // namespace account

namespace account {
namespace {

TEST_F(RegisterFlowTest, ThePasswordStepLaysItsViewsOutTenPointsInside) {
  struct Case {
    int vcType;
    double doneTop;
  };
  // The done button sits lower when the staff-code field is laid out (register) than when it is
  // not (recovery).
  for (const Case c : {Case{Register1VC::kRegister, 190}, Case{Register1VC::kRecoverPassword, 145}}) {
    auto step = ui::make<Register2VC>();
    step->setVcType(c.vcType);
    push(step);
    driver.settle();
    // Each frame starts 10 points in, with width 355 and height 45.
    EXPECT_EQ(step->pwdField->frame(), (ui::Rect{10, 50, 355, 45}));
    EXPECT_TRUE(step->pwdField->isSecureTextEntry());
    if (step->staffCodeField) {
      EXPECT_EQ(step->staffCodeField->frame(), (ui::Rect{10, 135, 355, 45}));
    }
    ui::View* done = nullptr;
    // The done button is found among the direct subviews by its normal title; if several buttons
    // match, the last one wins.
    for (auto& v : step->view()->subviews())
      if (auto* b = dynamic_cast<ui::Button*>(v.get()); b && b->titleForState(ui::ControlStateNormal) == "完成") done = b;
    ASSERT_TRUE(done);
    EXPECT_EQ(done->frame(), (ui::Rect{10, c.doneTop, 355, 45}));
    // The screen is popped without animation so the next case starts from the same stack.
    nav->popViewControllerAnimated(false);
  }
}

}  // namespace
}  // namespace account
