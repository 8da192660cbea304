#include "shop/order_pay_type_vc.h"

#include "api/api_client.h"
#include "base/log.h"
#include "base/money.h"
#include "base/notification_center.h"
#include "base/run_loop.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "services/alipay.h"
#include "services/alipay_result.h"
#include "shop/format.h"
#include "shop/leave_levels.h"
#include "shop/my_cart_tvc.h"
#include "shop/order_signer.h"
#include "shop/stacked_button.h"
#include "ui/progress_hud.h"

namespace shop {

using namespace UIView_AutoSize;

void OrderPayTypeVC::loadView() {
  kit::QUVC::loadView();
  ui::View& root = *view();
  auto panel = newUIViewWithBgColor(root, ui::Color::whiteColor());
  panel->makeConstraints({panel->topAnchor() == root.topAnchor() + 10, panel->leftAnchor() == root.leftAnchor(),
                          panel->rightAnchor() == root.rightAnchor()});

  auto totalTitle = newUILableWithText(*panel, std::string("商品合计总额:"), ui::Color::gray(), ui::Font::systemFont(14));
  totalTitle->makeConstraints({totalTitle->topAnchor() == panel->topAnchor(),
                               totalTitle->leftAnchor() == panel->leftAnchor() + 10,
                               totalTitle->widthAnchor() == 120, totalTitle->heightAnchor() == 50});
  shownAmount_ = money_;
  moneyLable_ = newUILableWithText(*panel, base::yuanText(money_), kit::kThemeColor,
                                   ui::Font::systemFont(14), ui::TextAlignment::Right);
  moneyLable_->makeConstraints({moneyLable_->topAnchor() == totalTitle->topAnchor(),
                                moneyLable_->leftAnchor() == totalTitle->rightAnchor() + 10,
                                moneyLable_->rightAnchor() == panel->rightAnchor() - 10,
                                moneyLable_->heightAnchor() == totalTitle->heightAnchor()});

  auto line = newDefaultLineView(*panel);
  line->makeConstraints({line->topAnchor() == totalTitle->bottomAnchor(), line->leftAnchor() == panel->leftAnchor(),
                         line->rightAnchor() == panel->rightAnchor(), line->heightAnchor() == 1});

  auto chooseTitle =
      newUILableWithText(*panel, std::string("请选择支付方式:"), ui::Color::gray(), ui::Font::systemFont(14));
  chooseTitle->makeConstraints({chooseTitle->topAnchor() == line->bottomAnchor(),
                                chooseTitle->leftAnchor() == panel->leftAnchor() + 10,
                                chooseTitle->widthAnchor() == 120, chooseTitle->heightAnchor() == 50});

  // The image in the upper part, the title in black 14 pt under it.
  auto methodButton = [&](const char* title, const char* image, void (OrderPayTypeVC::*action)()) {
    auto button = ui::make<StackedButton>();
    button->setImageTop(10);
    button->setSpacing(8);
    button->setTitle(std::string(title), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::black(), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->setImage(ui::Image::named(image), ui::ControlStateNormal);
    button->addTarget(this, action, ui::ControlEventTouchUpInside);
    panel->addSubview(button);
    return button;
  };
  weixinBtn_ = methodButton("微信支付", "weixin.png", &OrderPayTypeVC::selectType1Method);
  alipayBtn_ = methodButton("支付宝支付", "alipay.png", &OrderPayTypeVC::selectType2Method);
  weixinBtn_->makeConstraints({weixinBtn_->topAnchor() == chooseTitle->bottomAnchor() + 10,
                               weixinBtn_->rightAnchor() == panel->centerXAnchor() - 50,
                               weixinBtn_->widthAnchor() == 100, weixinBtn_->heightAnchor() == 120});
  alipayBtn_->makeConstraints({alipayBtn_->topAnchor() == weixinBtn_->topAnchor(),
                               alipayBtn_->leftAnchor() == panel->centerXAnchor() + 50,
                               alipayBtn_->widthAnchor() == 100, alipayBtn_->heightAnchor() == 120});
  panel->makeConstraints({panel->bottomAnchor() == weixinBtn_->bottomAnchor() + 10});
}

void OrderPayTypeVC::viewDidLoad() {
  kit::QUVC::viewDidLoad();
  setTitle(std::string("支付"));
}

void OrderPayTypeVC::viewWillAppear(bool animated) {
  kit::QUVC::viewWillAppear(animated);
  bool back = appeared_;
  appeared_ = true;
  // Back (from "我的订单", say, where the order a lost reply made may have been paid): the order list
  // tells, so that a found order's goods leave the carts as after any order made, and a paid one is
  // said paid.
  if (back && !loading_ && !handingOff_ && !createdOrderId_ && makesOrder() && made_->mayExist() &&
      !made_->isPending())
    findLostOrder(false);
}

base::Amount OrderPayTypeVC::shownAmount() const {
  // What the member was shown is what a payment may take, whatever was set since; an amount that is
  // none is shown and taken as none.
  return shownAmount_.value_or(money_);
}

std::string OrderPayTypeVC::amountText() const {
  return base::centsText(shownAmount());
}

void OrderPayTypeVC::selectType1Method() { selectType(kPayTypeWeixin); }
void OrderPayTypeVC::selectType2Method() { selectType(kPayTypeAlipay); }

void OrderPayTypeVC::selectType(int payType) {
  // A tap while the screen, back in view, looks for the order a lost reply made: the look-up goes on
  // as the tap's own.
  if (lookingUp_ && !lookUpTapped_) {
    pay_type_ = payType;
    lookUpTapped_ = true;
    return;
  }
  // A tap while the order is being created, or while a payment is on its way to its service (the
  // 0.3 s before the hand-off, the payment app's pages), would create or pay it a second time.
  if (loading_ || handingOff_) return;
  // The order the list showed paid (from "我的订单" meanwhile) is neither paid again nor made anew.
  if (made_->paid) {
    ui::ProgressHUD::showInfoWithStatus(std::string(kOrderPaidText));
    return;
  }
  // No order is made or paid for an amount the screen could not show (nor sent for one that is none).
  if (amountText().empty() || !money_) {
    ui::ProgressHUD::showErrorWithStatus(std::string(kNoAmountText));
    return;
  }
  pay_type_ = payType;
  bool kept = payType == kPayTypeWeixin ? payWeixinResp_ != nullptr : payAlipayResp_ != nullptr;
  if (kept) {
    startPay();
  } else {
    startLoadPay();
  }
}

bool OrderPayTypeVC::makesOrder() const {
  return itemNomal_ || itemYuyue_ || itemMovieYuyue_ || itemMiao_ || addressId_;
}

void OrderPayTypeVC::startLoadPay() {
  if (loading_) return;
  bool makes = !createdOrderId_ && makesOrder();
  if (makes && made_->orderId) {
    // Another payment screen of the confirmation made the order: this one pays it.
    createdOrderId_ = made_->orderId;
    makes = false;
  }
  // One order request per confirmation at a time, and none on a guess while a lost one may have made it.
  if (makes && made_->isPending()) return waitForOrder();
  if (makes && made_->mayExist()) return findLostOrder(true);
  ui::ProgressHUD::showWithStatus("处理中...");
  loading_ = true;
  if (!makes) return sendRequest(false);
  auto self = ui::shared(this);
  sendOrderRequest(made_, *this, [self] { self->sendRequest(true); }, [self] { self->loading_ = false; });
}

void OrderPayTypeVC::sendRequest(bool makes) {
  auto self = ui::shared(this);
  api::PayCall done = [self, makes](std::shared_ptr<model::OrderWeixinPayResp> weixin,
                                    std::shared_ptr<model::OrderAlipayResp> alipay, api::APIObjectPtr reply) {
    self->loading_ = false;
    // A screen the member has left shows nothing over the screens now in front, and hands nothing on:
    // the order waits unpaid on the server, to be paid from the order list.
    bool onScreen = self->isOnScreen();
    if (makes) {
      auto answer = orderRequestAnswerOf(reply);
      self->made_->answered(answer, reply ? reply->order_id : std::nullopt, self->money_);
      // No answer, or one that names no order: the order may exist, and "我的订单" would show it.
      if (answer == OrderAnswer::Unknown) return tellOrderMayExist(*self);
    }
    if (!reply || reply->status != "y") {
      if (onScreen) ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
      return;
    }
    self->payWeixinResp_ = std::move(weixin);
    self->payAlipayResp_ = std::move(alipay);
    if (!self->createdOrderId_) {
      if (reply->order_id && !reply->order_id->empty()) {
        self->createdOrderId_ = reply->order_id;
      } else if (!self->makesOrder()) {
        self->createdOrderId_ = self->order_id_;
      }
    }
    self->orderExists(self->createdOrderId_);
    if (!onScreen) return;
    ui::ProgressHUD::showSuccessWithStatus(reply->infoText());
    self->handingOff_ = true;
    base::RunLoop::main().after(0.3, [self] { self->startPay(); });
  };
  auto& client = api::APIClient::sharedClient();
  api::Tag tag(self);
  if (createdOrderId_) {
    // The order exists: another method pays that very order, it never makes a second one.
    client.orderPayWithTag(tag, createdOrderId_, pay_type_, done);
  } else if (itemNomal_) {
    itemNomal_->pay_type = pay_type_;
    client.orderAddWithTag(tag, *itemNomal_, done);
  } else if (itemYuyue_) {
    itemYuyue_->pay_type = pay_type_;
    client.orderYufuWithTag(tag, *itemYuyue_, done);
  } else if (itemMovieYuyue_) {
    itemMovieYuyue_->pay_type = pay_type_;
    client.orderYufuMovieWithTag(tag, *itemMovieYuyue_, done);
  } else if (itemMiao_) {
    itemMiao_->pay_type = pay_type_;
    client.orderMiaoshaWithTag(tag, *itemMiao_, done);
  } else if (addressId_) {
    client.orderFoodWithTag(tag, *money_, noteStr_, pay_type_, addressId_, done);
  } else if (order_id_) {
    client.orderPayWithTag(tag, order_id_, pay_type_, done);
  } else {
    loading_ = false;
    ui::ProgressHUD::dismiss();
  }
}

void OrderPayTypeVC::orderExists(const std::optional<std::string>& orderId) {
  for (const auto& created : orderCreated_) created(orderId);
  // The cart's lines are the order's now.
  if (itemNomal_) base::NotificationCenter::defaultCenter().post(kCartChangedNotification);
}

void OrderPayTypeVC::waitForOrder() {
  loading_ = true;
  ui::ProgressHUD::showWithStatus(kWaitingForOrderText);
  made_->whenAnswered([weak = ui::weak(this)] {
    auto self = weak.lock();
    if (!self) return;
    self->loading_ = false;
    // A screen the member has left acts no more: the order, if made, waits in the order list.
    if (self->isOnScreen()) self->startLoadPay();
  });
}

void OrderPayTypeVC::findLostOrder(bool tapped) {
  loading_ = true;
  lookingUp_ = true;
  lookUpTapped_ = tapped;
  ui::ProgressHUD::showWithStatus("处理中...");
  auto self = ui::shared(this);
  // What the member confirms now, at the amount this screen shows: an order of other goods, or of
  // these at another amount, is never paid here.
  OrderGoods wanted = goods_;
  wanted.total = shownAmount();
  shop::findLostOrder(api::Tag(self), *made_, std::move(wanted), [self](LostOrder lost) {
    self->loading_ = false;
    self->lookingUp_ = false;
    bool tapped = self->lookUpTapped_;
    bool onScreen = self->isOnScreen();
    // Whether the order exists is not known: no second one is made on a guess.
    if (lost.found == LostOrderFound::Unread) {
      if (tapped) return tellOrderMayExist(*self);
      if (onScreen) ui::ProgressHUD::dismiss();
      return;
    }
    self->made_->listRead(lost.orderId, lost.total);
    if (lost.found == LostOrderFound::Found) {
      self->createdOrderId_ = lost.orderId;
      self->made_->paid = lost.paid;
      self->orderExists(lost.orderId);
    }
    if (!onScreen) return;
    if (self->made_->paid) return ui::ProgressHUD::showInfoWithStatus(std::string(kOrderPaidText));
    if (!tapped) return ui::ProgressHUD::dismiss();
    // The member's tap goes on: it pays the order found, or makes the one that does not exist.
    self->startLoadPay();
  });
}

void OrderPayTypeVC::startPay() {
  // Until a service has the payment, nothing is on its way.
  handingOff_ = false;
  // Backed out before the hand-off: no payment app opens over the screens the member went back to.
  if (!isOnScreen()) return;
  if (pay_type_ == kPayTypeWeixin) {
    if (!payWeixinResp_) return;
    if (!hasUsableWeixinSign(*payWeixinResp_)) {
      ui::ProgressHUD::showErrorWithStatus(std::string("暂无微信签名，无法支付"));
      return;
    }
    // Once sent, WeChat's own pages cover the screen until the member comes back.
    if (!services::WXApi::shared().sendReq(payReqOf(*payWeixinResp_, amountText()))) {
      ui::ProgressHUD::showErrorWithStatus(std::string("支付失败，请重试"));
      return;
    }
    // Whether WeChat paid reaches no screen; the server knows. So the parameters are spent, and a later
    // tap asks the server, which refuses a paid order or gives new parameters for an unpaid one.
    if (createdOrderId_) {
      payWeixinResp_.reset();
      payAlipayResp_.reset();
    }
  } else if (pay_type_ == kPayTypeAlipay) {
    if (!payAlipayResp_) return;
    // The server's amount must be the one the member was shown, and a plain amount at that.
    auto orderString = signedAlipayOrderStringFor(*payAlipayResp_, amountText());
    if (!orderString) {
      ui::ProgressHUD::showErrorWithStatus(std::string("支付失败，请重试"));
      return;
    }
    handingOff_ = true;
    auto self = ui::shared(this);
    services::AlipaySDK::defaultService().payOrder(
        *orderString, kAlipayAppScheme, [self](const nlohmann::json& resultDic) { self->alipayResult(resultDic); });
  }
}

void OrderPayTypeVC::alipayResult(const nlohmann::json& resultDic) {
  base::debugLine("reslut = " + resultDic.dump());
  // Only exactly 9000 is paid; the screen leaves in every case, so it takes no tap meanwhile.
  auto status = services::alipayResultStatus(resultDic);
  // The paid text spins until the screen leaves: a screen already gone would leave it for good.
  bool onScreen = isOnScreen();
  if (onScreen && status == services::kAlipayPaid) {
    ui::ProgressHUD::showWithStatus("订单已支付成功！可在\"我的订单\"里面查看实时进度");
  } else if (onScreen && status == services::kAlipayCancelled) {
    ui::ProgressHUD::showErrorWithStatus(std::string("您已取消支付，请在24小时内支付，谢谢！"));
  }
  auto self = ui::shared(this);
  base::RunLoop::main().after(0.5, [self] { self->popToFatherFatherVC(); });
}

void OrderPayTypeVC::popToFatherFatherVC() { leaveLevels(*this, 3); }

std::shared_ptr<OrderPayTypeVC> payScreenFor(const std::shared_ptr<MadeOrder>& made, base::Amount money,
                                             const std::function<void(OrderPayTypeVC&)>& fill) {
  auto pay = ui::make<OrderPayTypeVC>();
  if (made) pay->setMadeOrder(made);
  if (made && made->orderId) {
    pay->setOrder_id(made->orderId);
    pay->setMoney(made->money);
    return pay;
  }
  pay->setMoney(money);
  fill(*pay);
  return pay;
}

void OrderPayTypeVC::onResp(services::BaseResp& resp) {
  if (dynamic_cast<services::PayResp*>(&resp) && resp.errCode == services::WXSuccess) {
    auto self = ui::shared(this);
    base::RunLoop::main().after(0.5, [self] { self->popToFatherFatherVC(); });
  }
}

}  // namespace shop
