#pragma once

#include <memory>
#include <optional>
#include <string>

#include "model/models.h"
#include "shop/order_pay_type_vc.h"
#include "ui/view_controller.h"

namespace merchant {

// What a booking hands to the payment screen: the amount and exactly one order item, with what its
// order holds; a reservation also names its category type id. Once `made` names the order, the screen
// pays that order instead.
struct PaymentOrder {
  std::shared_ptr<shop::MadeOrder> made;
  base::Amount money;
  std::shared_ptr<model::OrderYuyuePost> itemYuyue;
  std::shared_ptr<model::OrderYuyueMoviePost> itemMovieYuyue;
  std::optional<std::string> bespeakid;
  shop::OrderGoods goods;
};

// The payment screen, filled with the order, ready to be pushed.
ui::ViewControllerPtr makePaymentScreen(const PaymentOrder& order);

}  // namespace merchant
