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
// same dishes on; it changes no cart row itself.
class FoodSelectTypeVC : public kit::QUVC {
 public:
  void loadView() override;
  void viewDidLoad() override;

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

  static constexpr const char* kNothingChosenText = "请选选择美食";

 private:
  model::Models<model::FoodGoods> foodArr_;
  std::optional<std::string> shopId_, shopName_;
  std::shared_ptr<ui::Label> totalLable_;
};

}  // namespace food
