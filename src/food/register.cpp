/*
 * Registers three screen factories: a plain-style food list, a shop's menu given its shop, and the
 * dining-way screen.
 */
#include "food/register.h"

#include "food/food_detail_tvc.h"
#include "food/food_select_type_vc.h"
#include "food/food_tvc.h"

namespace food {

void registerFoodScreens(kit::ScreenRegistry& registry) {
  registry.setFoodList([] { return kit::QUTVC::initWithStyle<FoodTVC>(ui::TableViewStyle::Plain); });
  registry.setFoodMenu([](std::shared_ptr<model::Shop> shop) {
    auto menu = kit::QUTVC::initWithStyle<FoodDetailTVC>(ui::TableViewStyle::Plain);
    menu->setBaseItem(std::move(shop));
    return ui::ViewControllerPtr(menu);
  });
  // The dining-way screen receives the cart's dishes, the shop id and the shop name before it is
  // returned.
  registry.setDiningWay([](model::Models<model::FoodGoods> foodArr, const kit::Text& shopId, const kit::Text& shopName) {
    auto way = ui::make<FoodSelectTypeVC>();
    way->setFoodArr(std::move(foodArr));
    way->setShopId(shopId);
    way->setShopName(shopName);
    return ui::ViewControllerPtr(way);
  });
}

}  // namespace food
