#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/money.h"
#include "kit/base_screens.h"
#include "model/models.h"
#include "services/wechat.h"
#include "shop/order_pay_session.h"
#include "ui/button.h"
#include "ui/label.h"

namespace shop {

// The screen through which every paid order reaches a payment service. The caller makes it with
// ui::make and either gives it the confirmation's payment session (payScreenFor), or sets the amount and
// exactly one order input (when several are set, the first of itemNomal, itemYuyue, itemMovieYuyue,
// itemMiao, addressId, order_id wins), and pushes it. What it shows is what the session confirms when its
// view is built. A tap on "微信支付" or "支付宝支付" does what the session decides (takeStep): makes the
// order, waits for what another screen has out, looks for the order a lost reply may have made, reads an
// order, or pays the session's order by its id; it hands an order to a payment service only when the
// session says it is the order of what this screen shows, at its own amount, and a service is handed no
// other amount. An Alipay result takes this screen and the two beneath it off the stack 0.5 s later. A
// screen the member has left hands nothing on and shows nothing: its order waits unpaid on the server.
class OrderPayTypeVC : public kit::QUVC, public services::WXApiDelegate, public SessionScreen {
 public:
  // Pay types of an order.
  static constexpr int kPayTypeWeixin = shop::kPayTypeWeixin;
  static constexpr int kPayTypeAlipay = shop::kPayTypeAlipay;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The amount of a screen given no session: its session confirms it when the view is built.
  const base::Amount& money() const { return money_; }
  void setMoney(base::Amount money) { money_ = money; }
  // The amount as shown (fixed when the view is built) and as a payment may take it; none (and the text
  // "") when it is no amount (base/money.h), which is neither shown nor paid.
  base::Amount shownAmount() const;
  // That amount as the provider writes it: "55.90".
  std::string amountText() const;
  static constexpr const char* kNoAmountText = "订单金额有误，无法支付";
  int pay_type() const { return pay_type_; }
  void setPay_type(int payType) { pay_type_ = payType; }

  // Order inputs; the screen writes its pay type into the item it sends and changes nothing else in it.
  void setItemNomal(std::shared_ptr<model::OrderSubmit> item) { itemNomal_ = std::move(item); }
  void setItemYuyue(std::shared_ptr<model::OrderYuyuePost> item) { itemYuyue_ = std::move(item); }
  void setItemMovieYuyue(std::shared_ptr<model::OrderYuyueMoviePost> item) { itemMovieYuyue_ = std::move(item); }
  void setItemMiao(std::shared_ptr<model::OrderMiaosPost> item) { itemMiao_ = std::move(item); }
  // A takeaway: its delivery address id and its note.
  void setAddressId(std::optional<std::string> addressId) { addressId_ = std::move(addressId); }
  void setNoteStr(std::optional<std::string> noteStr) { noteStr_ = std::move(noteStr); }
  // The confirmation's payment session, which its payment screens share. A screen given none makes its
  // own of the inputs set when its view is built.
  void setSession(std::shared_ptr<OrderPaySession> session) { session_ = std::move(session); }
  const std::shared_ptr<OrderPaySession>& session() const override { return session_; }
  // An existing unpaid order.
  void setOrder_id(std::optional<std::string> orderId) { order_id_ = std::move(orderId); }
  // The booking's category type id; kept for the reservation callers.
  void setBespeakid(std::optional<std::string> bespeakid) { bespeakid_ = std::move(bespeakid); }

  const std::shared_ptr<model::OrderSubmit>& itemNomal() const { return itemNomal_; }
  const std::shared_ptr<model::OrderYuyuePost>& itemYuyue() const { return itemYuyue_; }
  const std::shared_ptr<model::OrderYuyueMoviePost>& itemMovieYuyue() const { return itemMovieYuyue_; }
  const std::shared_ptr<model::OrderMiaosPost>& itemMiao() const { return itemMiao_; }
  const std::optional<std::string>& addressId() const { return addressId_; }
  const std::optional<std::string>& noteStr() const { return noteStr_; }
  const std::optional<std::string>& order_id() const { return order_id_; }
  const std::optional<std::string>& bespeakid() const { return bespeakid_; }
  const std::shared_ptr<model::OrderWeixinPayResp>& payWeixinResp() const { return payWeixinResp_; }
  const std::shared_ptr<model::OrderAlipayResp>& payAlipayResp() const { return payAlipayResp_; }
  void setPayWeixinResp(std::shared_ptr<model::OrderWeixinPayResp> resp) { payWeixinResp_ = std::move(resp); }
  void setPayAlipayResp(std::shared_ptr<model::OrderAlipayResp> resp) { payAlipayResp_ = std::move(resp); }
  // A step of this screen is under way, it waits for the session, or it looks for a lost order: method
  // taps are ignored until that ends.
  bool isLoading() const { return isStepping() || doing_ == Doing::LookingBack; }
  // An order is on its way to its payment service (from the reply until WeChat has the request or
  // Alipay has answered; after an Alipay answer the screen is leaving): method taps are ignored.
  bool isHandingOff() const { return doing_ == Doing::HandingOff; }
  // The order of what this screen shows, once made or found and known to be the member's: a later
  // request pays it ("order/order_pay") with the method tapped, so switching methods never creates a
  // second order.
  std::optional<std::string> createdOrderId() const;

