#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "model/models.h"
#include "shop/default_address.h"
#include "shop/order_pay_type_vc.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/text_view.h"

namespace shop {

// Order confirmation: the default address, the goods, the pay and delivery choice, the amount and a
// note, and "提交订单", which confirms the lines in its payment session and turns them into a points
// order at once, or a flash-sale order ("824", "673") or a cart order on the payment screen. The session
// decides what a submit does once an order is on its way, made, or may exist. Made with ui::make; the
// caller sets the lines and its type id, then pushes it.
class OrderSubmitVC : public kit::QUScrollVC, public SessionScreen {
 public:
  OrderSubmitVC();

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const model::Models<model::Cart>& cartArr() const { return cartArr_; }
  void setCartArr(model::Models<model::Cart> cartArr) { cartArr_ = std::move(cartArr); }
  const std::optional<std::string>& bespeakidType() const { return bespeakidType_; }
  void setBespeakidType(std::optional<std::string> type) { bespeakidType_ = std::move(type); }
  const std::shared_ptr<model::OrderSubmit>& item() const { return item_; }
  const std::shared_ptr<model::Address>& currentAddress() const { return address_.address(); }
  // The confirmation's payment session, which its payment screens share.
  const std::shared_ptr<OrderPaySession>& session() const override { return session_; }

  // Sets every text from the current state.
  void reloadUI();
  // Section taps and the submit button.
  void addressSingleTap();
  void goodsSingleTap();
  void paySingleTap();
  void submitMethod();
  // This screen and the one beneath it leave the stack.
  void popToDetailVC();

  static constexpr const char* kNoAmountText = "商品金额有误，无法下单";

  // The sums over the lines, in cents; none when a line's price (or points), a count or the sum is no
  // amount (base/money.h).
  static base::Amount moneySum(const model::Models<model::Cart>& carts);
  static base::Amount integralSum(const model::Models<model::Cart>& carts);
  // The note the order carries: each line's name, count, colour and size, then what the member typed.
  static std::string noteOf(const model::Models<model::Cart>& carts, const std::string& typed);

  const std::shared_ptr<ui::Label>& peopleNameLable() const { return peopleNameLable_; }
  const std::shared_ptr<ui::Label>& peopleTelLable() const { return peopleTelLable_; }
  const std::shared_ptr<ui::Label>& peopleAddressLable() const { return peopleAddressLable_; }
  const std::shared_ptr<ui::Label>& goodsNumLable() const { return goodsNumLable_; }
  const std::shared_ptr<ui::Label>& payTypeLable() const { return payTypeLable_; }
  const std::shared_ptr<ui::Label>& goodsPriceLable() const { return goodsPriceLable_; }
  const std::shared_ptr<ui::Label>& totalLable() const { return totalLable_; }
  const std::shared_ptr<ui::TextView>& noteTextView() const { return noteTextView_; }

  // SessionScreen: the points order of what the session confirms.
  kit::QUVC& screen() override { return *this; }
  const Confirmation& shown() const override { return session_->confirmation(); }
  int method() const override { return kPayTypePoints; }
  // The points order exists: the confirmation and the cart beneath it leave, when it is in front.
  void made(const std::optional<std::string>& text) override;
  const char* busyText() const override { return "提交中..."; }
  // The points order as the form stands now: its note as typed, the delivery chosen, the address shown.
  std::optional<Confirmation> asItStands() const override;

 private:
  // Asks for the default address; its reply redraws.
  void loadAddress();
  // The delivery address the confirmation shows (none before one is read).
  model::Address addressShown() const;
  // The points order's item as the form stands: the session keeps its own, so a later change is not
  // that order's.
  std::shared_ptr<model::OrderSubmit> pointsItem() const;
  static std::string cartIdsOf(const model::Models<model::Cart>& carts);

  model::Models<model::Cart> cartArr_;
  std::optional<std::string> bespeakidType_;
  std::shared_ptr<model::OrderSubmit> item_;
  DefaultAddress address_;
  std::shared_ptr<OrderPaySession> session_ = std::make_shared<OrderPaySession>();

  std::shared_ptr<ui::Label> peopleNameLable_, peopleTelLable_, peopleAddressLable_;
  std::shared_ptr<ui::ImageView> goodsImgView_;
  std::shared_ptr<ui::Label> goodsNumLable_, payTypeLable_, goodsPriceLable_, totalLable_;
  std::shared_ptr<ui::TextView> noteTextView_;
};

}  // namespace shop
