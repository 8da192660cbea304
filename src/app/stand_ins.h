#pragma once

// The screens of folders that have not landed yet. Each stands where its screen will: it carries the
// title the screen gives itself and takes the setters its callers use, so every road through the
// application can be walked (and tested) before the screen exists.

#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "kit/screens.h"
#include "model/models.h"
#include "ui/label.h"

namespace app {

using Text = std::optional<std::string>;

// A titled screen on the base grey, saying that it is coming.
using StandInScreen = kit::StandInVC;

// SellerTVC: the merchants of one reservation category, titled with its name.
class SellerListStandIn : public StandInScreen {
 public:
  explicit SellerListStandIn(Text bespeakidType);
  Text bespeakidType;
};

// SellerDetailVC: the merchant and its category.
class SellerDetailStandIn : public StandInScreen {
 public:
  SellerDetailStandIn() : StandInScreen("商家详情") {}
  std::shared_ptr<model::Seller> seller = std::make_shared<model::Seller>();
  Text bespeakid;
};

// FoodDetailTVC: a food shop's menu.
class FoodMenuStandIn : public StandInScreen {
 public:
  explicit FoodMenuStandIn(std::shared_ptr<model::Shop> baseItem);
  std::shared_ptr<model::Shop> baseItem;
};

// AdStartView: there is no advertisement yet, so it hides itself at once.
class AdStartViewStandIn : public ui::View {
 public:
  using ui::View::View;
  void loadAdImage();
};

}  // namespace app
