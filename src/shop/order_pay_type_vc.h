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
#include "shop/made_order.h"
#include "ui/button.h"
#include "ui/label.h"

namespace shop {

// The screen through which every paid order reaches a payment service. The caller makes it with
// ui::make, sets the amount and exactly one order input (when several are set, the first of
// itemNomal, itemYuyue, itemMovieYuyue, itemMiao, addressId, order_id wins) and pushes it. A tap on
// "微信支付" or "支付宝支付" creates the order on the server for that method (or pays the existing order)
// and hands the reply's parameters to the WeChat or Alipay SDK; once an order exists, the other method
// pays that order. It sends no order request while one for the same confirmation (MadeOrder) is out:
// it waits for that one and pays the order it made. Before the confirmation's first order request it
// reads which orders the member has; after one that got no answer it says the order may exist, and the
// next tap (or the screen coming back into view) looks in the member's order list for a new order that
// is, in full, what the member now confirms at the amount shown before it makes one: found paid, it is
// paid no more; unknown, nothing is made or paid. An Alipay amount that is not the one shown is never
// handed on. An Alipay result takes this screen and the two beneath it off the
// stack 0.5 s later. A screen the member has left hands nothing on and shows nothing: its order waits
// unpaid on the server.
class OrderPayTypeVC : public kit::QUVC, public services::WXApiDelegate {
 public:
  // Told the order an order request made or named: its id when the reply named one.
  using OrderCreated = std::function<void(const std::optional<std::string>& orderId)>;

  // Pay types of an order.
  static constexpr int kPayTypeWeixin = 2;
  static constexpr int kPayTypeAlipay = 3;

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The amount: shown once, when the view is built; sent on the takeaway road.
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
  // Runs, in the order they were added, each time the server has answered an order request with "y"
  // or the order list showed the order a lost reply made (the order exists then), also when the member
  // has left the screen: the takeaway empties its cart rows.
  void onOrderCreated(OrderCreated orderCreated) { orderCreated_.push_back(std::move(orderCreated)); }
  // The confirmation's record of its order, shared by its payment screens (each screen has one of its
  // own until it is given one).
  void setMadeOrder(std::shared_ptr<MadeOrder> made) { made_ = std::move(made); }
  // What the order made here holds, as the order detail and list will tell it (its total is the amount
  // shown): how a lost reply's order is known.
  void setOrderGoods(OrderGoods goods) { goods_ = std::move(goods); }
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
  // An order request is under way, or the screen waits for another screen's or looks for a lost
  // one: method taps are ignored until it is answered.
  bool isLoading() const { return loading_; }
  // A created order is on its way to its payment service (from the reply until WeChat has the request
  // or Alipay has answered; after an Alipay answer the screen is leaving): method taps are ignored.
  bool isHandingOff() const { return handingOff_; }
  // The order the first successful reply named (on the order_id road, that order): a later request pays
  // it ("order/order_pay") with the method tapped, so switching methods never creates a second order.
  // Once WeChat has had its parameters they are spent: a later tap asks the server again, which refuses
  // an order already paid, so no payment app opens for it.
  const std::optional<std::string>& createdOrderId() const { return createdOrderId_; }

  // The two method buttons' actions.
  void selectType1Method();
  void selectType2Method();
  // Creates the order for the set input with the chosen method (or pays the order made).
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

 private:
  void selectType(int payType);
  void alipayResult(const nlohmann::json& resultDic);
  // An input that makes a new order (every one but order_id).
  bool makesOrder() const;
  // Sends the order request for the input set, or the payment of the order made.
  void sendRequest(bool makes);
  // Waits for the order request another payment screen of the confirmation has out, then goes on.
  void waitForOrder();
  // After an order request that got no answer: the order list says whether it made the order. After a
  // tap, the tap goes on (it pays the order found, or makes it when the list shows none); when the
  // screen comes back into view, what is found is only taken note of.
  void findLostOrder(bool tapped);
  // An order the server has (made, or found in the order list): those told of it are told.
  void orderExists(const std::optional<std::string>& orderId);

  base::Amount money_ = 0;
  int pay_type_ = kPayTypeWeixin;
  std::shared_ptr<model::OrderSubmit> itemNomal_;
  std::shared_ptr<model::OrderYuyuePost> itemYuyue_;
  std::shared_ptr<model::OrderYuyueMoviePost> itemMovieYuyue_;
  std::shared_ptr<model::OrderMiaosPost> itemMiao_;
  std::optional<std::string> addressId_, noteStr_, order_id_, bespeakid_;
  std::shared_ptr<model::OrderWeixinPayResp> payWeixinResp_;
  std::shared_ptr<model::OrderAlipayResp> payAlipayResp_;
  std::vector<OrderCreated> orderCreated_;
  std::optional<std::string> createdOrderId_;
  std::shared_ptr<MadeOrder> made_ = std::make_shared<MadeOrder>();
  OrderGoods goods_;
  std::optional<base::Amount> shownAmount_;  // the amount as shown, once the view is built
  bool loading_ = false;
  bool handingOff_ = false;
  bool appeared_ = false;      // in view before
  bool lookingUp_ = false;     // a look-up for the order a lost reply made is out
  bool lookUpTapped_ = false;  // and a tap waits for it

  std::shared_ptr<ui::Label> moneyLable_;
  std::shared_ptr<ui::Button> weixinBtn_, alipayBtn_;
};

// The payment screen for a confirmation's submit. Until `made` names an order, `fill` sets the screen's
// order input and goods, the screen shows `money` and keeps its order in `made`, with the
// confirmation's other payment screens. Once it names one, the screen pays that order by its id, for its
// own amount (unless `made` knows it paid).
std::shared_ptr<OrderPayTypeVC> payScreenFor(const std::shared_ptr<MadeOrder>& made, base::Amount money,
                                             const std::function<void(OrderPayTypeVC&)>& fill);

}  // namespace shop
