/*
 * Tests the desktop payment SDK against a recording HTTP transport and a fake confirmer, all
 * driven by a main run loop on a manual clock. A payment test calls payOrder, pumps the loop so
 * the request is sent, answers the recorded request by its id, then pumps twice more: once for the
 * provider's answer and once for the member's reply to the outcome shown. The fixture's sdk shares
 * its transport and confirmer with the test, which reads what was sent and what was shown through
 * them. Order-string reading, return-URL parsing and the recording fake are checked separately.
 */
#include "services/alipay.h"

#include <gtest/gtest.h>

#include "base/http/recording_transport.h"
#include "base/run_loop.h"

namespace services {
namespace {

using base::http::Answer;

// Quoted key="value" pairs joined by &, with a bare & inside the quoted subject, so only a reader
// that respects quotes gets the subject back whole; its total_fee of 12.50 is the amount every
// outcome is compared against.
const std::string kOrder =
    R"(partner="2088000000000000"&seller_id="pay@example.com"&out_trade_no="Q42"&subject="青禾 & 果"&)"
    R"(body="b"&total_fee="12.50"&notify_url="http://n.test/"&service="mobile.securitypay.pay"&)"
    R"(payment_type="1"&_input_charset="utf-8"&it_b_pay="30m"&sign="c2ln%2B"&sign_type="RSA")";

class AlipayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets a fresh main loop on a manual clock, so posted work runs only when the test
    // calls runDue; TearDown clears it so no loop carries over to the next test.
    base::RunLoop::setMain(std::make_shared<base::RunLoop>(std::make_shared<base::ManualClock>()));
  }
  void TearDown() override { base::RunLoop::setMain(nullptr); }

  // Pays kOrder, the provider answering `answer`; the result dictionary.
  nlohmann::json pay(bool confirms, const Answer& answer) {
    // Set before payOrder: the confirmer's answer decides whether the request carries the action
    // pay or cancel.
    confirmer->setConfirms(confirms);
    std::optional<nlohmann::json> result;
    sdk.payOrder(kOrder, "alisdktogoappQuillmax", [&](const nlohmann::json& dic) { result = dic; });
    // After this run the transport is expected to hold exactly one request.
    base::RunLoop::main().runDue();
    EXPECT_EQ(transport->count(), 1u);
    // With no request there is nothing to answer, and the empty json makes the case's status check
    // fail.
    if (transport->count() != 1) return {};
    // Answered by the recorded request's id, so the answer goes to that request.
    transport->answer(transport->last().id, answer);
    base::RunLoop::main().runDue();
    base::RunLoop::main().runDue();  // the member's "完成" on the page of the answer
    EXPECT_TRUE(result) << "the callback ran";
    // A null json when the callback never ran.
    return result.value_or(nlohmann::json());
  }

  std::shared_ptr<base::http::RecordingTransport> transport = std::make_shared<base::http::RecordingTransport>();
  std::shared_ptr<FakePaymentConfirmer> confirmer = std::make_shared<FakePaymentConfirmer>();
  // The provider is given the base URL; its requests go to the /alipay path under it, as the case
  // loop checks.
  DesktopAlipaySDK sdk{std::make_shared<PaymentProvider>(transport, "http://pay.test/pay"), confirmer};
};

