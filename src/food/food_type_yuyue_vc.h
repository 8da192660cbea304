#pragma once

#include <memory>
#include <variant>
#include <optional>
#include <string>

#include "api/api_object.h"
#include "kit/base_screens.h"
#include "kit/text_field.h"
#include "model/models.h"
#include "model/stored.h"
#include "shop/order_reservation.h"
#include "ui/button.h"
#include "ui/label.h"
#include "ui/text_field.h"
#include "ui/text_view.h"

namespace food {

// The table reservation for dishes of the food cart, "确认订单": contact, number of people, telephone,
// arrival time (not before the form was opened) and address, a note, and the amount. "确认下单并支付"
// sends the reservation with the order note; once the server accepts it with the reservation's id, the
// dishes leave the food cart and the payment screen settles the reservation. Pressed again with the form
// as it was, the button pays that reservation (and, once made, its order); a form changed since is
// reserved anew, so what is paid is what the form shows. Its session sends one reservation at a time,
// and none after one whose outcome is unknown (no answer, or a "y" without its id: it may exist).
class FoodTypeYuyueVC : public kit::QUScrollVC {
 public:
  void loadView() override;
  void viewDidLoad() override;

  // Set by the way-of-dining screen before the push: the dishes first.
  void setFoodArr(model::Models<model::FoodGoods> foodArr) { foodArr_ = std::move(foodArr); }
  void setShopId(std::optional<std::string> shopId) { shopId_ = std::move(shopId); }
  void setShopName(std::optional<std::string> shopName) { shopName_ = std::move(shopName); }
  const model::Models<model::FoodGoods>& foodArr() const { return foodArr_; }
  const std::optional<std::string>& shopId() const { return shopId_; }
  const std::optional<std::string>& shopName() const { return shopName_; }

  void payMethod(ui::Button* sender);
  // The reservation as the form stands, or the text of its first check that fails.
  shop::FormAsItStands formAsItStands() const;

  const std::shared_ptr<ui::TextField>& telField() const { return telField_; }
  const std::shared_ptr<ui::TextField>& numField() const { return numField_; }
  const std::shared_ptr<ui::TextField>& nameField() const { return nameField_; }
  const std::shared_ptr<ui::TextField>& addressField() const { return addressField_; }
  const std::shared_ptr<kit::QUTextField>& timeField() const { return timeField_; }
  const std::shared_ptr<ui::TextView>& noteTextView() const { return noteTextView_; }
  const std::shared_ptr<ui::Label>& goodsPriceLable() const { return goodsPriceLable_; }
  const std::shared_ptr<ui::Label>& totalLable() const { return totalLable_; }

 private:
  model::Models<model::FoodGoods> foodArr_;
  std::optional<std::string> shopId_, shopName_;
  // Registers the form's reservation (once for each form as it stands) and makes and pays its order.
  std::shared_ptr<shop::OrderPaySession> session_ = std::make_shared<shop::OrderPaySession>();
  std::shared_ptr<ui::TextField> telField_, numField_, nameField_, addressField_;
  std::shared_ptr<kit::QUTextField> timeField_;
  std::shared_ptr<ui::TextView> noteTextView_;
  std::shared_ptr<ui::Label> goodsPriceLable_, totalLable_;
};

}  // namespace food
