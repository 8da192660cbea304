#include "fuelcard/oil_card_congzi_vc.h"

#include "api/api_client.h"
#include "base/log.h"
#include "fuelcard/oil_card_congzi_success_vc.h"
#include "fuelcard/banner.h"
#include "kit/view_factories.h"
#include "services/alipay_result.h"
#include "services/alipay.h"
#include "shop/format.h"
#include "shop/order_pay_session.h"
#include "shop/order_pay_popup_view.h"
#include "shop/order_signer.h"
#include "ui/alert.h"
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

// The text of the top-up whose result was unknown, naming its amount as the form sent it.
std::string earlierTopUpText(const char* format, const std::string& amount) {
  return shop::strFormat(format, base::yuanText(base::plainAmountCents(amount)).c_str());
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
  // While a top-up or the records are being read, or a top-up is with its payment service, a second one
  // would pay twice.
  if (busy_) return;
  // One whose answer never came may exist, and nothing here can tell: none is made again.
  if (topUpMayExist_) {
    ui::ProgressHUD::showErrorWithStatus(std::string(kTopUpMayExistText));
    return;
  }
  if (accontTextField_->text().empty()) {
    ui::ProgressHUD::showErrorWithStatus("请输入加油卡卡号");
    return;
  }
  // One whose payment may have been taken is looked for first, and only that one is paid.
  if (resultUnknown()) {
    lookForHanded([self = ui::shared(this)] {
      const std::string amount = self->handed_->amount;
      // Said before the sheet: it asks for the earlier top-up, whatever amount the field holds.
      std::weak_ptr<OilCardCongziVC> weak = self;
      self->tell(earlierTopUpText(kEarlierUnpaidFormat, amount), [weak, amount] {
        auto self = weak.lock();
        if (self && self->isOnScreen() && self->resultUnknown() && self->handed_->amount == amount)
          self->showPaySheet(amount, true);
      });
    });
    return;
  }
  if (moneyTextField_->text().empty()) {
    ui::ProgressHUD::showErrorWithStatus("请输入加油卡充值金额");
    return;
  }
  showPaySheet(moneyTextField_->text(), false);
}

void OilCardCongziVC::payWithMethod(int payMethod, const std::string& amount, bool earlier) {
  if (busy_ || topUpMayExist_) return;
  if (earlier) {
    // Still the top-up whose result is unknown, as the sheet showed it.
    if (!resultUnknown() || amount != handed_->amount) return;
    if (payMethod == handed_->payMethod) return handOn();
    return createTopUp(payMethod, amount, true);
  }
  // The amount the member confirmed on the sheet is the one a payment may take, and only while the
  // form still asks for it.
  if (resultUnknown() || moneyTextField_->text() != amount) return;
  createTopUp(payMethod, amount, false);
}

void OilCardCongziVC::createTopUp(int payMethod, const std::string& amount, bool sameTopUp) {
  busy_ = true;
  ui::ProgressHUD::showWithStatus("处理中...");
  auto self = ui::shared(this);
  auto create = [self, payMethod, amount, sameTopUp] {
    api::APIClient::sharedClient().oilOrderPayWithTag(
        self, self->item_ ? self->item_->jyk_card_code : std::nullopt, amount, payMethod,
        [self, payMethod, amount, sameTopUp](std::shared_ptr<model::OrderWeixinPayResp> weixin,
                                             std::shared_ptr<model::OrderAlipayResp> alipay, api::APIObjectPtr reply) {
          self->busy_ = false;
          const shop::OrderAnswer answer = shop::orderAnswerOf(reply);
          // Asked again for the top-up whose payment is unknown, the server made or reached one that
          // nothing has paid: that earlier payment is still the one to look for.
          if (answer == shop::OrderAnswer::Unknown && !sameTopUp) self->topUpMayExist_ = true;
          // A screen the member has left shows nothing and hands nothing on: the top-up stays unpaid.
          if (!self->isOnScreen()) return;
          // Said as what it is the moment the member learns of it: no answer is no refusal.
          if (answer != shop::OrderAnswer::Made) {
            const char* unknown = sameTopUp ? kMayHaveBeenPaidText : kTopUpMayExistText;
            ui::ProgressHUD::showErrorWithStatus(answer == shop::OrderAnswer::Unknown
                                                     ? std::optional<std::string>(unknown)
                                                     : reply->infoText());
            return;
          }
          Handed made{amount, payMethod, std::move(weixin), std::move(alipay), sameTopUp};
          if (!sameTopUp) {
            self->handed_ = std::move(made);
            // The records before its payment are what a later look compares with: read before the
            // top-up was made or, where that read failed, now, before the payment goes.
            if (self->before_ || !self->item_ || !self->item_->jyk_id) {
              ui::ProgressHUD::dismiss();
              return self->handOn();
            }
            self->busy_ = true;
            return readRecordsBefore(self, *self->item_->jyk_id, [self](std::optional<RecordsBefore> before) {
              self->busy_ = false;
              self->before_ = std::move(before);
              if (!self->isOnScreen()) return;
              ui::ProgressHUD::dismiss();
              self->handOn();
            });
          }
          // The server reached the earlier top-up only if it was unpaid when this one was made: the
          // records, read after, say whether it was.
          self->lookForHanded([self, made = std::move(made)] {
            self->handed_ = made;
            self->handOn();
          });
        });
  };
  if (sameTopUp) return create();
  // What the card's records held before this top-up can be paid: what a later look compares with. A
  // read that fails leaves no mark, and never stops the top-up.
  before_.reset();
  if (!item_ || !item_->jyk_id) return create();
  readRecordsBefore(self, *item_->jyk_id, [self, create](std::optional<RecordsBefore> before) {
    self->before_ = std::move(before);
    if (!self->isOnScreen()) {
      self->busy_ = false;
      return;
    }
    create();
  });
}

