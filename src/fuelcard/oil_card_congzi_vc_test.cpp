#include "fuelcard/oil_card_congzi_vc.h"

#include <gtest/gtest.h>

#include "fuelcard/fuelcard_test_support.h"
#include "fuelcard/oil_card_congzi_success_vc.h"
#include "fuelcard/oil_order_tvc.h"
#include "services/alipay.h"
#include "services/payment_confirmer.h"
#include "services/wechat.h"
#include "shop/format.h"

namespace fuelcard {
namespace {

const char* const kCancelText = "您已取消支付，请在24小时内支付，谢谢！";

class TopUpTest : public testing::FuelcardScreenTest {
 protected:
  // The top-up of the card over its records, as the records screen opens it.
  std::shared_ptr<OilCardCongziVC> showTopUp(std::shared_ptr<model::OilCard> card) {
    records = ui::make<OilOrderTVC>();
    records->setItem(card);
    auto topUp = ui::make<OilCardCongziVC>();
    topUp->setItem(card);
    nav = showStack({ui::make<kit::QUVC>(), records, topUp});
    return topUp;
  }
  // Fills the amount with a quick button, confirms and picks the method on the pay sheet.
  void confirmWith(const char* amountButton, const char* method) {
    ASSERT_TRUE(driver().tapText(amountButton)) << driver().lastFailure();
    ASSERT_TRUE(driver().tapText("确认充值")) << driver().lastFailure();
    ASSERT_TRUE(sheetShows()) << hud().value_or("");
    if (std::string(method) != "支付宝") {
      ASSERT_TRUE(driver().tapText("付款方式")) << driver().lastFailure();
      driver().advance(0.5);
      ASSERT_TRUE(driver().tapText(method)) << driver().lastFailure();
      driver().advance(0.5);
    }
    ASSERT_TRUE(driver().tapText("确认付款")) << driver().lastFailure();
    driver().advance(0.5);
  }
  // The pay sheet, opened at once or after the records were read (an earlier top-up found unpaid is named
  // first, and the member goes on to its sheet).
  bool sheetShows() {
    return waitFor([&] {
      driver().advance(0.1);
      if (driver().isTextVisible("去支付")) driver().tapPopupButton("去支付");
      return driver().isTextVisible("付款详情");
    });
  }
  // The payment app asks the member, who confirms or cancels.
  void answerPaymentApp(const char* button) {
    ASSERT_TRUE(waitFor([&] { return !driver().popups().empty(); })) << hud().value_or("");
    ASSERT_TRUE(driver().tapPopupButton(button)) << driver().lastFailure();
  }
  // The payment app's own result page after a confirmed payment, left with "完成".
  void leavePaymentApp(const char* shown = "支付成功") {
    ASSERT_TRUE(waitFor([&] { return driver().isTextVisible(shown); })) << hud().value_or("");
    ASSERT_TRUE(driver().tapPopupButton("完成")) << driver().lastFailure();
  }

