#include "shop/order_pay_type_vc.h"

#include "api/api_client.h"
#include "base/log.h"
#include "base/money.h"
#include "base/notification_center.h"
#include "base/run_loop.h"
#include "kit/theme.h"
#include "model/user.h"
#include "kit/view_factories.h"
#include "services/alipay.h"
#include "services/alipay_result.h"
#include "shop/format.h"
#include "shop/leave_levels.h"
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
  // What the screen shows is fixed here: what the session confirms now.
  if (!session_) session_ = sessionOfInputs();
  shown_ = session_->confirmation();
  moneyLable_ = newUILableWithText(*panel, base::yuanText(shown_->record.total), kit::kThemeColor,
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
  if (back && shown_ && !isLoading() && doing_ == Doing::Nothing &&
      session_->next(*shown_, pay_type_) == OrderPaySession::Step::LookUp)
    lookBack();
}

std::shared_ptr<OrderPaySession> OrderPayTypeVC::sessionOfInputs() const {
  if (!itemNomal_ && !itemYuyue_ && !itemMovieYuyue_ && !itemMiao_ && !addressId_ && order_id_)
    return OrderPaySession::forUnpaidOrder(*order_id_, money_);
  // Only what the inputs tell: a lost reply's order can be told only as far as they go.
  Confirmation confirmation;
  OrderRecord& record = confirmation.record;
  OrderRequest& request = confirmation.request;
  record.total = money_;
  if (itemNomal_) {
    request.cart = itemNomal_;
  } else if (itemYuyue_) {
    record.road = OrderRoad::Booking;
    request.reservation = itemYuyue_;
    request.bespeakid = bespeakid_;
  } else if (itemMovieYuyue_) {
    confirmation = cinemaConfirmation(itemMovieYuyue_, {}, money_);
    confirmation.record.contact.reset();
  } else if (itemMiao_) {
    record.road = OrderRoad::Flash;
    record.lines = {{itemMiao_->productid.value_or(""), itemMiao_->number}};
    request.flash = itemMiao_;
  } else if (addressId_) {
    record.road = OrderRoad::Takeaway;
    record.note = noteStr_.value_or("");
    record.count = 1;
    request.addressId = addressId_;
    request.note = noteStr_;
  }
  auto session = std::make_shared<OrderPaySession>();
  session->confirm(std::move(confirmation));
  return session;
}

base::Amount OrderPayTypeVC::shownAmount() const {
  // What the member was shown is what a payment may take, whatever was set since; an amount that is
  // none is shown and taken as none.
  return shown_ ? shown_->record.total : money_;
}

std::string OrderPayTypeVC::amountText() const {
  return base::centsText(shownAmount());
}

std::optional<std::string> OrderPayTypeVC::createdOrderId() const {
  const OrderPaySession::Order* order = session_ && shown_ ? session_->orderOf(*shown_) : nullptr;
  if (!order || !OrderPaySession::isMine(*order)) return std::nullopt;
  return order->id;
}

void OrderPayTypeVC::selectType1Method() { selectType(kPayTypeWeixin); }
void OrderPayTypeVC::selectType2Method() { selectType(kPayTypeAlipay); }

void OrderPayTypeVC::selectType(int payType) {
  // A tap while the screen, back in view, looks for the order a lost reply made: the look-up goes on
  // as the tap's own.
  if (doing_ == Doing::LookingBack) {
    pay_type_ = payType;
    tappedWhileLookingBack_ = true;
    return;
  }
  // A tap while the order is being made or paid, or on its way to its service (the 0.3 s before the
  // hand-off, the payment app's pages), would make or pay it a second time.
  if (isStepping() || doing_ != Doing::Nothing || !shown_) return;
  // No order is made or paid for an amount the screen could not show.
  if (amountText().empty()) {
    ui::ProgressHUD::showErrorWithStatus(std::string(kNoAmountText));
    return;
  }
  pay_type_ = payType;
  startLoadPay();
}

void OrderPayTypeVC::startLoadPay() {
  if (isStepping() || doing_ != Doing::Nothing || !shown_) return;
  answeredFor_.reset();
  takeStep(*this);
}

void OrderPayTypeVC::pay(bool answered, std::optional<std::string> info) {
  const std::string id = session_->orderOf(*shown_)->id;
  bool kept = pay_type_ == kPayTypeWeixin ? payWeixinResp_ != nullptr : payAlipayResp_ != nullptr;
  // The parameters of the method, kept for this very order, are handed on as an answer's are, or again
  // at a tap, with no new request. An answer that gave none for the method shows its text, and nothing
  // follows until the member's next tap.
  if (keptFor_ == id && (kept || answeredFor_ == id)) return answered ? handOn(std::move(info)) : startPay();
  stepping_ = true;
  ui::ProgressHUD::showWithStatus("处理中...");
  auto self = ui::shared(this);
  // The order exists: another method pays that very order, it never makes a second one.
  api::APIClient::sharedClient().orderPayWithTag(
      api::Tag(self), id, pay_type_,
      [self](std::shared_ptr<model::OrderWeixinPayResp> weixin, std::shared_ptr<model::OrderAlipayResp> alipay,
             api::APIObjectPtr reply) {
        self->stepping_ = false;
        if (!reply || !reply->isSuccess()) {
          if (self->isOnScreen()) ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
          return;
        }
        self->keep(std::move(weixin), std::move(alipay), reply);
        takeStep(*self, OrderPaySession::Step::Pay, reply->infoText());
      });
}