// A cancel goes straight back; a confirmed payment first shows the provider's answer (the amount it
// took, or why not), and only the member's "完成" hands the result back.
TEST_F(AlipayTest, TheMembersChoiceGoesToTheProviderWhoseAnswerIsShownAndIsTheResult) {
  // Per case: whether the member confirms, the provider's answer, the action the request must
  // carry, the resultStatus handed back, and the outcome the confirmer shows, none for a cancel.
  struct Case {
    const char* name;
    bool confirms;
    Answer answer;
    const char* action;
    const char* status;
    std::optional<PaymentOutcome> shown;
  } cases[] = {
      {"paid", true, Answer::json({{"resultStatus", "9000"}, {"memo", "支付成功"}, {"total_fee", "12.5"}}), "pay",
       "9000", PaymentOutcome{true, "12.50", "", ""}},
      {"paid, no amount named", true, Answer::json({{"resultStatus", 9000}}), "pay", "9000",
       PaymentOutcome{true, "12.50", "", ""}},
      // The provider took another amount than the order's: no success, whatever it says.
      {"paid another amount", true, Answer::json({{"resultStatus", "9000"}, {"total_fee", "0.01"}}), "pay", "6004",
       PaymentOutcome{false, "0.01", "支付金额异常", "12.50"}},
      {"paid a larger amount", true, Answer::json({{"resultStatus", "9000"}, {"total_fee", "99999.99"}}), "pay",
       "6004", PaymentOutcome{false, "99999.99", "支付金额异常", "12.50"}},
      {"paid an amount that is none", true, Answer::json({{"resultStatus", "9000"}, {"total_fee", "12.5.0"}}), "pay",
       "6004", PaymentOutcome{false, "", "支付金额异常", "12.50"}},
      {"cancelled", false, Answer::json({{"resultStatus", "6001"}, {"memo", "用户中途取消"}}), "cancel", "6001",
       std::nullopt},
      {"refused", true, Answer::json({{"resultStatus", "4000"}, {"memo", "该订单已支付，请勿重复付款"}}), "pay", "4000",
       PaymentOutcome{false, "", "该订单已支付，请勿重复付款", ""}},
      {"2^32 + 9000 is not 9000", true, Answer::json({{"resultStatus", 4294976296ULL}}), "pay", "4294976296",
       PaymentOutcome{false, "", "支付失败", ""}},
      // No answer with a code: the payment may have been taken, so it is no failure either.
      {"unanswered", true, Answer::transportError(), "pay", "6004", unansweredOutcome()},
      {"no status", true, Answer::json({{"status", "n"}}), "pay", "6004", unansweredOutcome()},
      {"server error", true, Answer{500, "application/json", "{}"}, "pay", "6004", unansweredOutcome()},
      {"cancel unanswered", false, Answer::transportError(), "cancel", "6002", std::nullopt},
  };
  // The cases share one fixture, so the transport is cleared each time and shown outcomes are
  // counted from their size before the case.
  for (const auto& c : cases) {
    transport->clear();
    size_t shownBefore = confirmer->outcomes().size();
    nlohmann::json result = pay(c.confirms, c.answer);
    // For "paid another amount" the provider says 9000 with total_fee 0.01, which is not the
    // order's 12.50, so 6004 is handed back and the shown outcome carries both amounts.
    EXPECT_EQ(result.value("resultStatus", ""), c.status) << c.name;
    const auto& sent = transport->last();
    EXPECT_EQ(sent.url(), "http://pay.test/pay/alipay") << c.name;
    // The order travels unchanged, its quotes and the percent-escaped sign included.
    EXPECT_EQ(sent.field("order"), kOrder) << c.name << ": the signed order string as it is";
    EXPECT_EQ(sent.field("action"), c.action) << c.name;
    // Only the cancels show nothing; each other case adds exactly one outcome.
    ASSERT_EQ(confirmer->outcomes().size(), shownBefore + (c.shown ? 1 : 0)) << c.name;
    if (!c.shown) continue;
    const auto& shown = confirmer->outcomes().back();
    EXPECT_EQ(shown.paid, c.shown->paid) << c.name;
    EXPECT_EQ(shown.amount, c.shown->amount) << c.name;
    EXPECT_EQ(shown.text, c.shown->text) << c.name;
    EXPECT_EQ(shown.orderAmount, c.shown->orderAmount) << c.name;
    EXPECT_EQ(shown.unknown, c.shown->unknown) << c.name;
  }
  // The question before paying names the subject and amount read from kOrder, the & inside the
  // quoted subject kept.
  ASSERT_FALSE(confirmer->questions().empty());
  EXPECT_EQ(confirmer->questions().back().title, "青禾 & 果");
  EXPECT_EQ(confirmer->questions().back().amount, "12.50");
}