  // The two method buttons' actions.
  void selectType1Method();
  void selectType2Method();
  // Does what the session decides for the chosen method: creates the order, or pays the order made.
  void startLoadPay();
  // Hands the kept parameters of the chosen method to its SDK.
  void startPay();
  // This screen and the two beneath it leave the stack.
  void popToFatherFatherVC();

  // A WeChat pay response (not routed here by the application: a WeChat result reaches no screen).
  void onResp(services::BaseResp& resp) override;

  const std::shared_ptr<ui::Label>& moneyLable() const { return moneyLable_; }
  const std::shared_ptr<ui::Button>& weixinBtn() const { return weixinBtn_; }
  const std::shared_ptr<ui::Button>& alipayBtn() const { return alipayBtn_; }

  // SessionScreen.
  kit::QUVC& screen() override { return *this; }
  const Confirmation& shown() const override { return *shown_; }
  int method() const override { return pay_type_; }
  // Pays the session's order: with the parameters kept for it and the method, or asked for by its id.
  void pay(bool answered, std::optional<std::string> info) override;
  // The order is what the screen shows at the amount shown: the reply's text, and 0.3 s later handed on.
  void handOn(std::optional<std::string> info) override;
  // The parameters of an answer are kept only for the session's order of what this screen shows;
  // Alipay's amount is what the provider takes for that order: its own total.
  void keep(std::shared_ptr<model::OrderWeixinPayResp> weixin, std::shared_ptr<model::OrderAlipayResp> alipay,
            const api::APIObjectPtr& reply) override;

 private:
  // What the screen is doing besides its steps.
  enum class Doing { Nothing, LookingBack, HandingOff };

  void selectType(int payType);
  void alipayResult(const std::string& orderId, const nlohmann::json& resultDic);
  // The session of the inputs set, for a screen given none.
  std::shared_ptr<OrderPaySession> sessionOfInputs() const;
  // Back in view after a request that got no answer: the order list says whether it made the order,
  // taken note of only; a tap meanwhile goes on from what it found.
  void lookBack();

  base::Amount money_ = 0;
  int pay_type_ = kPayTypeWeixin;
  std::shared_ptr<model::OrderSubmit> itemNomal_;
  std::shared_ptr<model::OrderYuyuePost> itemYuyue_;
  std::shared_ptr<model::OrderYuyueMoviePost> itemMovieYuyue_;
  std::shared_ptr<model::OrderMiaosPost> itemMiao_;
  std::optional<std::string> addressId_, noteStr_, order_id_, bespeakid_;
  std::shared_ptr<model::OrderWeixinPayResp> payWeixinResp_;
  std::shared_ptr<model::OrderAlipayResp> payAlipayResp_;
  std::optional<std::string> keptFor_;     // the order the kept parameters are of
  std::optional<std::string> answeredFor_;  // the order a payment answer since the last tap was of
  std::shared_ptr<OrderPaySession> session_;
  std::optional<Confirmation> shown_;  // what the screen shows, once the view is built
  Doing doing_ = Doing::Nothing;
  bool tappedWhileLookingBack_ = false;
  bool appeared_ = false;  // in view before

  std::shared_ptr<ui::Label> moneyLable_;
  std::shared_ptr<ui::Button> weixinBtn_, alipayBtn_;
};

// The payment screen of a confirmation's session: it shows what the session now confirms.
std::shared_ptr<OrderPayTypeVC> payScreenFor(const std::shared_ptr<OrderPaySession>& session);

}  // namespace shop
