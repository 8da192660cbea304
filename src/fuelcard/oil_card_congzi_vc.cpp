#include "fuelcard/oil_card_congzi_vc.h"

#include "api/api_client.h"
#include "base/log.h"
#include "fuelcard/oil_card_congzi_success_vc.h"
#include "fuelcard/banner.h"
#include "kit/view_factories.h"
#include "services/alipay_result.h"
#include "services/alipay.h"
#include "shop/order_pay_session.h"
#include "shop/order_pay_popup_view.h"
#include "shop/order_signer.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace fuelcard {

using namespace UIView_AutoSize;

namespace {

// A rounded field of the form with its caption always shown at its left.
std::shared_ptr<ui::TextField> newFormField(ui::View& parent, const char* placeholder, ui::KeyboardType keyboard,
                                            const char* caption) {
  auto field = newUITextFieldWithPlaceholder(parent, std::optional<std::string>(placeholder), keyboard);
  field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  field->setCornerRadius(5);
  auto label = ui::make<ui::Label>(ui::Rect{0, 0, 60, 20});
  label->setText(caption);
  label->setTextColor(ui::Color::white(0.5f));
  field->setLeftView(label);
  field->setLeftViewMode(ui::TextFieldViewMode::Always);
  return field;
}

}  // namespace

void OilCardCongziVC::viewDidLoad() {
  kit::QUVC::viewDidLoad();
  setTitle("加油卡充值");
  ui::View& root = *view();

  auto banner = addBanner(root);

  accontTextField_ = newFormField(root, "请输入加油卡卡号", ui::KeyboardType::NumbersAndPunctuation, " 卡号：");
  accontTextField_->setDelegate(ui::weakAs<ui::TextFieldDelegate>(this));
  accontTextField_->makeConstraints(
      {accontTextField_->topAnchor() == banner->bottomAnchor() + 20,
       accontTextField_->leftAnchor() == root.leftAnchor() + 10,
       accontTextField_->rightAnchor() == root.rightAnchor() - 10,
       accontTextField_->heightAnchor() == accontTextField_->widthAnchor() * 0.12});

  moneyTextField_ = newFormField(root, "请输入充值金额", ui::KeyboardType::NumberPad, " 金额：");
  moneyTextField_->makeConstraints({moneyTextField_->topAnchor() == accontTextField_->bottomAnchor() + 10,
                                    moneyTextField_->leftAnchor() == accontTextField_->leftAnchor(),
                                    moneyTextField_->rightAnchor() == accontTextField_->rightAnchor(),
                                    moneyTextField_->heightAnchor() == accontTextField_->heightAnchor()});

  // Three to a row, 10 apart and 10 from the edges: each a third of the field's width less the gaps.
  std::shared_ptr<ui::Button> last;
  std::shared_ptr<ui::Button> rowStart;
  for (size_t i = 0; i < numberArr_.size(); ++i) {
    auto button = newUIButtonWithTarget(root, this, &OilCardCongziVC::btnMethod, numberArr_[i] + "元",
                                        kit::kThemeColor, std::nullopt, ui::Color::gray());
    button->setTag(kFirstAmountTag + int(i));
    button->setBorderWidth(1);
    button->setBorderColor(kit::kThemeColor);
    const bool firstOfRow = i % 3 == 0;
    auto above = firstOfRow ? (rowStart ? std::shared_ptr<ui::View>(rowStart) : std::shared_ptr<ui::View>(moneyTextField_))
                            : std::shared_ptr<ui::View>(last);
    button->makeConstraints(
        {firstOfRow ? (button->topAnchor() == above->bottomAnchor() + 10) : (button->topAnchor() == above->topAnchor()),
         firstOfRow ? (button->leftAnchor() == root.leftAnchor() + 10) : (button->leftAnchor() == last->rightAnchor() + 10),
         button->widthAnchor() == moneyTextField_->widthAnchor() * (1.0 / 3) - 20.0 / 3,
         button->heightAnchor() == button->widthAnchor() * 0.35});
    if (firstOfRow) rowStart = button;
    last = button;
  }

  auto submit = newUIButtonWithTarget(root, this, &OilCardCongziVC::submitMethod, std::optional<std::string>("确认充值"),
                                      ui::Color::whiteColor(), ui::Font::systemFont(14),
                                      UIImage_Additons::imageFromColor(kit::kThemeColor));
  submit->makeConstraints({submit->topAnchor() == last->bottomAnchor() + 20,
                           submit->leftAnchor() == moneyTextField_->leftAnchor(),
                           submit->rightAnchor() == moneyTextField_->rightAnchor(),
                           submit->heightAnchor() == submit->widthAnchor() * 0.13});

  auto tip = newUILableWithText(root, std::optional<std::string>("温馨提示:"), ui::Color::red());
  tip->setNumberOfLines(0);
  tip->makeConstraints({tip->topAnchor() == submit->bottomAnchor(), tip->leftAnchor() == submit->leftAnchor(),
                        tip->rightAnchor() == submit->rightAnchor(), tip->heightAnchor() == submit->heightAnchor()});

  accontTextField_->setText(item_ ? item_->jyk_card_code : std::nullopt);
}

void OilCardCongziVC::btnMethod(ui::Button* sender) {
  if (!sender) return;
  size_t index = size_t(sender->tag() - kFirstAmountTag);
  if (index < numberArr_.size()) moneyTextField_->setText(numberArr_[index]);
}

bool OilCardCongziVC::textFieldShouldBeginEditing(ui::TextField& field) { return &field != accontTextField_.get(); }

