#include "food/food_links.h"

#include "kit/screens.h"
#include "shop/order_pay_type_vc.h"

namespace food::links {

ui::ViewControllerPtr takeawayPayScreen(const std::shared_ptr<shop::MadeOrder>& made, const std::string& note,
                                        base::Amount money, const std::optional<std::string>& addressId,
                                        shop::OrderPayTypeVC::OrderCreated orderCreated) {
  return shop::payScreenFor(made, money, [&](shop::OrderPayTypeVC& pay) {
    pay.setNoteStr(note);
    pay.setAddressId(addressId);
    // A takeaway is one order of its dishes, whatever their number.
    pay.setOrderGoods({.note = note, .count = 1});
    pay.onOrderCreated(std::move(orderCreated));
  });
}

ui::ViewControllerPtr reservationPayScreen(const std::shared_ptr<shop::MadeOrder>& made,
                                           std::shared_ptr<model::OrderYuyuePost> item, base::Amount money,
                                           const std::optional<std::string>& bespeakid, const std::string& note,
                                           std::optional<int> people) {
  return shop::payScreenFor(made, money, [&](shop::OrderPayTypeVC& pay) {
    pay.setItemYuyue(std::move(item));
    pay.setBespeakid(bespeakid);
    pay.setOrderGoods({.note = note, .count = people});
  });
}

ui::ViewControllerPtr addressList() { return kit::ScreenRegistry::shared().addressList(); }

}  // namespace food::links
