// Order and fuel-card operations that read their replies themselves: the pay models, the order detail,
// the image upload and the top-up records.

#include "api/ops_test_fixture.h"
#include "api/signing.h"

namespace api::testing {
namespace {

using nlohmann::json;
using W = std::shared_ptr<model::OrderWeixinPayResp>;
using A = std::shared_ptr<model::OrderAlipayResp>;

// Every order test runs with member 42 signed in and the member notifications recorded in events.
class OrderOpsTest : public OpsTest {
 protected:
  void SetUp() override {
    OpsTest::SetUp();
    signIn("42");
    watchMemberNotifications();
  }
  // Records the completion of a payment operation as "<weixin prepayid>|<alipay subject>|<status>".
  PayCall recordPay() {
    return [this](W w, A a, APIObjectPtr r) {
      events.push_back((w ? w->prepayid.value_or("") : "nil") + "|" + (a ? a->subject.value_or("") : "nil") + "|" +
                       r->status.value_or(""));
    };
  }
};

// A successful order reply posts the member-changed notification before its completion. The pay
// models are read whatever the status, and a null weixin gives no model.
TEST_F(OrderOpsTest, OrderRepliesGiveBothPayModelsAndAskForAMemberReloadOnSuccess) {
  client().orderAddWithTag("OrderPayTypeVC", model::OrderSubmit(), recordPay());
  answer({{"status", "y"}, {"weixin", {{"prepayid", "wx1"}, {"timestamp", "1700000000"}}}});
  client().orderPayWithTag("OrderPayTypeVC", "900", 3, recordPay());
  answer({{"status", "y"}, {"alipay", {{"subject", "订单900"}}}, {"weixin", nullptr}});
  client().orderFoodWithTag("OrderPayTypeVC", 2550, "", 3, "5", recordPay());
  answer({{"status", "n"}, {"info", "库存不足"}, {"alipay", {{"subject", "s"}}}});
  EXPECT_EQ(events, (std::vector<std::string>{kMyUserInfoNeedChangedNotification, "wx1|nil|y",
                                              kMyUserInfoNeedChangedNotification, "nil|订单900|y", "nil|s|n"}));
}

// The top-up reads both pay models from the one "data" object and posts nothing on success.
TEST_F(OrderOpsTest, TheTopUpReadsBothPayModelsFromDataWithoutANotification) {
  std::vector<std::pair<W, A>> models;
  client().oilOrderPayWithTag("OilPayVC", "9030", "100", 2, [&](W w, A a, APIObjectPtr) { models.emplace_back(w, a); });
  answer({{"status", "y"}, {"data", {{"prepayid", "wx2"}, {"subject", "加油卡充值"}, {"timestamp", 1700000000}}}});
  ASSERT_EQ(models.size(), 1u);
  ASSERT_TRUE(models[0].first && models[0].second);
  EXPECT_EQ(models[0].first->prepayid, "wx2");
  // A numeric timestamp is read as a number.
  EXPECT_DOUBLE_EQ(models[0].first->timestamp, 1700000000);
  EXPECT_EQ(models[0].second->subject, "加油卡充值");
  // A field that the data lacks stays empty.
  EXPECT_EQ(models[0].second->out_trade_no, std::nullopt);
  EXPECT_TRUE(events.empty());
}

// Four details: a full one, a refusal, a transport failure, and one asked for with nobody signed
// in.
TEST_F(OrderOpsTest, OrderDetailReadsItsSixValues) {
  std::vector<OrderDetailReply> replies;
  auto keep = [&](OrderDetailReply r) { replies.push_back(std::move(r)); };
  client().orderDetailWithTag("OrderDetailVC", "900", 0, keep);
  answer({{"status", "y"},
          {"dispatching", {{"consignee", "李四"}, {"mobile", "139"}, {"address", "河畔路1号"}}},
          {"note", "放门口"},
          {"pay_status", 1},
          {"total_price", "88.50"},
          {"orders", {{{"product_name", "龙井"}, {"number", "2"}, {"price", 39.5}}}}});
  client().orderDetailWithTag("OrderDetailVC", "901", 0, keep);
  answer({{"status", "n"}, {"info", "订单不存在"}, {"note", nullptr}});
  client().orderDetailWithTag("OrderDetailVC", "902", 0, keep);
  failTransport();
  // Once signed out, the next request is answered at once, without going out.
  model::User::logout();
  client().orderDetailWithTag("OrderDetailVC", "903", 0, keep);

  ASSERT_EQ(replies.size(), 4u);
  const OrderDetailReply& full = replies[0];
  ASSERT_TRUE(full.dispatching);
  EXPECT_EQ(full.dispatching->consignee, "李四");
  EXPECT_EQ(full.note, "放门口");
  EXPECT_EQ(full.pay_status, "1");
  // The text "88.50" is read as 8850 and the number 39.5 as 3950.
  EXPECT_EQ(full.total_price, 8850);
  EXPECT_EQ((*full.orders)[0]->price, 3950);
  ASSERT_TRUE(full.orders);
  EXPECT_EQ((*full.orders)[0]->product_name, "龙井");
  EXPECT_EQ((*full.orders)[0]->number, 2);
  EXPECT_EQ(full.reply->status, "y");

  // Whatever the status, what the reply holds; after a failure or at the gate, nothing but the reply.
  EXPECT_EQ(replies[1].reply->infoText(), "订单不存在");
  EXPECT_FALSE(replies[1].orders);
  // After a transport failure or the sign-in check, only the reply is set, and its info is the
  // failure text or the sign-in text.
  for (const auto& [r, info] : {std::pair{&replies[2], kNetworkFailureText}, std::pair{&replies[3], kLoginFirstText}}) {
    EXPECT_FALSE(r->dispatching || r->note || r->pay_status || r->orders);
    EXPECT_EQ(r->total_price, 0);
    EXPECT_EQ(r->reply->infoText(), info);
  }
}

// The upload sends the picture as one JPEG file part, signed over the app id alone, and answers
// with the file URL from data; it keeps its calling screen alive until then.
TEST_F(OrderOpsTest, TheUploadSendsOneJPEGPartAndAnswersWithTheFileURL) {
  base::Bitmap photo(16, 8, {10, 120, 200, 255});
  std::vector<std::string> seen;
  auto record = [&](std::optional<std::string> url, APIObjectPtr r) {
    seen.push_back(url.value_or("nil") + "|" + r->status.value_or(""));
  };
  auto screen = std::make_shared<model::Shop>();  // any object serves as the calling screen
  std::weak_ptr<model::Shop> weakScreen = screen;
  client().imguploadWithTag(screen, photo, record);
  // Only the request still holds the screen now.
  screen.reset();
  EXPECT_FALSE(weakScreen.expired());  // the request holds its screen until the completion ran

  const auto& sent = transport->last();
  EXPECT_EQ(sent.field("sign"), signatureFor({{"appid", "fajnj"}}, kKey));
  ASSERT_EQ(sent.files().size(), 1u);
  const auto& part = sent.files()[0];
  EXPECT_EQ(part.name, "userfile");
  EXPECT_EQ(part.fileName, "aaa.jpg");
  EXPECT_EQ(part.contentType, "image/jpg");
  EXPECT_EQ(part.data, base::encodeJPEG(photo, 0.7));
  // The part begins with the JPEG start-of-image marker.
  EXPECT_TRUE(part.data.starts_with("\xFF\xD8"));
  answer({{"status", "y"}, {"data", {{"file_url", "uploads/aaa1.jpg"}}}});
  // The screen is released once the completion has run.
  EXPECT_TRUE(weakScreen.expired());

  client().imguploadWithTag("OilApplyVC", photo, record);
  answer({{"status", "n"}, {"info", "上传失败"}});
  client().imguploadWithTag("OilApplyVC", photo, record);
  failTransport();
  // A refusal and a transport failure both give no URL and status "n".
  EXPECT_EQ(seen, (std::vector<std::string>{"uploads/aaa1.jpg|y", "nil|n", "nil|n"}));
}

// The records are a list when data holds one, an empty list when data holds none, and no list at
// all when the reply has no data.
TEST_F(OrderOpsTest, TopUpRecordsAreAnEmptyListWhenTheServerSaysSo) {
  std::vector<std::string> seen;
  auto record = [&](ListOf<model::OilCardDetail> list, APIObjectPtr r) {
    seen.push_back((list ? std::to_string(list->size()) : "nil") + "|" + r->status.value_or(""));
    if (list && !list->empty()) {
      // The pay_method "2" is read as the number 2.
      EXPECT_EQ((*list)[0]->pay_method, 2);
    }
  };
  client().oilCardRechargeWithTag("OilRecordTVC", "3", 0, record);
  answer({{"status", "y"}, {"data", {{"list", {{{"money", "100"}, {"pay_method", "2"}, {"jyk_card_code", "9030"}}}}}}});
  client().oilCardRechargeWithTag("OilRecordTVC", "3", 1, record);
  answer({{"status", "y"}, {"data", json::object()}});
  client().oilCardRechargeWithTag("OilRecordTVC", "3", 1, record);
  answer({{"status", "n"}, {"info", "没有更多了"}, {"data", {{"list", json::array()}}}});
  client().oilCardRechargeWithTag("OilRecordTVC", "3", 1, record);
  answer({{"status", "n"}});
  client().oilCardRechargeWithTag("OilRecordTVC", "3", 1, record);
  failTransport();
  EXPECT_EQ(seen, (std::vector<std::string>{"1|y", "0|y", "0|n", "nil|n", "nil|n"}));
}

}  // namespace
}  // namespace api::testing
