#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kit/base_screens.h"
#include "model/models.h"
#include "services/wechat.h"
#include "ui/text_field.h"

namespace fuelcard {

// "加油卡充值": pays money onto one card. The member picks or types an amount, confirms, chooses the pay
// method on the pay sheet, and the screen creates the top-up on the server and hands it to the chosen
// payment service. A paid Alipay top-up shows the success page. After a top-up whose answer never came
// the screen makes none: it may exist.
class OilCardCongziVC : public kit::QUVC, public ui::TextFieldDelegate, public services::WXApiDelegate {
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
  // The pay sheet's choice: creates the top-up of the amount the sheet showed and hands it to the payment
  // service; nothing when the amount field no longer holds that amount.
  void payWithMethod(int payMethod, const std::string& amount);
  void weixinpayWithItem(const std::shared_ptr<model::OrderWeixinPayResp>& item);
  void alipayWithItem(const std::shared_ptr<model::OrderAlipayResp>& item);
  // Pushes the success page.
  void paySuccessStatus();

  // The card number is the card's and cannot be edited.
  bool textFieldShouldBeginEditing(ui::TextField& field) override;
  // A WeChat pay response that reaches this screen: a paid one shows the success page.
  void onResp(services::BaseResp& resp) override;

  static constexpr int kFirstAmountTag = 110;
  // A top-up whose reply never came may have been made, but never paid: nothing was handed to a payment
  // service. The card's records show paid top-ups only, so the member is told to start again instead.
  static constexpr const char* kTopUpMayExistText = "网络异常，充值订单可能已生成，但尚未付款，未扣款；如需充值，请返回后重新提交";

 private:
  void showPaySheet();
  void alipayResult(const nlohmann::json& resultDic);

  std::shared_ptr<model::OilCard> item_;
  std::vector<std::string> numberArr_{"100", "200", "500", "700", "1000"};
  std::shared_ptr<ui::TextField> accontTextField_;
  std::shared_ptr<ui::TextField> moneyTextField_;
  std::optional<std::string> confirmedAmount_;  // the amount of the top-up last created
  bool paying_ = false;  // a top-up is being created, or is with Alipay until it answers
  bool topUpMayExist_ = false;  // one was sent and no answer came
};

}  // namespace fuelcard