// A value that closes its quote early adds a pair: read as the provider reads it, the string names
// total_fee twice and is no order at all, so no amount from it is ever put before the member.
TEST_F(AlipayTest, AnOrderStringTheProviderCannotReadIsRefusedBeforeAnythingIsAsked) {
  std::string injected = kOrder;
  // The replacement closes the subject's quote early, so the string now holds two total_fee pairs,
  // 12.50 and 0.01.
  injected.replace(injected.find("青禾 & 果"), std::string("青禾 & 果").size(), "x\"&total_fee=\"0.01");
  // The doubled key gives no value at all rather than either of the two amounts.
  EXPECT_EQ(orderStringValue(injected, "total_fee"), std::nullopt);
  std::optional<nlohmann::json> result;
  sdk.payOrder(injected, "alisdktogoappQuillmax", [&](const nlohmann::json& dic) { result = dic; });
  // One run is enough: the refusal is made before any request, and the member is told of it but
  // never asked.
  base::RunLoop::main().runDue();
  ASSERT_TRUE(result);
  EXPECT_EQ(result->value("resultStatus", ""), "4000");
  EXPECT_TRUE(confirmer->questions().empty());
  ASSERT_EQ(confirmer->outcomes().size(), 1u);
  EXPECT_EQ(confirmer->outcomes()[0].text, "订单信息格式错误");
  EXPECT_EQ(transport->count(), 0u);
}

TEST_F(AlipayTest, OrderStringValuesAreReadPairByPair) {
  EXPECT_EQ(orderStringValue(kOrder, "total_fee"), "12.50");
  EXPECT_EQ(orderStringValue(kOrder, "sign_type"), "RSA") << "the last pair";
  EXPECT_EQ(orderStringValue(kOrder, "sign"), "c2ln%2B") << "not the tail of sign_type's key";
  EXPECT_EQ(orderStringValue(kOrder, "id"), std::nullopt) << "seller_id is another key";
  // An empty string has no pairs, so every key is absent.
  EXPECT_EQ(orderStringValue("", "subject"), std::nullopt);
}

TEST_F(AlipayTest, ReturnURLsAreReadWithTheResultParser) {
  std::vector<std::string> statuses;
  auto keep = [&](const nlohmann::json& dic) { statuses.push_back(dic.value("resultStatus", "")); };
  // The percent-encoded query reads resultStatus={9000};memo={ok}, and the braces are dropped to
  // give 9000; the garbage query gives 0.
  sdk.processOrderWithPaymentResult("x://safepay/?resultStatus%3D%7B9000%7D%3Bmemo%3D%7Bok%7D", keep);
  sdk.processAuthV2Result("x://safepay/?garbage", keep);
  sdk.processAuthResult("x://platformapi/?resultStatus%3D%7B6001%7D", keep);
  EXPECT_EQ(statuses, (std::vector<std::string>{"9000", "0", "6001"}));
  EXPECT_EQ(transport->count(), 0u) << "a return URL never reaches the provider";
}

TEST_F(AlipayTest, TheRecordingFakeWaitsForTheTest) {
  // The recording fake holds each payment's callback until the test finishes it; a finish with
  // nothing pending returns false and calls nothing.
  auto fake = std::make_shared<RecordingAlipaySDK>();
  AlipaySDK::setDefaultService(fake);
  std::string status;
  AlipaySDK::defaultService().payOrder(kOrder, "scheme",
                                       [&](const nlohmann::json& dic) { status = dic["resultStatus"]; });
  EXPECT_EQ(fake->pendingPayments(), 1u);
  EXPECT_TRUE(fake->finishPayment("6001"));
  EXPECT_EQ(status, "6001");
  EXPECT_FALSE(fake->finishPayment("9000"));
  ASSERT_EQ(fake->calls().size(), 1u);
  EXPECT_EQ(fake->calls()[0].scheme, "scheme");
  // Removed again so the fake does not stay installed after this test.
  AlipaySDK::setDefaultService(nullptr);
}

}  // namespace
}  // namespace services