void OilCardCongziVC::lookForHanded(std::function<void()> unpaid) {
  auto cents = base::plainAmountCents(handed_->amount);
  if (!cents || !item_ || !item_->jyk_id) {
    ui::ProgressHUD::showErrorWithStatus(std::string(kMayHaveBeenPaidText));
    return;
  }
  busy_ = true;
  ui::ProgressHUD::showWithStatus("处理中...");
  findPaidTopUp(ui::shared(this), *item_->jyk_id, before_, *cents,
                [self = ui::shared(this), amount = handed_->amount, unpaid = std::move(unpaid)](TopUpPaid paid) {
                  self->busy_ = false;
                  if (paid == TopUpPaid::Paid) self->handed_.reset();
                  if (!self->isOnScreen()) return;
                  switch (paid) {
                    case TopUpPaid::Paid:
                      // Named, so that the amount the form now holds is not taken for it: that one goes
                      // only when the member confirms again.
                      ui::ProgressHUD::dismiss();
                      self->tell(earlierTopUpText(kEarlierPaidFormat, amount));
                      break;
                    case TopUpPaid::Unpaid:
                      ui::ProgressHUD::dismiss();
                      unpaid();
                      break;
                    case TopUpPaid::Unread:
                      ui::ProgressHUD::showErrorWithStatus(std::string(kMayHaveBeenPaidText));
                      break;
                  }
                });
}

void OilCardCongziVC::handOn() {
  if (handed_->payMethod == kPayMethodAlipay) {
    alipayWithItem(handed_->alipay);
  } else if (handed_->payMethod == kPayMethodWeixin) {
    weixinpayWithItem(handed_->weixin);
  }
}

void OilCardCongziVC::weixinpayWithItem(const std::shared_ptr<model::OrderWeixinPayResp>& item) {
  if (!item) return;
  if (!shop::hasUsableWeixinSign(*item)) {
    ui::ProgressHUD::showErrorWithStatus(std::string("暂无微信签名，无法支付"));
    return;
  }
  auto request = shop::payReqOf(*item, handed_ ? handed_->amount : moneyTextField_->text());
  if (!services::WXApi::shared().sendReq(request)) {
    ui::ProgressHUD::showErrorWithStatus(std::string("支付失败，请重试"));
    return;
  }
  // WeChat's result does not come back here: whether it was paid is for the records to say.
  if (handed_) handed_->resultUnknown = true;
}

void OilCardCongziVC::alipayWithItem(const std::shared_ptr<model::OrderAlipayResp>& item) {
  if (!item) return;
  // The server's amount must be the one the member confirmed, and a plain amount at that.
  auto orderString = shop::signedAlipayOrderStringFor(*item, handed_ ? handed_->amount : moneyTextField_->text());
  if (!orderString) {
    ui::ProgressHUD::showErrorWithStatus(std::string("支付失败，请重试"));
    return;
  }
  busy_ = true;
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
  busy_ = false;
  // Only exactly 9000 is paid; a result that may be a payment keeps the top-up to be looked for.
  auto status = services::alipayResultStatus(resultDic);
  const std::string amount = handed_ ? handed_->amount : std::string();
  if (status == services::kAlipayPaid) {
    handed_.reset();
  } else if (status && services::alipayResultMayBePaid(*status) && handed_) {
    handed_->resultUnknown = true;
  }
  // A screen the member has left shows no page and no HUD over the screens in front.
  if (!isOnScreen()) return;
  if (status == services::kAlipayPaid) {
    paySuccessStatus(amount);
  } else if (status == services::kAlipayCancelled) {
    ui::ProgressHUD::showErrorWithStatus(std::string("您已取消支付，请在24小时内支付，谢谢！"));
  }
}

void OilCardCongziVC::tell(const std::string& text, std::function<void()> go) {
  auto alert = ui::make<ui::AlertView>(std::string("提示"), text);
  alert->setPresenter(ui::shared(this));
  if (!go) {
    alert->addButton("知道了", ui::AlertView::ButtonType::Default);
  } else {
    alert->addButton("取消", ui::AlertView::ButtonType::Cancel);
    alert->addButton("去支付", ui::AlertView::ButtonType::Default, [go = std::move(go)](ui::AlertView&) { go(); });
  }
  alert->show();
}

void OilCardCongziVC::showPaySheet(const std::string& amount, bool earlier) {
  auto sheet = shop::OrderPayPopupView::initWithTitle("付款详情", amount);
  // The earlier top-up is named where the sheet says what is paid for.
  if (earlier) sheet->setOrderInfo(earlierTopUpText(kEarlierSheetFormat, amount));
  sheet->setTapChangePayTypeCallBack(
      [self = ui::shared(this), amount, earlier](int payType) { self->payWithMethod(payType, amount, earlier); });
  sheet->show();
}

void OilCardCongziVC::paySuccessStatus(const std::string& amount) {
  auto success = ui::make<OilCardCongziSuccessVC>();
  success->setAmount(base::plainAmountCents(amount));
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(success, true);
}

void OilCardCongziVC::onResp(services::BaseResp& resp) {
  // Paid, the top-up this screen handed to WeChat; no page names a top-up it did not hand on.
  if (!dynamic_cast<services::PayResp*>(&resp) || resp.errCode != services::WXSuccess || !handed_) return;
  const std::string amount = handed_->amount;
  handed_.reset();
  paySuccessStatus(amount);
}

}  // namespace fuelcard
