#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuelcard/top_up_records.h"
#include "kit/base_screens.h"
#include "model/models.h"
#include "services/payment_confirmer.h"
#include "services/wechat.h"
#include "ui/text_field.h"

namespace fuelcard {

// "加油卡充值": pays money onto one card. The member picks or types an amount, confirms, chooses the pay
// method on the pay sheet, and the screen creates the top-up on the server and hands it to the chosen
// payment service. A paid Alipay top-up shows the success page. After a top-up whose answer never came
// the screen makes none: it may exist.
//
// A payment whose result the screen does not know (Alipay's "unknown" or "processing", and every WeChat
// payment, whose result never comes back here) may have been taken: the next "确认充值" starts no new
// top-up but looks for that one among the card's records paid since it was made, and names it and its
// amount first. Paid: it says so, and the amount the form holds goes as a new top-up on the next
// "确认充值". Unpaid: it says so, and the pay sheet pays that same top-up, at its amount, whatever the
// amount field holds (the same method hands on what it was given again; the other asks the server,
// which reaches the unpaid top-up of that card and amount, and the records are read again before
// anything is handed on). Records that cannot tell: it may have been paid, and nothing is sent.
class OilCardCongziVC : public kit::QUVC,
                        public ui::TextFieldDelegate,
                        public services::WXApiDelegate,
                        public services::ShowsPurchaseElsewhere {
 public:
  // The pay methods of the pay sheet and of the top-up order.
  static constexpr int kPayMethodWeixin = 1;
  static constexpr int kPayMethodAlipay = 2;

  // The card topped up (set before the screen is shown); its jyk_card_code is the number sent.
  const std::shared_ptr<model::OilCard>& item() const { return item_; }
  void setItem(std::shared_ptr<model::OilCard> item) { item_ = std::move(item); }

  const std::vector<std::string>& numberArr() const { return numberArr_; }
  const std::shared_ptr<ui::TextField>& accontTextField() const { return accontTextField_; }
  const std::shared_ptr<ui::TextField>& moneyTextField() const { return moneyTextField_; }

  void viewDidLoad() override;

  // A quick-amount button (tags 110 to 114): its amount replaces the typed one.
  void btnMethod(ui::Button* sender);
  // "确认充值": checks the fields and opens the pay sheet.
  void submitMethod();
  // The pay sheet's choice. A sheet of the top-up whose result is unknown (`earlier`) pays that one only.
  // Any other creates the top-up of the amount the sheet showed and hands it to the payment service;
  // nothing when the amount field no longer holds that amount.
  void payWithMethod(int payMethod, const std::string& amount, bool earlier);
  void weixinpayWithItem(const std::shared_ptr<model::OrderWeixinPayResp>& item);
  void alipayWithItem(const std::shared_ptr<model::OrderAlipayResp>& item);
  // Pushes the success page of the top-up of that amount (as the form sent it).
  void paySuccessStatus(const std::string& amount);

  // The card number is the card's and cannot be edited.
  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  // A WeChat pay response that reaches this screen: a paid one shows the success page.
  void onResp(services::BaseResp& resp) override;
  // A top-up shows in its card's records, not in "我的订单".
  std::string unknownPaymentText() const override { return kLookInRecordsText; }

  static constexpr int kFirstAmountTag = 110;
  // A top-up whose reply never came may have been made, but never paid: nothing was handed to a payment
  // service. The card's records show paid top-ups only, so the member is told to start again instead.
  static constexpr const char* kTopUpMayExistText = "网络异常，充值订单可能已生成，但尚未付款，未扣款；如需充值，请返回后重新提交";
  // What the payment app says of a top-up whose payment result it never got.
  static constexpr const char* kLookInRecordsText = "没有收到支付结果，充值可能已支付，请在该卡的\"充值记录\"里面查看";
  // The records could not tell whether the top-up whose result is unknown was paid.
  static constexpr const char* kMayHaveBeenPaidText = "上一笔充值可能已支付，暂时无法确认，请稍后在\"充值记录\"里面查看";
  // The top-up whose result was unknown, by its amount ("￥100.00"), said until the member acts: found
  // paid, the amount the form now holds is a new top-up, made only when the member confirms again; unpaid,
  // "去支付" opens the pay sheet of that top-up, which names it.
  static constexpr const char* kEarlierPaidFormat = "上一笔充值%s已到账；再次点击\"确认充值\"将按所填金额另充一笔";
  static constexpr const char* kEarlierUnpaidFormat = "上一笔充值%s尚未支付，本次付款即为该笔充值";
  // The pay sheet's order information for that top-up.
  static constexpr const char* kEarlierSheetFormat = "上一笔充值%s";

 private:
  // The top-up last handed to a payment service.
  struct Handed {
    std::string amount;
    int payMethod = 0;
    std::shared_ptr<model::OrderWeixinPayResp> weixin;
    std::shared_ptr<model::OrderAlipayResp> alipay;
    bool resultUnknown = false;  // it may have been paid, and nothing here says whether
  };

  // The sheet for `amount`; `earlier`: the top-up whose result is unknown.
  void showPaySheet(const std::string& amount, bool earlier);
  // Creates the top-up and hands it on; `sameTopUp`: the one whose result is unknown, in another method.
  void createTopUp(int payMethod, const std::string& amount, bool sameTopUp);
  void handOn();
  // Looks for the top-up whose result is unknown among the records; `unpaid` runs when it is not there.
  void lookForHanded(std::function<void()> unpaid);
  // Says `text` until the member acts; `go`, when given, is the alert's "去支付".
  void tell(const std::string& text, std::function<void()> go = {});
  void alipayResult(const nlohmann::json& resultDic);
  bool resultUnknown() const { return handed_ && handed_->resultUnknown; }

  std::shared_ptr<model::OilCard> item_;
  std::vector<std::string> numberArr_{"100", "200", "500", "700", "1000"};
  std::shared_ptr<ui::TextField> accontTextField_;
  std::shared_ptr<ui::TextField> moneyTextField_;
  std::optional<Handed> handed_;
  std::optional<RecordsBefore> before_;  // the card's records before the last top-up was made, when read
  bool busy_ = false;  // a top-up or the records are being read, or a top-up is with Alipay until it answers
  bool topUpMayExist_ = false;  // one was sent and no answer came
};

}  // namespace fuelcard
