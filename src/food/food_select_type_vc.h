#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "model/fields.h"
#include "model/stored.h"
#include "ui/button.h"
#include "ui/label.h"

namespace food {

// How to eat the dishes settled from the food cart: a takeaway ("外卖送餐", after the food server says
// their shops take orders now) or a table reservation ("预约订餐"). Shows their total and hands the
// same dishes on; it changes no cart row itself. Whenever it comes to the front it shows the dishes as
// the cart holds them: those an order or a registration took out are not offered again, and with none
// left it says the cart is empty and offers no way on.
class FoodSelectTypeVC : public kit::QUVC {
 public:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Set by the food cart before the push, in this order.
  void setFoodArr(model::Models<model::FoodGoods> foodArr) { foodArr_ = std::move(foodArr); }
  void setShopId(std::optional<std::string> shopId) { shopId_ = std::move(shopId); }
  void setShopName(std::optional<std::string> shopName) { shopName_ = std::move(shopName); }
  const model::Models<model::FoodGoods>& foodArr() const { return foodArr_; }

  // "外卖送餐".
  void selectType1Method(ui::Button* sender);
  // "预约订餐".
  void selectType2Method(ui::Button* sender);

  const std::shared_ptr<ui::Label>& totalLable() const { return totalLable_; }
  const std::shared_ptr<ui::Button>& takeawayButton() const { return takeaway_; }
  const std::shared_ptr<ui::Button>& reserveButton() const { return reserve_; }

  static constexpr const char* kNothingChosenText = "请选选择美食";

 private:
  model::Models<model::FoodGoods> foodArr_;
  std::optional<std::string> shopId_, shopName_;
  std::shared_ptr<ui::Label> totalLable_, emptyLable_;
  std::shared_ptr<ui::Button> takeaway_, reserve_;
};

}  // namespace food
