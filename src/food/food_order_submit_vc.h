#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "model/models.h"
#include "model/stored.h"
#include "shop/default_address.h"
#include "shop/order_pay_type_vc.h"
#include "ui/button.h"
#include "ui/gesture.h"
#include "ui/label.h"
#include "ui/text_view.h"

namespace food {

// The takeaway confirmation, "确认订单": the member's default delivery address (a tap on the panel
// opens the address book), the amount of the dishes and a note. "确认下单并支付" composes the order
// note and opens the payment screen of the form's payment session, which creates the order; the dishes
// leave the food cart once the server has it (made, or found after a lost reply), even when the member
// has left the form.
class FoodOrderSubmitVC : public kit::QUScrollVC, public ui::GestureRecognizerDelegate {
 public:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setShopName(std::optional<std::string> shopName) { shopName_ = std::move(shopName); }
  void setFoodArr(model::Models<model::FoodGoods> foodArr) { foodArr_ = std::move(foodArr); }
  const model::Models<model::FoodGoods>& foodArr() const { return foodArr_; }
  const std::shared_ptr<model::Address>& currentAddress() const { return address_.address(); }

  void reloadUI();
  void addressSingleTap(ui::TapGestureRecognizer* sender);
  void payMethod(ui::Button* sender);

  // The panel's tap opens the address book, except on the note, which takes the touch to edit.
  bool gestureRecognizer(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  using ui::GestureRecognizerDelegate::gestureRecognizer;

  const std::shared_ptr<ui::Label>& peopleNameLable() const { return peopleNameLable_; }
  const std::shared_ptr<ui::Label>& peopleTelLable() const { return peopleTelLable_; }
  const std::shared_ptr<ui::Label>& peopleAddressLable() const { return peopleAddressLable_; }
  const std::shared_ptr<ui::Label>& goodsPriceLable() const { return goodsPriceLable_; }
  const std::shared_ptr<ui::Label>& totalLable() const { return totalLable_; }
  const std::shared_ptr<ui::TextView>& noteTextView() const { return noteTextView_; }

  static constexpr const char* kNoAddressText = "您未选择购买商品的收货地址";

 private:
  // Asks for the default address; its reply redraws.
  void loadAddress();

  std::optional<std::string> shopName_;
  model::Models<model::FoodGoods> foodArr_;
  shop::DefaultAddress address_;
  std::shared_ptr<shop::OrderPaySession> session_ = std::make_shared<shop::OrderPaySession>();
  std::shared_ptr<ui::Label> peopleNameLable_, peopleTelLable_, peopleAddressLable_;
  std::shared_ptr<ui::Label> goodsPriceLable_, totalLable_;
  std::shared_ptr<ui::TextView> noteTextView_;
};

}  // namespace food
