#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/models.h"
#include "shop/order_pay_type_vc.h"
#include "ui/view_controller.h"

// The screens of other folders that the order screens open.
namespace food::links {

// The payment screen of a takeaway: the note, the amount and the delivery address; `orderCreated` runs
// once the server has created the order (or the order list showed it). Once `made` names the order,
// the screen pays that order.
ui::ViewControllerPtr takeawayPayScreen(const std::shared_ptr<shop::MadeOrder>& made, const std::string& note,
                                        base::Amount money, const std::optional<std::string>& addressId,
                                        shop::OrderPayTypeVC::OrderCreated orderCreated);
// The payment screen of a table reservation made with `note` for `people` (its order carries that note
// and that count); once `made` names its order, the screen pays that order.
ui::ViewControllerPtr reservationPayScreen(const std::shared_ptr<shop::MadeOrder>& made,
                                           std::shared_ptr<model::OrderYuyuePost> item, base::Amount money,
                                           const std::optional<std::string>& bespeakid, const std::string& note,
                                           std::optional<int> people);
// The member's delivery addresses.
ui::ViewControllerPtr addressList();

}  // namespace food::links