  std::shared_ptr<OilOrderTVC> records;
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(TopUpTest, AnAlipayTopUpIsPaidAndItsSuccessPageReturnsToTheRecords) {
  signInDemo();
  useSandboxPayments();
  auto card = demoCard();
  auto topUp = showTopUp(card);
  EXPECT_EQ(driver().topTitle(), "加油卡充值");
  EXPECT_EQ(topUp->accontTextField()->text(), "8860000012345678");
  for (const char* title : {"100元", "200元", "500元", "700元", "1000元"}) EXPECT_TRUE(driver().isTextVisible(title));

  // A quick amount replaces what was typed.
  ASSERT_TRUE(driver().typeText(*topUp->moneyTextField(), "123"));
  confirmWith("500元", "支付宝");
  EXPECT_EQ(topUp->moneyTextField()->text(), "500");
  answerPaymentApp("确认支付");
  leavePaymentApp();
  ASSERT_TRUE(topIs("OilCardCongziSuccessVC")) << hud().value_or("");
  auto sent = lastSent("jyk/add_recharge");
  EXPECT_EQ(sent.value("pay_method", ""), "2");
  EXPECT_EQ(sent.value("money", ""), "500");
  EXPECT_EQ(sent.value("jyk_card_code", ""), "8860000012345678");
  EXPECT_TRUE(driver().isTextVisible("充值成功"));
  EXPECT_TRUE(driver().isTextVisible("充值金额：￥500.00"));
  EXPECT_TRUE(driver().isTextVisible("如有疑问，请致电" + serviceTelephone()));

  auto paid = recordsOnServer(*card);
  ASSERT_EQ(paid.size(), 3u);
  EXPECT_EQ(paid[0].value("money", ""), "500.00");
  EXPECT_EQ(paid[0].value("pay_method", 0), 2);

  // Back from the success page lands on the records, two levels down.
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(nav->viewControllers().back(), records);
}

TEST_F(TopUpTest, AWeixinTopUpHandsOffToWeixinAndIsCreatedForTheScreensCard) {
  signInDemo();
  useSandboxPayments();
  services::WXApi::shared().registerApp(services::wechatAppId().value_or(""), "Quillmax");
  auto card = demoCard();
  auto topUp = showTopUp(card);
  // The number shown cannot be edited, and what is sent is the card's own number in any case.
  ASSERT_TRUE(driver().tap(*topUp->accontTextField()));
  EXPECT_EQ(driver().editingInput(), nullptr);
  topUp->accontTextField()->setText("8860000000000000");

  confirmWith("200元", "微信支付");
  // WeChat's page shows the amount it pays.
  ASSERT_TRUE(waitFor([&] { return driver().isTextVisible("微信支付  ￥200.00"); })) << hud().value_or("");
  answerPaymentApp("确认支付");
  ASSERT_TRUE(waitFor([&] { return recordsOnServer(*card).size() == 3; })) << hud().value_or("");
  leavePaymentApp();
  auto sent = lastSent("jyk/add_recharge");
  EXPECT_EQ(sent.value("pay_method", ""), "1");
  EXPECT_EQ(sent.value("jyk_card_code", ""), "8860000012345678");
  EXPECT_EQ(recordsOnServer(*card)[0].value("pay_method", 0), 1);
  // WeChat's result does not come back to the screen: it stays.
  driver().advance(1);
  EXPECT_EQ(driver().topClassName(), "OilCardCongziVC");

  // A paid response that does reach it shows the success page; any other does nothing.
  services::PayResp cancelled;
  cancelled.errCode = services::WXErrCodeUserCancel;
  topUp->onResp(cancelled);
  driver().advance(1);
  EXPECT_EQ(driver().topClassName(), "OilCardCongziVC");
  // It names the amount paid, not the one the field holds by then.
  ASSERT_TRUE(driver().tapText("500元"));
  services::PayResp paid;
  topUp->onResp(paid);
  driver().advance(1);
  EXPECT_EQ(driver().topClassName(), "OilCardCongziSuccessVC");
  EXPECT_TRUE(driver().isTextVisible("充值金额：￥200.00"));
}

// Only exactly 9000 leaves the screen; a cancel says so, and any other code says nothing, also one
// that a loose read takes for 9000. Each confirmation asks the server for the top-up again.
TEST_F(TopUpTest, AlipayResultsOtherThanPaidKeepTheScreen) {
  signInDemo();
  auto alipay = std::make_shared<services::RecordingAlipaySDK>();
  services::AlipaySDK::setDefaultService(alipay);
  auto topUp = showTopUp(demoCard());
  struct Case {
    nlohmann::json status;
    std::optional<std::string> hud;
    const char* top;
  } cases[] = {
      {"6001", kCancelText, "OilCardCongziVC"},
      {"4000", std::nullopt, "OilCardCongziVC"},
      {"9000; 4000", std::nullopt, "OilCardCongziVC"},
      {4294976296ULL, std::nullopt, "OilCardCongziVC"},
      {"9000", std::nullopt, "OilCardCongziSuccessVC"},
  };
  size_t calls = 0;
  for (const Case& c : cases) {
    ui::ProgressHUD::dismiss();
    confirmWith("100元", "支付宝");
    ASSERT_TRUE(waitFor([&] { return alipay->pendingPayments() == 1; })) << c.status;
    ASSERT_EQ(alipay->calls().size(), ++calls);
    EXPECT_EQ(alipay->calls().back().scheme, "alisdktogoappQuillmax");
    EXPECT_NE(alipay->calls().back().text.find("&sign_type=\"RSA\""), std::string::npos);
    ASSERT_TRUE(alipay->finishPaymentWith({{"resultStatus", c.status}}));
    driver().settle();
    EXPECT_EQ(hud(), c.hud) << c.status;
    driver().advance(1);
    EXPECT_EQ(driver().topClassName(), c.top) << c.status;
  }
  EXPECT_EQ(sent("jyk/add_recharge").size(), std::size(cases));
}

// The amount Alipay is handed is the server's: only the amount the member confirmed, written as a
// plain amount, is handed on.
TEST_F(TopUpTest, AnAlipayAmountOtherThanTheConfirmedOneIsNeverHandedOn) {
  signInDemo();
  auto alipay = std::make_shared<services::RecordingAlipaySDK>();
  services::AlipaySDK::setDefaultService(alipay);
  auto topUp = showTopUp(demoCard());
  ASSERT_TRUE(driver().tapText("500元"));
  auto reply = std::make_shared<model::OrderAlipayResp>();
  reply->out_trade_no = "JY1";
  reply->subject = "加油卡充值";
  reply->notify_url = "http://127.0.0.1:1/pay/alipay/notify";
  for (const char* fee : {"0.01", "5000", "Infinity", "-500", "500.001"}) {
    ui::ProgressHUD::dismiss();
    reply->total_fee = fee;
    topUp->alipayWithItem(reply);
    EXPECT_EQ(hud(), "支付失败，请重试") << fee;
  }
  EXPECT_TRUE(alipay->calls().empty());
  reply->total_fee = "500.00";
  topUp->alipayWithItem(reply);
  EXPECT_EQ(alipay->calls().size(), 1u);
}

// Double clicks on "确认充值" and on the pay sheet's "确认付款" open one sheet and create one top-up.
TEST_F(TopUpTest, ADoubleClickedTopUpActsOnce) {
  signInDemo();
  auto alipay = std::make_shared<services::RecordingAlipaySDK>();
  services::AlipaySDK::setDefaultService(alipay);
  showTopUp(demoCard());
  ASSERT_TRUE(driver().tapText("100元"));
  ASSERT_TRUE(driver().doubleTapText("确认充值"));
  driver().advance(0.5);
  size_t sheets = 0;
  for (const auto& text : driver().visibleTexts()) sheets += text == "付款详情";
  EXPECT_EQ(sheets, 1u);
  ASSERT_TRUE(driver().doubleTapText("确认付款", [&] {
    waitForRequests();
    driver().advance(ui::testing::Driver::kDoubleClickGap);
  }));
  ASSERT_TRUE(waitFor([&] { return alipay->pendingPayments() == 1; }));
  driver().advance(0.5);
  EXPECT_EQ(sent("jyk/add_recharge").size(), 1u);
  EXPECT_EQ(alipay->calls().size(), 1u);
}

// WeChat cancelled on its page (a result that never comes back to the form, which so reads the records
// first and finds the top-up unpaid), then Alipay paid: one top-up on the server, paid once.
TEST_F(TopUpTest, SwitchingThePayMethodKeepsOneTopUp) {
  signInDemo();
  auto confirmer = useAutoConfirmedPayments(false);
  auto card = demoCard();
  auto orders = [&] { return sandbox().get("/__sandbox/orders").json; };
  size_t before = orders().size();
  showTopUp(card);
  confirmWith("200元", "微信支付");
  ASSERT_TRUE(waitFor([&] { return loggedRequests("pay/wechat").size() == 1; }));
  driver().advance(1);
  confirmer->setConfirms(true);
  confirmWith("200元", "支付宝");
  ASSERT_TRUE(waitFor([&] { return topIs("OilCardCongziSuccessVC"); })) << hud().value_or("");
  auto all = orders();
  ASSERT_EQ(all.size(), before + 1);
  EXPECT_EQ(all.back()["kind"], "topup");
  EXPECT_EQ(all.back()["paid_by"], "alipay");
  EXPECT_EQ(all.back()["cents"], 20000);
}

// A second "确认充值" a second after the first, while the server is slow to make the top-up, opens no
// second sheet and sends nothing. When the reply to a top-up broke off after the server made it, the
// top-up may exist: a later "确认充值" says so and makes none.
TEST_F(TopUpTest, ATopUpIsMadeOnceWhateverTheNetworkDoes) {
  signInDemo();
  auto alipay = std::make_shared<services::RecordingAlipaySDK>();
  services::AlipaySDK::setDefaultService(alipay);
  showTopUp(demoCard());
  fault("/app/jyk/add_recharge", "delay", "", 60000);  // held until the second tap is made
  confirmWith("100元", "支付宝");
  ASSERT_TRUE(waitForSent("jyk/add_recharge", 1));
  driver().advance(1);
  ASSERT_TRUE(driver().tapText("确认充值"));
  driver().advance(0.5);
  EXPECT_FALSE(driver().isTextVisible("付款详情"));
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(waitFor([&] { return alipay->pendingPayments() == 1; })) << hud().value_or("");
  EXPECT_EQ(sent("jyk/add_recharge").size(), 1u);
  ASSERT_TRUE(alipay->finishPayment("6001"));
  driver().advance(1);

  fault("/app/jyk/add_recharge", "cut");
  confirmWith("500元", "支付宝");
  // Said at once as what it is: the top-up may have been made, and where to see.
  ASSERT_TRUE(waitFor([&] { return hud() == OilCardCongziVC::kTopUpMayExistText; })) << hud().value_or("");
  driver().advance(1);
  ASSERT_TRUE(driver().tapText("确认充值"));
  driver().advance(0.5);
  EXPECT_EQ(hud(), OilCardCongziVC::kTopUpMayExistText);
  EXPECT_FALSE(driver().isTextVisible("付款详情"));
  EXPECT_EQ(sent("jyk/add_recharge").size(), 2u);
  EXPECT_EQ(alipay->calls().size(), 1u);
}

TEST_F(TopUpTest, EmptyFieldsAClosedSheetAndAnAmountChangedUnderTheSheetSendNothing) {
  signInDemo();
  auto noNumber = std::make_shared<model::OilCard>();
  noNumber->jyk_id = "1";
  auto topUp = showTopUp(noNumber);
  // The card check comes first, even with an amount.
  ASSERT_TRUE(driver().tapText("700元"));
  ASSERT_TRUE(driver().tapText("确认充值"));
  EXPECT_EQ(hud(), "请输入加油卡卡号");
  topUp->accontTextField()->setText("8860000012345678");
  topUp->moneyTextField()->setText(std::nullopt);
  ASSERT_TRUE(driver().tapText("确认充值"));
  EXPECT_EQ(hud(), "请输入加油卡充值金额");
  EXPECT_FALSE(driver().isTextVisible("付款详情"));

  ASSERT_TRUE(driver().tapText("1000元"));
  ASSERT_TRUE(driver().tapText("确认充值"));
  driver().advance(0.5);
  ASSERT_TRUE(driver().isTextVisible("付款详情"));
  ASSERT_TRUE(driver().tapText("X")) << driver().lastFailure();
  driver().advance(0.5);
  EXPECT_FALSE(driver().isTextVisible("付款详情"));

  // The sheet's amount is what a payment takes: with the field no longer holding it, nothing is paid.
  ASSERT_TRUE(driver().tapText("确认充值"));
  driver().advance(0.5);
  ASSERT_TRUE(driver().isTextVisible("￥1000元"));
  topUp->moneyTextField()->setText("10000");
  ASSERT_TRUE(driver().tapText("确认付款")) << driver().lastFailure();
  driver().advance(0.5);
  EXPECT_EQ(sent("jyk/add_recharge").size(), 0u);
  EXPECT_EQ(driver().topClassName(), "OilCardCongziVC");
}

TEST_F(TopUpTest, ARefusedOrFailedTopUpShowsItsMessageAndTheScreenStays) {
  struct Case {
    const char* kind;
    const char* info;
    const char* shown;
  } cases[] = {
      {"status_n", "单次充值不能超过5000元", "单次充值不能超过5000元"},
      // A failed reply tells nothing of what the server did.
      {"http500", "", OilCardCongziVC::kTopUpMayExistText},
  };
  signInDemo();
  useSandboxPayments();
  auto card = demoCard();
  showTopUp(card);
  for (const Case& c : cases) {
    fault("/app/jyk/add_recharge", c.kind, c.info);
    confirmWith("100元", "支付宝");
    ASSERT_TRUE(waitFor([&] { return hud() == c.shown; })) << c.kind;
    EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Error);
    EXPECT_EQ(driver().topClassName(), "OilCardCongziVC");
  }
  EXPECT_TRUE(driver().popups().empty());
  EXPECT_EQ(recordsOnServer(*card).size(), 2u);
}

TEST_F(TopUpTest, WithoutAMemberTheTopUpAsksForALoginAndSendsNothing) {
  sandbox();
  auto card = std::make_shared<model::OilCard>();
  card->jyk_card_code = "8860000012345678";
  showTopUp(card);
  confirmWith("100元", "支付宝");
  EXPECT_EQ(hud(), "请先登录");
  EXPECT_EQ(sent("jyk/add_recharge").size(), 0u);
}

// Left while its top-up is being created: no payment app opens and nothing shows over the records;
// the top-up stays unpaid, and the screen goes once its request has ended.
TEST_F(TopUpTest, APoppedTopUpHandsNothingOnAndGoesOnceItsRequestHasEnded) {
  signInDemo();
  auto alipay = std::make_shared<services::RecordingAlipaySDK>();
  services::AlipaySDK::setDefaultService(alipay);
  auto card = demoCard();
  size_t records = recordsOnServer(*card).size();
  std::weak_ptr<OilCardCongziVC> gone;
  {
    auto topUp = showTopUp(card);
    gone = topUp;
    fault("/app/jyk/add_recharge", "delay", "", 60000);  // held until the member has left
    confirmWith("100元", "支付宝");
    ASSERT_TRUE(waitForSent("jyk/add_recharge", 1));
  }
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  EXPECT_FALSE(gone.expired());  // its top-up order is still on its way
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(waitFor([&] { return sent("jyk/add_recharge").size() == 1 && gone.expired(); }));
  driver().advance(1);
  EXPECT_TRUE(alipay->calls().empty());
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Hidden) << hud().value_or("");
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(recordsOnServer(*card).size(), records);
}

// A payment whose result never came back may have been taken: every WeChat payment, and an Alipay one
// whose provider's answer was lost. The payment app says where a top-up shows (its card's "充值记录",
// not "我的订单"), and the next "确认充值", whatever amount the form now holds, makes no new top-up but
// looks for that one among the card's records and names it by its amount first. Paid: it has arrived,
// and the amount the member now picked goes as a new top-up on the next "确认充值". Unpaid: the sheet
// asks for that same top-up at its amount, and the amount field keeps what the member picked. Records
// that cannot be read: it may have been paid and nothing is sent (the next look finds it). No top-up is
// made or paid twice.
TEST_F(TopUpTest, ATopUpWhosePaymentResultIsUnknownIsNamedAndNeverPaidTwice) {
  signInDemo();
  useSandboxPayments();
  services::WXApi::shared().registerApp(services::wechatAppId().value_or(""), "Quillmax");
  auto card = demoCard();
  auto topUps = [&] {
    std::vector<nlohmann::json> list;
    for (const auto& order : sandbox().get("/__sandbox/orders").json)
      if (order.value("kind", "") == "topup") list.push_back(order);
    return list;
  };
  struct Case {
    const char* road;
    const char* method;        // how the earlier top-up was paid
    const char* payFault;      // Alipay: the provider's answer cut off after it took the payment, or none
    const char* answer;        // the member on the payment app's page
    bool recordsUnreadFirst;   // the first look's records read fails
    bool taken;
    std::string earlier;       // the earlier top-up's amount, as its quick button gives it
    const char* earlierYuan;   // the same as every text names it
    std::string now;           // the amount the member picks before "确认充值"
  } cases[] = {
      {"WeChat paid, the same amount", "微信支付", nullptr, "确认支付", false, true, "100", "￥100.00", "100"},
      {"WeChat paid, another amount", "微信支付", nullptr, "确认支付", false, true, "100", "￥100.00", "200"},
      {"WeChat cancelled, the same amount", "微信支付", nullptr, "取消", false, false, "500", "￥500.00", "500"},
      {"WeChat cancelled, another amount", "微信支付", nullptr, "取消", false, false, "500", "￥500.00", "700"},
      {"Alipay taken, the first look unread", "支付宝", "cut", "确认支付", true, true, "100", "￥100.00", "500"},
      {"Alipay not taken", "支付宝", "http500", "确认支付", false, false, "100", "￥100.00", "500"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    ui::ProgressHUD::dismiss();
    auto topUp = showTopUp(card);
    const size_t before = topUps().size(), records = recordsOnServer(*card).size();
    if (c.payFault) fault("/pay/alipay", c.payFault);
    confirmWith((c.earlier + "元").c_str(), c.method);
    answerPaymentApp(c.answer);
    if (c.payFault) {
      ASSERT_TRUE(waitFor([&] { return driver().isTextVisible("支付结果未知"); })) << hud().value_or("");
      EXPECT_TRUE(driver().isTextVisible(OilCardCongziVC::kLookInRecordsText));
      EXPECT_FALSE(driver().isTextVisible(services::kLookInOrdersText));
      ASSERT_TRUE(driver().tapPopupButton("完成"));
    } else if (c.taken) {
      leavePaymentApp();
    }
    ASSERT_TRUE(waitForRequests());
    driver().advance(1);
    ASSERT_EQ(driver().topClassName(), "OilCardCongziVC");

    ASSERT_TRUE(driver().tapText(c.now + "元"));
    if (c.recordsUnreadFirst) {
      fault("/app/jyk/get_recharge", "http500");
      ASSERT_TRUE(driver().tapText("确认充值"));
      ASSERT_TRUE(waitForHud(OilCardCongziVC::kMayHaveBeenPaidText));
      driver().advance(1);
      EXPECT_FALSE(driver().isTextVisible("付款详情"));
      EXPECT_EQ(driver().topClassName(), "OilCardCongziVC");
    }
    ASSERT_TRUE(driver().tapText("确认充值"));
    if (c.taken) {
      // Said until the member acts.
      const std::string arrived = shop::strFormat(OilCardCongziVC::kEarlierPaidFormat, c.earlierYuan);
      ASSERT_TRUE(waitForPopup(arrived)) << hud().value_or("");
      driver().advance(5);
      EXPECT_TRUE(driver().isTextVisible(arrived));
      ASSERT_TRUE(driver().tapPopupButton("知道了"));
      EXPECT_EQ(driver().topClassName(), "OilCardCongziVC");
      EXPECT_FALSE(driver().isTextVisible("付款详情"));
      EXPECT_EQ(topUp->moneyTextField()->text(), c.now);
      // What the member picked is a new top-up, asked for on the next "确认充值".
      driver().advance(1);
      ASSERT_TRUE(driver().tapText("确认充值"));
      ASSERT_TRUE(sheetShows());
      EXPECT_TRUE(driver().isTextVisible("￥" + c.now + "元"));
      ASSERT_TRUE(driver().tapText("X"));
      driver().advance(0.5);
    } else {
      // That same top-up, at its amount, said until the member goes on to the sheet, which names it; the
      // field keeps the pick.
      const std::string unpaid = shop::strFormat(OilCardCongziVC::kEarlierUnpaidFormat, c.earlierYuan);
      ASSERT_TRUE(waitForPopup(unpaid)) << hud().value_or("");
      driver().advance(5);
      EXPECT_TRUE(driver().isTextVisible(unpaid));
      ASSERT_TRUE(driver().tapPopupButton("去支付"));
      ASSERT_TRUE(sheetShows());
      EXPECT_TRUE(driver().isTextVisible("￥" + c.earlier + "元"));
      EXPECT_TRUE(driver().isTextVisible(shop::strFormat(OilCardCongziVC::kEarlierSheetFormat, c.earlierYuan)));
      EXPECT_EQ(topUp->moneyTextField()->text(), c.now);
      ASSERT_TRUE(driver().tapText("确认付款"));
      answerPaymentApp("确认支付");
      leavePaymentApp();
      ASSERT_TRUE(topIs("OilCardCongziSuccessVC")) << hud().value_or("");
      EXPECT_TRUE(driver().isTextVisible("充值成功"));
      EXPECT_TRUE(driver().isTextVisible(OilCardCongziSuccessVC::kAmountCaption + std::string(c.earlierYuan)));
    }
    auto all = topUps();
    ASSERT_EQ(all.size(), before + 1);
    EXPECT_EQ(all.back()["paid"], 1);
    EXPECT_EQ(base::yuanText(all.back()["cents"].get<base::Cents>()), c.earlierYuan);
    EXPECT_EQ(recordsOnServer(*card).size(), records + 1);
    ASSERT_TRUE(waitForRequests());
  }
}

// The card's records could not be read as the top-up was made, so nothing yet marks what was there before
// its payment. Read once more before the payment goes, they mark it: the next "确认充值" finds the WeChat
// payment arrived. Unread then too, the next "确认充值" still reads them: with no record of its amount
// (the demo card has none of ￥1000) the top-up was not paid and that same top-up is asked for; with one,
// it may have been paid, and each later "确认充值" reads them again. No top-up is made or paid twice.
TEST_F(TopUpTest, RecordsNotReadAsTheTopUpWasMadeAreReadAgain) {
  signInDemo();
  useSandboxPayments();
  services::WXApi::shared().registerApp(services::wechatAppId().value_or(""), "Quillmax");
  struct Case {
    const char* name;
    int unreadMarks;  // how many reads of the records fail as the top-up is made
    const char* amount;
    const char* answer;
    std::string said;
  } cases[] = {
      {"read again before the payment", 1, "700", "确认支付",
       shop::strFormat(OilCardCongziVC::kEarlierPaidFormat, "￥700.00")},
      {"no mark, not paid", 2, "1000", "取消", shop::strFormat(OilCardCongziVC::kEarlierUnpaidFormat, "￥1000.00")},
      {"no mark, paid", 2, "700", "确认支付", OilCardCongziVC::kMayHaveBeenPaidText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::ProgressHUD::dismiss();
    auto card = demoCard();
    showTopUp(card);
    sandbox().setFault({{"path", "/app/jyk/get_recharge"}, {"kind", "http500"}, {"count", c.unreadMarks}});
    const size_t made = sent("jyk/add_recharge").size();
    confirmWith((std::string(c.amount) + "元").c_str(), "微信支付");
    answerPaymentApp(c.answer);
    if (std::string(c.answer) == "确认支付") leavePaymentApp();
    ASSERT_TRUE(waitForRequests());
    driver().advance(1);
    sandbox().clearFaults();
    for (int tap = 0; tap < 2; ++tap) {
      const size_t reads = sent("jyk/get_recharge").size();
      ASSERT_TRUE(driver().tapText("确认充值"));
      ASSERT_TRUE(waitForRequests());
      driver().advance(0.5);
      EXPECT_EQ(sent("jyk/get_recharge").size(), reads + 1) << "the records are read";
      if (c.said == OilCardCongziVC::kMayHaveBeenPaidText) {
        EXPECT_EQ(hud(), c.said);
        driver().advance(3);
        continue;
      }
      ASSERT_TRUE(waitForPopup(c.said)) << hud().value_or("");
      ASSERT_TRUE(driver().tapPopupButton(c.unreadMarks == 1 ? "知道了" : "去支付"));
      if (c.unreadMarks == 2) {
        ASSERT_TRUE(sheetShows());
        EXPECT_TRUE(driver().isTextVisible("￥" + std::string(c.amount) + "元"));
        ASSERT_TRUE(driver().tapText("X"));
        driver().advance(0.5);
      }
      break;
    }
    EXPECT_EQ(sent("jyk/add_recharge").size(), made + 1);
    driver().advance(1);
  }
}

// The records name no top-up, so where they cannot tell whether the top-up of unknown result was paid,
// it may have been, and nothing is made or paid: two records of its amount paid since the mark (one
// from the member's other device), a refusal that carries no list (on a card that had no records, that
// is no empty list), and a list shorter than a page that no longer holds an older record (it does not
// end as the mark did).
TEST_F(TopUpTest, RecordsThatCannotTellMakeAndPayNothing) {
  signInDemo();
  useSandboxPayments();
  services::WXApi::shared().registerApp(services::wechatAppId().value_or(""), "Quillmax");
  enum class Records { TwoOfItsAmount, RefusedWithoutList, ShortListLostAnOlder };
  for (Records records : {Records::TwoOfItsAmount, Records::RefusedWithoutList, Records::ShortListLostAnOlder}) {
    SCOPED_TRACE(int(records));
    ui::ProgressHUD::dismiss();
    auto card = demoCard();
    if (records == Records::RefusedWithoutList) {
      // A card of its own, with no records yet.
      auto applied = server("/app/jyk/add_jyk", {{"member_id", memberId()}, {"name", "甲"}, {"mobile", kDemoMobile},
                                                  {"cardno", "11010519491231002X"}});
      ASSERT_EQ(applied.value("status", ""), "y") << applied.dump();
      card->jyk_id = applied["data"]["jyk_id"].get<std::string>();
      card->jyk_card_code = applied["data"]["jyk_card_code"].get<std::string>();
    }
    auto topUp = showTopUp(card);
    confirmWith("100元", "微信支付");
    answerPaymentApp("确认支付");
    leavePaymentApp();
    ASSERT_TRUE(waitForRequests());
    driver().advance(1);

    switch (records) {
      case Records::TwoOfItsAmount: {
        // The member's other device tops the card up by the same amount, and pays.
        auto other = server("/app/jyk/add_recharge", {{"member_id", memberId()}, {"jyk_card_code", *card->jyk_card_code},
                                                       {"money", "100"}, {"pay_method", "2"}});
        auto paid = sandbox().postRaw("/__sandbox/pay", nlohmann::json{{"out_trade_no", other["data"]["out_trade_no"]}}.dump(),
                                      "application/json");
        ASSERT_EQ(paid.status, 200) << other.dump() << paid.body;
        break;
      }
      case Records::RefusedWithoutList:
        fault("/app/jyk/get_recharge", "status_n_no_info");
        break;
      case Records::ShortListLostAnOlder: {
        auto reply = sandbox().post("/app/jyk/get_recharge", {{"member_id", memberId()}, {"jyk_id", *card->jyk_id},
                                                             {"offset", "0"}, {"limit", "20"}}).json;
        ASSERT_GE(reply["data"]["list"].size(), 3u);
        reply["data"]["list"].erase(reply["data"]["list"].size() - 1);
        sandbox().setFault({{"path", "/app/jyk/get_recharge"}, {"kind", "reply"}, {"reply", reply}, {"count", 1}});
        break;
      }
    }
    const size_t made = sent("jyk/add_recharge").size(), payments = loggedRequests("pay/").size();
    ASSERT_TRUE(driver().tapText("确认充值"));
    ASSERT_TRUE(waitForHud(OilCardCongziVC::kMayHaveBeenPaidText)) << hud().value_or("");
    driver().advance(1);
    EXPECT_FALSE(driver().isTextVisible("付款详情"));
    EXPECT_EQ(driver().topClassName(), "OilCardCongziVC");
    EXPECT_EQ(sent("jyk/add_recharge").size(), made);
    EXPECT_EQ(loggedRequests("pay/").size(), payments);
    sandbox().clearFaults();
  }
}

}  // namespace
}  // namespace fuelcard