void OrderPayTypeVC::keep(std::shared_ptr<model::OrderWeixinPayResp> weixin,
                          std::shared_ptr<model::OrderAlipayResp> alipay, const api::APIObjectPtr& reply) {
  const OrderPaySession::Order* order = session_->orderOf(*shown_);
  if (!order || reply->order_id != order->id) return;
  payWeixinResp_ = std::move(weixin);
  payAlipayResp_ = std::move(alipay);
  keptFor_ = order->id;
  answeredFor_ = order->id;
  if (!payAlipayResp_) return;
  if (auto total = base::amountCentsOf(payAlipayResp_->total_fee.value_or("")))
    session_->on({.event = OrderPaySession::Event::Priced, .orderId = order->id, .total = *total});
}

void OrderPayTypeVC::handOn(std::optional<std::string> info) {
  ui::ProgressHUD::showSuccessWithStatus(std::move(info));
  doing_ = Doing::HandingOff;
  auto self = ui::shared(this);
  base::RunLoop::main().after(0.3, [self] { self->startPay(); });
}

void OrderPayTypeVC::lookBack() {
  doing_ = Doing::LookingBack;
  ui::ProgressHUD::showWithStatus("处理中...");
  auto self = ui::shared(this);
  session_->lookUp(api::Tag(self), [self] {
    bool tapped = std::exchange(self->tappedWhileLookingBack_, false);
    self->doing_ = Doing::Nothing;
    if (!self->isOnScreen()) return;
    // The member's tap goes on from what the look-up found.
    if (tapped) {
      self->answeredFor_.reset();
      return takeStep(*self, OrderPaySession::Step::LookUp);
    }
    if (self->session_->next(*self->shown_, self->pay_type_) == OrderPaySession::Step::SayPaid)
      return tellOrderExists(*self, kOrderPaidText);
    ui::ProgressHUD::dismiss();
  });
}

void OrderPayTypeVC::startPay() {
  // Until a service has the payment, nothing is on its way.
  if (doing_ == Doing::HandingOff) doing_ = Doing::Nothing;
  // Backed out before the hand-off: no payment app opens over the screens the member went back to.
  if (!isOnScreen() || !shown_) return;
  // Only the order of what this screen shows, at its own amount, the one shown.
  if (session_->next(*shown_, pay_type_) != OrderPaySession::Step::Pay) return;
  const OrderPaySession::Order& order = *session_->orderOf(*shown_);
  if (keptFor_ != order.id) return;
  if (pay_type_ == kPayTypeWeixin) {
    if (!payWeixinResp_) return;
    if (!hasUsableWeixinSign(*payWeixinResp_)) {
      ui::ProgressHUD::showErrorWithStatus(std::string("暂无微信签名，无法支付"));
      return;
    }
    // WeChat's parameters carry no amount: WeChat shows the order's own, which is the one shown.
    if (!services::WXApi::shared().sendReq(payReqOf(*payWeixinResp_, base::centsText(*order.total)))) {
      ui::ProgressHUD::showErrorWithStatus(std::string("支付失败，请重试"));
      return;
    }
    // Whether WeChat paid reaches no screen; the server knows. So the order's payment is unknown until
    // its status is read, and the parameters are spent: a later tap reads the order first.
    session_->on({.event = OrderPaySession::Event::HandOff, .orderId = order.id});
    payWeixinResp_.reset();
    payAlipayResp_.reset();
  } else if (pay_type_ == kPayTypeAlipay) {
    if (!payAlipayResp_) return;
    // The server's amount must be the one the member was shown, and a plain amount at that.
    auto orderString = signedAlipayOrderStringFor(*payAlipayResp_, amountText());
    if (!orderString) {
      ui::ProgressHUD::showErrorWithStatus(std::string("支付失败，请重试"));
      return;
    }
    doing_ = Doing::HandingOff;
    session_->on({.event = OrderPaySession::Event::HandOff, .orderId = order.id});
    auto self = ui::shared(this);
    services::AlipaySDK::defaultService().payOrder(
        *orderString, kAlipayAppScheme,
        [self, id = order.id](const nlohmann::json& resultDic) { self->alipayResult(id, resultDic); });
  }
}

void OrderPayTypeVC::alipayResult(const std::string& orderId, const nlohmann::json& resultDic) {
  base::debugLine("reslut = " + resultDic.dump());
  // Only exactly 9000 is paid; the screen leaves in every case, so it takes no tap meanwhile. Any other
  // code than a cancel leaves the payment unknown.
  auto status = services::alipayResultStatus(resultDic);
  if (status == services::kAlipayPaid)
    session_->on({.event = OrderPaySession::Event::ServicePaid, .orderId = orderId});
  if (status == services::kAlipayCancelled)
    session_->on({.event = OrderPaySession::Event::ServiceCancelled, .orderId = orderId});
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

std::shared_ptr<OrderPayTypeVC> payScreenFor(const std::shared_ptr<OrderPaySession>& session) {
  auto pay = ui::make<OrderPayTypeVC>();
  pay->setSession(session);
  const Confirmation& confirmation = session->confirmation();
  pay->setMoney(confirmation.record.total);
  const OrderRequest& request = confirmation.request;
  pay->setItemNomal(request.cart);
  pay->setItemYuyue(request.reservation);
  pay->setBespeakid(request.bespeakid);
  pay->setItemMovieYuyue(request.tickets);
  pay->setItemMiao(request.flash);
  pay->setAddressId(request.addressId);
  pay->setNoteStr(request.note);
  pay->setOrder_id(confirmation.record.orderId);
  return pay;
}

void OrderPayTypeVC::onResp(services::BaseResp& resp) {
  if (dynamic_cast<services::PayResp*>(&resp) && resp.errCode == services::WXSuccess) {
    auto self = ui::shared(this);
    base::RunLoop::main().after(0.5, [self] { self->popToFatherFatherVC(); });
  }
}

}  // namespace shop
