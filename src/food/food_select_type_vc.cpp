/*
 * Lets the member choose how to eat the dishes handed over from the food cart, and shows their
 * total. loadView builds one white panel with three parts: the total, two choice buttons, and a
 * hidden empty-cart label in the buttons' slot. Each time the screen appears, heldDishes rebuilds
 * the dish list from the store, and the total and buttons follow it. Takeaway first asks the
 * server whether the dishes' shops are open before pushing the order form. Reservation pushes its
 * screen at once with the same dishes and the shop.
 */
#include "food/food_select_type_vc.h"

#include <algorithm>

#include "api/api_client.h"
#include "base/money.h"
#include "food/food_order_note.h"
#include "food/food_order_submit_vc.h"
#include "food/food_type_yuyue_vc.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/store.h"
#include "shop/my_cart_tvc.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace food {
namespace {

// Height of the total row and of the "请选择用餐方式:" row.
constexpr double kLineHeight = 50;

// Builds one of the two choice buttons: black 14 pt title, image, and this screen as target.
// loadView then fixes each at 100 by 100.
std::shared_ptr<ui::Button> wayButton(ui::View& panel, FoodSelectTypeVC* target, void (FoodSelectTypeVC::*action)(ui::Button*),
                                      const std::string& title, const std::string& image) {
  auto button = UIView_AutoSize::newUIButtonWithTarget(panel, target, action, std::optional<std::string>(title),
                                                       ui::Color::black(), ui::Font::systemFont(14));
  button->setImage(ui::Image::named(image), ui::ControlStateNormal);
  stackImageAboveTitle(*button, {100, 100}, 6, 74);
  return button;
}

// The dishes as the food cart holds them now, in the order given: a row an order or a registration
// deleted is gone, and a count changed elsewhere is the cart's. Every dish handed here is a cart row.
model::Models<model::FoodGoods> heldDishes(const model::Models<model::FoodGoods>& dishes) {
  // Holds the stored row of each dish, not the passed-in copy, so counts changed elsewhere show
  // here.
  model::Models<model::FoodGoods> held;
  // Queried at most once, and only when some dish has a row id. An input with no such dish never
  // touches the store and returns empty.
  std::optional<model::Models<model::FoodGoods>> rows;
  for (const auto& dish : dishes) {
    // A null dish, or one with no positive row id, was never a cart row and is dropped.
    if (!dish || dish->rowid <= 0) continue;
    // The member of the first qualifying dish selects the rows that every later dish is matched
    // against.
    if (!rows) rows = model::Store::shared().query<model::FoodGoods>({{"memberId", dish->memberId.value_or("")}});
    auto row = std::find_if(rows->begin(), rows->end(), [&](const auto& stored) { return stored->rowid == dish->rowid; });
    // A dish whose row is no longer stored is dropped. Two dishes sharing a row id would both
    // yield that row.
    if (row != rows->end()) held.push_back(*row);
  }
  return held;
}

}  // namespace

