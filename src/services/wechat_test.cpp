/*
 * Tests the WeChat layer through the shared installed API. SetUp installs a DesktopWXApi built on
 * a recording transport and a fake confirmer, registers kAppId and makes a Listener the shared
 * manager's delegate; TearDown undoes both, since the API and the manager are process-wide. A
 * return URL travels Delegate → WXApi::shared().handleOpenURL → WXApiManager → Listener. So
 * `delegate->urls` shows what WeChat returned to the application, and `listener->heard` shows what
 * reached a screen. Payment tests answer the transport's last request themselves and settle the
 * driver so the replies run.
 */
#include "services/wechat.h"

#include <gtest/gtest.h>

#include "base/http/recording_transport.h"
#include "ui/testing/driver.h"

namespace services {
namespace {

// The registered id is also the URL scheme. Cases build their URLs from it, so only the
// "<appid>://" prefix decides whether a URL is WeChat's.
const std::string kAppId = "wx0123456789abcdef";

// Each manager callback is recorded as one short string, e.g. "auth C1 S" for code C1 and state S,
// so a case compares a single vector.
class Listener : public WXApiManagerDelegate {
 public:
  void managerDidRecvMessageResponse(SendMessageToWXResp& r) override {
    heard.push_back("message " + std::to_string(r.errCode));
  }
  void managerDidRecvAuthResponse(SendAuthResp& r) override { heard.push_back("auth " + r.code + " " + r.state); }
  void managerDidRecvAddCardResponse(AddCardToWXCardPackageResp& r) override {
    heard.push_back("card " + std::to_string(r.errCode));
  }
  std::vector<std::string> heard;
};

// An application delegate that hands every URL to the WeChat SDK with the shared manager, and notes it.
class Delegate : public ui::ApplicationDelegate {
 public:
  // The URL is noted before it is handed on, so a return that the SDK or the manager drops still
  // shows in `urls`.
  bool applicationHandleOpenURL(ui::Application&, const std::string& url) override {
    urls.push_back(url);
    return WXApi::shared().handleOpenURL(url, &WXApiManager::sharedManager());
  }
  std::vector<std::string> urls;
};

class WeChatTest : public ::testing::Test {
 protected:
  // The listener is held by the fixture's shared_ptr; the manager keeps only a weak_ptr to it,
  // which stays live for the whole test.
  void SetUp() override {
    WXApi::setShared(api);
    WXApiManager::sharedManager().setDelegate(listener);
    api->registerApp(kAppId, "sdk 1.6");
  }
  // The manager is a static, so its delegate is cleared here; otherwise the next test would reach
  // this fixture's listener.
  void TearDown() override {
    WXApi::setShared(nullptr);
    WXApiManager::sharedManager().setDelegate({});
  }

