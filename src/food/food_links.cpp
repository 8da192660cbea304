#include "food/food_links.h"

#include "kit/screens.h"
#include "shop/order_pay_type_vc.h"

namespace food::links {

ui::ViewControllerPtr takeawayPayScreen(const std::string& note, float money, const std::optional<std::string>& addressId,
                                        std::function<void()> orderCreated) {
  auto pay = ui::make<shop::OrderPayTypeVC>();
  pay->setNoteStr(note);
  pay->setMoney(money);
  pay->setAddressId(addressId);
  pay->setOrderCreated(std::move(orderCreated));
  return pay;
}

ui::ViewControllerPtr reservationPayScreen(std::shared_ptr<model::OrderYuyuePost> item, float money,
                                           const std::optional<std::string>& bespeakid) {
  auto pay = ui::make<shop::OrderPayTypeVC>();
  pay->setItemYuyue(std::move(item));
  pay->setMoney(money);
  pay->setBespeakid(bespeakid);
  return pay;
}

ui::ViewControllerPtr addressList() { return kit::ScreenRegistry::shared().addressList(); }

}  // namespace food::links
