/*
 * Replaces the screen registry's goods detail, seller detail, seller list and food menu factories
 * with ones that log each opening and return a plain titled screen. Tests can then assert what a
 * tap would have opened, with which id and type.
 */
#pragma once

// Test support (include from tests alone): the registry's cross-folder screens replaced by titled
// stand-ins that remember what they were opened with.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/screens.h"
#include "model/models.h"

namespace catalogue::opened_testing {

struct Opened {
  std::string screen;                       // "goods", "seller", "sellerList", "food", "foodList", ...
  std::optional<std::string> id, type;      // the item's id and the category type given
  std::shared_ptr<model::GoodsThumb> goods;
  std::shared_ptr<model::Seller> seller;
  std::shared_ptr<model::Shop> shop;
};

class OpenedScreens {
 public:
  // Each factory copies the shared log pointer, so the vector stays alive as long as either the
  // registry's closures or this object do. Each entry leaves null the model pointers its screen
  // does not take.
  explicit OpenedScreens(kit::ScreenRegistry& registry = kit::ScreenRegistry::shared()) {
    auto log = log_;
    registry.setGoodsDetail([log](std::shared_ptr<model::GoodsThumb> goods, const kit::Text& type) {
      log->push_back({"goods", goods ? goods->_id : std::nullopt, type, goods, nullptr, nullptr});
      return ui::ViewControllerPtr(ui::make<kit::StandInVC>("商品详情"));
    });
    registry.setSellerDetail([log](std::shared_ptr<model::Seller> seller, const kit::Text& type) {
      // The id comes from the model's own field (iD for sellers, shop_id for shops) and stays
      // empty for a null model.
      log->push_back({"seller", seller ? seller->iD : std::nullopt, type, nullptr, seller, nullptr});
      return ui::ViewControllerPtr(ui::make<kit::StandInVC>("商家详情"));
    });
    registry.setSellerList([log](const kit::Text& type) {
      log->push_back({"sellerList", std::nullopt, type, nullptr, nullptr, nullptr});
      return ui::ViewControllerPtr(ui::make<kit::StandInVC>("商家列表"));
    });
    registry.setFoodMenu([log](std::shared_ptr<model::Shop> shop) {
      log->push_back({"food", shop ? shop->shop_id : std::nullopt, std::nullopt, nullptr, nullptr, shop});
      return ui::ViewControllerPtr(ui::make<kit::StandInVC>("菜单"));
    });
  }
  const std::vector<Opened>& all() const { return *log_; }
  // Requires at least one opening.
  const Opened& last() const { return log_->back(); }
  bool empty() const { return log_->empty(); }

 private:
  std::shared_ptr<std::vector<Opened>> log_ = std::make_shared<std::vector<Opened>>();
};

}  // namespace catalogue::opened_testing