  ui::testing::Driver driver;
  std::shared_ptr<base::http::RecordingTransport> transport = std::make_shared<base::http::RecordingTransport>();
  std::shared_ptr<PaymentProvider> provider = std::make_shared<PaymentProvider>(transport, "http://pay.test/pay/");
  std::shared_ptr<FakePaymentConfirmer> confirmer = std::make_shared<FakePaymentConfirmer>();
  std::shared_ptr<DesktopWXApi> api = std::make_shared<DesktopWXApi>(provider, confirmer);
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

// A pay return is handled (true) yet heard by no one, because the manager passes on only message,
// auth and card responses. An unknown kind, another app id, or another scheme gives false.
TEST_F(WeChatTest, TheManagerForwardsEveryResponseButPayments) {
  struct Case {
    std::string url;
    bool handled;
    std::vector<std::string> heard;
  } cases[] = {
      {kAppId + "://message/?ret=0", true, {"message 0"}},
      {kAppId + "://oauth/?ret=0&code=C1&state=S", true, {"auth C1 S"}},
      {kAppId + "://cardPackage/?ret=-2", true, {"card -2"}},
      {kAppId + "://pay/?ret=0&returnKey=", true, {}},
      {kAppId + "://unknown/?ret=0", false, {}},
      {"wx99://message/?ret=0", false, {}},
      {"alisdktogoappQuillmax://safepay/?x", false, {}},
  };
  // `heard` is cleared each round, so each expectation sees only that URL's callbacks. The URL is
  // streamed to name a failing case.
  for (const auto& c : cases) {
    listener->heard.clear();
    EXPECT_EQ(WXApi::shared().handleOpenURL(c.url, &WXApiManager::sharedManager()), c.handled) << c.url;
    EXPECT_EQ(listener->heard, c.heard) << c.url;
  }
}

TEST_F(WeChatTest, APayRequestGoesToTheProviderAndItsReturnStopsAtTheManager) {
  auto delegate = std::make_shared<Delegate>();
  // Launching with Delegate lets the return URLs that DesktopWXApi opens on the application arrive
  // in `delegate->urls`.
  driver.launch(delegate);
  driver.settle();

  PayReq req;
  req.openID = kAppId;
  req.partnerId = "1230000109";
  req.prepayId = "wx2017";
  req.nonceStr = "n0nce";
  req.timeStamp = 1490840662;
  req.package = "Sign=WXPay";
  req.sign = "C380BEC2BFD727A4B6845133519F3AD6";
  // The call is true as soon as the confirmer is asked. Here the confirmer is left to confirm, so
  // the provider is sent the pay action.
  ASSERT_TRUE(WXApi::shared().sendReq(req));
  driver.settle();
  // The PayReq fields go out under lower-case names, along with action "pay".
  ASSERT_EQ(transport->count(), 1u);
  const auto& sent = transport->last();
  EXPECT_EQ(sent.url(), "http://pay.test/pay/wechat");
  EXPECT_EQ(sent.field("appid"), kAppId);
  EXPECT_EQ(sent.field("partnerid"), "1230000109");
  EXPECT_EQ(sent.field("prepayid"), "wx2017");
  EXPECT_EQ(sent.field("noncestr"), "n0nce");
  EXPECT_EQ(sent.field("timestamp"), "1490840662");
  EXPECT_EQ(sent.field("package"), "Sign=WXPay");
  EXPECT_EQ(sent.field("sign"), "C380BEC2BFD727A4B6845133519F3AD6");
  EXPECT_EQ(sent.field("action"), "pay");
  // Two settles let the provider's reply run and then the return that follows the confirmer's
  // tell.
  transport->answerJSON(sent.id, {{"errCode", 0}, {"errStr", ""}});
  driver.settle();
  driver.settle();

  // A refusing confirmer still makes sendReq true, but the provider is sent "cancel". Its -2 comes
  // back as ret=-2.
  confirmer->setConfirms(false);
  ASSERT_TRUE(WXApi::shared().sendReq(req));
  driver.settle();
  EXPECT_EQ(transport->last().field("action"), "cancel");
  transport->answerJSON(transport->last().id, {{"errCode", -2}, {"errStr", "用户取消"}});
  driver.settle();

  // Both returns arrived in order, each with an empty returnKey.
  EXPECT_EQ(delegate->urls,
            (std::vector<std::string>{kAppId + "://pay/?ret=0&returnKey=", kAppId + "://pay/?ret=-2&returnKey="}));
  // No one hears the two pay responses, because WXApiManager drops PayResp.
  EXPECT_TRUE(listener->heard.empty()) << "no pay response reaches anyone";
}

// WeChat shows the amount of the request before the member confirms, then the provider's answer, and
// returns with its code only after "完成"; the code is read exactly, so 2^32 (0 in 32 bits) or "00" is
// no success, and neither is a payment of another amount than the request's.
TEST_F(WeChatTest, ThePaymentAppShowsTheProvidersAnswerAndReadsItsCodeExactly) {
  auto delegate = std::make_shared<Delegate>();
  driver.launch(delegate);
  driver.settle();
  PayReq req;
  req.openID = kAppId;
  req.prepayId = "wx2017";
  req.sign = "AB";
  // The amount "55.9" goes through plainAmountCents and centsText, so the question shows "55.90".
  req.amount = "55.9";
  // The fields follow PaymentOutcome's order: paid, amount, text, orderAmount.
  const PaymentOutcome paid{true, "55.90", "", ""};
  const PaymentOutcome failed{false, "", "支付失败", ""};
  struct Case {
    const char* name;
    base::http::Answer answer;
    int ret;
    PaymentOutcome shown;
  } cases[] = {
      {"paid", base::http::Answer::json({{"errCode", 0}, {"errStr", ""}, {"total_fee", "55.90"}}), 0, paid},
      {"paid, code as text, no amount named", base::http::Answer::json({{"errCode", "0"}}), 0, paid},
      {"paid another amount", base::http::Answer::json({{"errCode", 0}, {"total_fee", "0.01"}}), -1,
       {false, "0.01", "支付金额异常", "55.90"}},
      {"paid a larger amount", base::http::Answer::json({{"errCode", 0}, {"total_fee", "99999.99"}}), -1,
       {false, "99999.99", "支付金额异常", "55.90"}},
      {"2^32", base::http::Answer::json({{"errCode", 4294967296LL}}), -1, failed},
      {"code 00", base::http::Answer::json({{"errCode", "00"}}), -1, failed},
      {"code 0.0", base::http::Answer::json({{"errCode", 0.0}}), -1, failed},
      {"refused", base::http::Answer::json({{"errCode", -1}, {"errStr", "该订单已支付，请勿重复付款"}}), -1,
       {false, "", "该订单已支付，请勿重复付款", ""}},
      {"unanswered", base::http::Answer::transportError(), -1, unansweredOutcome()},
      {"no code", base::http::Answer::json({{"errStr", "x"}}), -1, unansweredOutcome()},
  };
  // Each case sends a new request and clears `urls`, so its single expected return is its own. The
  // last request is the pay action, which the case's answer replies to.
  for (const auto& c : cases) {
    delegate->urls.clear();
    ASSERT_TRUE(WXApi::shared().sendReq(req));
    driver.settle();
    ASSERT_FALSE(confirmer->questions().empty());
    EXPECT_EQ(confirmer->questions().back().amount, "55.90") << c.name;
    transport->answer(transport->last().id, c.answer);
    driver.settle();
    driver.settle();
    // ret carries the code after the amount check. The provider's 0 with total_fee "0.01" returns
    // -1, as do 2^32, "00" and 0.0, which are not exactly a code.
    EXPECT_EQ(delegate->urls, (std::vector<std::string>{kAppId + "://pay/?ret=" + std::to_string(c.ret) + "&returnKey="}))
        << c.name;
    ASSERT_FALSE(confirmer->outcomes().empty());
    const PaymentOutcome& shown = confirmer->outcomes().back();
    EXPECT_EQ(shown.paid, c.shown.paid) << c.name;
    EXPECT_EQ(shown.amount, c.shown.amount) << c.name;
    EXPECT_EQ(shown.text, c.shown.text) << c.name;
    EXPECT_EQ(shown.orderAmount, c.shown.orderAmount) << c.name;
    EXPECT_EQ(shown.unknown, c.shown.unknown) << c.name;
  }
  // There is one shown outcome per case, so an unanswered request and a reply with no code also
  // reached tell.
  EXPECT_EQ(confirmer->outcomes().size(), std::size(cases));

  // A request without an amount shows none and takes the provider's answer as it stands.
  req.amount.clear();
  // With no amount, the question shows "", and a paid 0.01 counts as paid, since there is no
  // amount to differ from.
  ASSERT_TRUE(WXApi::shared().sendReq(req));
  driver.settle();
  EXPECT_EQ(confirmer->questions().back().amount, "");
  transport->answer(transport->last().id, base::http::Answer::json({{"errCode", 0}, {"total_fee", "0.01"}}));
  driver.settle();
  EXPECT_TRUE(confirmer->outcomes().back().paid);
  EXPECT_EQ(confirmer->outcomes().back().amount, "0.01");
}

TEST_F(WeChatTest, OnlyRegisteredPayRequestsAreSent) {
  // A plain BaseReq is refused. So is a PayReq on an API with no registered id, and registering an
  // empty id fails.
  EXPECT_FALSE(api->sendReq(BaseReq{})) << "not a pay request";
  DesktopWXApi unregistered(provider, confirmer);
  EXPECT_FALSE(unregistered.sendReq(PayReq{}));
  EXPECT_FALSE(unregistered.registerApp("", "sdk 1.6"));
  // The settle lets anything queued run. Even so, no question was asked and no request was sent.
  driver.settle();
  EXPECT_TRUE(confirmer->questions().empty());
  EXPECT_EQ(transport->count(), 0u);
}

}  // namespace
}  // namespace services
