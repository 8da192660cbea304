#include "food/food_links.h"

#include "kit/screens.h"

namespace food::links {

ui::ViewControllerPtr takeawayPayScreen(const std::string&, float, const std::optional<std::string>&,
                                        std::function<void()>) {
  return ui::make<kit::StandInVC>("支付");
}

ui::ViewControllerPtr reservationPayScreen(std::shared_ptr<model::OrderYuyuePost>, float,
                                           const std::optional<std::string>&) {
  return ui::make<kit::StandInVC>("支付");
}

ui::ViewControllerPtr addressList() { return ui::make<kit::StandInVC>("收货地址"); }

}  // namespace food::links