void FoodSelectTypeVC::loadView() {
  kit::QUVC::loadView();
  ui::View& root = *view();
  auto panel = UIView_AutoSize::newUIViewWithBgColor(root, ui::Color::whiteColor());
  // No bottom edge here; the panel's height comes from the constraint set at the end of loadView.
  panel->makeConstraints({panel->topAnchor() == root.topAnchor() + 10, panel->leftAnchor() == root.leftAnchor(),
                          panel->rightAnchor() == root.rightAnchor()});

  auto totalTitle = UIView_AutoSize::newUILableWithText(*panel, std::string("商品合计总额:"), ui::Color::gray(),
                                                        ui::Font::systemFont(14));
  totalTitle->makeConstraints({totalTitle->topAnchor() == panel->topAnchor(),
                               totalTitle->leftAnchor() == panel->leftAnchor() + 10,
                               totalTitle->widthAnchor() == 120, totalTitle->heightAnchor() == kLineHeight});
  totalLable_ = UIView_AutoSize::newUILableWithText(*panel, base::yuanText(foodTotal(foodArr_)), kit::kThemeColor,
                                                    ui::Font::systemFont(14), ui::TextAlignment::Right);
  totalLable_->makeConstraints({totalLable_->topAnchor() == totalTitle->topAnchor(),
                                totalLable_->leftAnchor() == totalTitle->rightAnchor() + 10,
                                totalLable_->rightAnchor() == panel->rightAnchor() - 10,
                                totalLable_->heightAnchor() == kLineHeight});
  auto line = UIView_AutoSize::newDefaultLineView(*panel);
  line->makeConstraints({line->topAnchor() == totalTitle->bottomAnchor(), line->leftAnchor() == panel->leftAnchor(),
                         line->rightAnchor() == panel->rightAnchor(), line->heightAnchor() == 1});
  auto wayTitle = UIView_AutoSize::newUILableWithText(*panel, std::string("请选择用餐方式:"), ui::Color::gray(),
                                                      ui::Font::systemFont(14));
  wayTitle->makeConstraints({wayTitle->topAnchor() == line->bottomAnchor(),
                             wayTitle->leftAnchor() == panel->leftAnchor() + 10, wayTitle->widthAnchor() == 120,
                             wayTitle->heightAnchor() == kLineHeight});

  takeaway_ = wayButton(*panel, this, &FoodSelectTypeVC::selectType1Method, "外卖送餐", "waimai.png");
  // The takeaway button's right edge is 60 pt left of centre, and the reserve button's left edge
  // is at centre, so a 60 pt gap splits them around the middle.
  takeaway_->makeConstraints({takeaway_->topAnchor() == wayTitle->bottomAnchor() + 10,
                              takeaway_->rightAnchor() == panel->centerXAnchor() - 60,
                              takeaway_->widthAnchor() == 100, takeaway_->heightAnchor() == 100});
  reserve_ = wayButton(*panel, this, &FoodSelectTypeVC::selectType2Method, "预约订餐", "yuyue.png");
  reserve_->makeConstraints({reserve_->topAnchor() == takeaway_->topAnchor(),
                             reserve_->leftAnchor() == panel->centerXAnchor(), reserve_->widthAnchor() == 100,
                             reserve_->heightAnchor() == 100});
  // In the buttons' place once the dishes are gone from the cart.
  emptyLable_ = UIView_AutoSize::newUILableWithText(*panel, std::string(shop::MyCartTVC::kEmptyCartText),
                                                    ui::Color::gray(), ui::Font::systemFont(14),
                                                    ui::TextAlignment::Center);
  // Sits in the same 100 pt slot as the buttons, so the panel keeps its height whether the buttons
  // or this label show.
  emptyLable_->makeConstraints({emptyLable_->topAnchor() == takeaway_->topAnchor(),
                                emptyLable_->leftAnchor() == panel->leftAnchor(),
                                emptyLable_->rightAnchor() == panel->rightAnchor(),
                                emptyLable_->heightAnchor() == 100});
  emptyLable_->setHidden(true);
  // The panel is 50 + 1 + 50 + 10 + 100 + 10 = 221 pt tall: total row, line, title row, gap,
  // buttons, bottom margin.
  panel->makeConstraints({panel->bottomAnchor() == takeaway_->bottomAnchor() + 10});
}

void FoodSelectTypeVC::viewDidLoad() {
  kit::QUVC::viewDidLoad();
  setTitle("用餐方式");
}

void FoodSelectTypeVC::viewWillAppear(bool animated) {
  kit::QUVC::viewWillAppear(animated);
  // Runs on every appearance, so dishes removed while a pushed screen was on top are gone when the
  // member comes back. Three dishes with one ordered leave two, and the total is recomputed from
  // those two.
  foodArr_ = heldDishes(foodArr_);
  totalLable_->setText(base::yuanText(foodTotal(foodArr_)));
  // With no dishes left, both buttons hide and the empty-cart label shows. The tap handlers still
  // check for emptiness on their own.
  const bool empty = foodArr_.empty();
  takeaway_->setHidden(empty);
  reserve_->setHidden(empty);
  emptyLable_->setHidden(!empty);
}

void FoodSelectTypeVC::selectType1Method(ui::Button*) {
  if (foodArr_.empty()) {
    ui::ProgressHUD::showErrorWithStatus(kNothingChosenText);
    return;
  }
  std::vector<std::string> ids;
  // A dish with no goods id sends an empty string, so the list keeps one id per dish.
  for (const auto& dish : foodArr_) ids.push_back(dish->goods_id.value_or(""));
  ui::ProgressHUD::showWithStatus("处理中...");
  // The reply holds a shared reference to the screen, so it survives being popped until the reply
  // comes. The dishes pushed are those held when the reply arrives.
  api::APIClient::sharedClient().shopOpenWithTag(ui::shared(this), ids, [self = ui::shared(this)](api::APIObjectPtr reply) {
    if (!reply || !reply->isSuccess()) {
      // A missing reply shows the error HUD with no text. A refusal shows the server's info text.
      ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
      return;
    }
    auto next = ui::make<FoodOrderSubmitVC>();
    next->setShopName(self->shopName_);
    next->setFoodArr(self->foodArr_);
    if (ui::NavigationController* nav = self->navigationController()) nav->pushViewController(next, true);
  });
}

void FoodSelectTypeVC::selectType2Method(ui::Button*) {
  if (foodArr_.empty()) {
    ui::ProgressHUD::showErrorWithStatus(kNothingChosenText);
    return;
  }
  // No server check here, unlike takeaway. This screen also hands on the shop id, which the
  // takeaway path does not pass.
  auto next = ui::make<FoodTypeYuyueVC>();
  next->setFoodArr(foodArr_);
  next->setShopId(shopId_);
  next->setShopName(shopName_);
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(next, true);
}

}  // namespace food