void OilCardCongziVC::submitMethod() {
  // While a top-up is being created or is with its payment service, a second one would pay twice.
  if (paying_) return;
  // One whose answer never came may exist, and nothing here can tell: none is made again.
  if (topUpMayExist_) {
    ui::ProgressHUD::showErrorWithStatus(std::string(kTopUpMayExistText));
    return;
  }
  if (accontTextField_->text().empty()) {
    ui::ProgressHUD::showErrorWithStatus("请输入加油卡卡号");
    return;
  }
  if (moneyTextField_->text().empty()) {
    ui::ProgressHUD::showErrorWithStatus("请输入加油卡充值金额");
    return;
  }
  showPaySheet();
}

void OilCardCongziVC::payWithMethod(int payMethod, const std::string& amount) {
  if (paying_ || topUpMayExist_) return;
  // The amount the member confirmed on the sheet is the one a payment may take, and only while the
  // form still asks for it.
  if (moneyTextField_->text() != amount) return;
  paying_ = true;
  ui::ProgressHUD::showWithStatus("处理中...");
  api::APIClient::sharedClient().oilOrderPayWithTag(
      ui::shared(this), item_ ? item_->jyk_card_code : std::nullopt, amount, payMethod,
      [self = ui::shared(this), payMethod, amount](std::shared_ptr<model::OrderWeixinPayResp> weixin,
                                                   std::shared_ptr<model::OrderAlipayResp> alipay,
                                                   api::APIObjectPtr reply) {
        self->paying_ = false;
        const shop::OrderAnswer answer = shop::orderAnswerOf(reply);
        if (answer == shop::OrderAnswer::Unknown) self->topUpMayExist_ = true;
        // A screen the member has left shows nothing and hands nothing on: the top-up stays unpaid.
        if (!self->isOnScreen()) return;
        // Said as what it is the moment the member learns of it: no answer is no refusal.
        if (answer != shop::OrderAnswer::Made) {
          ui::ProgressHUD::showErrorWithStatus(answer == shop::OrderAnswer::Unknown
                                                   ? std::optional<std::string>(kTopUpMayExistText)
                                                   : reply->infoText());
          return;
        }
        ui::ProgressHUD::dismiss();
        self->confirmedAmount_ = amount;
        if (payMethod == kPayMethodAlipay) {
          self->alipayWithItem(alipay);
        } else if (payMethod == kPayMethodWeixin) {
          self->weixinpayWithItem(weixin);
        }
      });
}

void OilCardCongziVC::weixinpayWithItem(const std::shared_ptr<model::OrderWeixinPayResp>& item) {
  if (!item) return;
  if (!shop::hasUsableWeixinSign(*item)) {
    ui::ProgressHUD::showErrorWithStatus(std::string("暂无微信签名，无法支付"));
    return;
  }
  auto request = shop::payReqOf(*item, confirmedAmount_.value_or(moneyTextField_->text()));
  if (!services::WXApi::shared().sendReq(request))
    ui::ProgressHUD::showErrorWithStatus(std::string("支付失败，请重试"));
}

void OilCardCongziVC::alipayWithItem(const std::shared_ptr<model::OrderAlipayResp>& item) {
  if (!item) return;
  // The server's amount must be the one the member confirmed, and a plain amount at that.
  auto orderString = shop::signedAlipayOrderStringFor(*item, confirmedAmount_.value_or(moneyTextField_->text()));
  if (!orderString) {
    ui::ProgressHUD::showErrorWithStatus(std::string("支付失败，请重试"));
    return;
  }
  paying_ = true;
  services::AlipaySDK::defaultService().payOrder(
      *orderString, shop::kAlipayAppScheme,
      [self = ui::shared(this)](const nlohmann::json& resultDic) { self->alipayResult(resultDic); });
}

void OilCardCongziVC::alipayResult(const nlohmann::json& resultDic) {
  // The result's own "result" text carries the provider's signature: only its status and memo are logged.
  nlohmann::json logged = nlohmann::json::object();
  for (const char* key : {"resultStatus", "memo"}) {
    if (resultDic.is_object() && resultDic.contains(key)) logged[key] = resultDic[key];
  }
  base::logLine("reslut = " + logged.dump());
  paying_ = false;
  // A screen the member has left shows no page and no HUD over the screens in front.
  if (!isOnScreen()) return;
  // Only exactly 9000 is paid.
  auto status = services::alipayResultStatus(resultDic);
  if (status == services::kAlipayPaid) {
    paySuccessStatus();
  } else if (status == services::kAlipayCancelled) {
    ui::ProgressHUD::showErrorWithStatus(std::string("您已取消支付，请在24小时内支付，谢谢！"));
  }
}

void OilCardCongziVC::showPaySheet() {
  const std::string amount = moneyTextField_->text();
  auto sheet = shop::OrderPayPopupView::initWithTitle("付款详情", amount);
  sheet->setTapChangePayTypeCallBack(
      [self = ui::shared(this), amount](int payType) { self->payWithMethod(payType, amount); });
  sheet->show();
}

void OilCardCongziVC::paySuccessStatus() {
  if (ui::NavigationController* nav = navigationController())
    nav->pushViewController(ui::make<OilCardCongziSuccessVC>(), true);
}

void OilCardCongziVC::onResp(services::BaseResp& resp) {
  if (dynamic_cast<services::PayResp*>(&resp) && resp.errCode == services::WXSuccess) paySuccessStatus();
}

}  // namespace fuelcard
