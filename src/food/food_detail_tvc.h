#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/api_client.h"
#include "food/phone_line_view.h"
#include "kit/base_screens.h"
#include "model/models.h"
#include "model/stored.h"
#include "ui/button.h"

namespace food {

// The menu of one food shop: its picture, name, telephone and address over its dishes, grouped by
// category in sections that open and close on a tap (all closed at first). The member ticks dishes,
// sets a count for each and adds the ticked ones to the device's food cart (FoodGoods rows of the
// signed-in member and this shop); a second button opens the food cart.
class FoodDetailTVC : public kit::QUTVC {
 public:
  FoodDetailTVC();

  void loadView() override;
  void viewDidLoad() override;

  // The shop shown; replaced by the shop of the menu reply.
  const std::shared_ptr<model::Shop>& baseItem() const { return baseItem_; }
  void setBaseItem(std::shared_ptr<model::Shop> baseItem) { baseItem_ = baseItem ? std::move(baseItem) : baseItem_; }
  // The goods_id of every ticked dish.
  const std::vector<std::string>& selectArr() const { return selectArr_; }
  // The closed sections, each as its index in decimal.
  const std::vector<std::string>& selectedArr() const { return selectedArr_; }

  void loadShopInfoUI();
  // "加入购物车".
  void addToCartMethod(ui::Button* sender);
  void submitMethod(ui::Button* sender);
  // "购物车".
  void gotoCartMethod(ui::Button* sender);
  // A section header (tag 10000 + section) opens or closes its section.
  void btnOpenList(ui::Button* sender);

  int numberOfSectionsInTableView(ui::TableView& tableView) override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  const std::shared_ptr<ui::ImageView>& bgImgview() const { return bgImgview_; }
  const std::shared_ptr<ui::Label>& nameLable() const { return nameLable_; }
  const std::shared_ptr<ui::Label>& addressLable() const { return addressLable_; }
  const std::shared_ptr<PhoneLineView>& telLable() const { return telLable_; }
  const std::shared_ptr<ui::View>& bottomBar() const { return bottomBar_; }

  static constexpr int kHeaderButtonTag = 10000;
  static constexpr int kHeaderArrowTag = 20000;
  static constexpr const char* kNothingTickedText = "请选选择菜品";
  // The most portions of one dish a member can choose: a count from the server above it (or below 0)
  // is taken as none.
  static constexpr int kMaxPortions = model::FoodGoods::kMaxPortions;
  static constexpr const char* kAddedText = "添加成功！";

 private:
  std::shared_ptr<model::FoodCate> categoryAt(int section) const;
  std::shared_ptr<model::FoodGoods> dishAt(ui::IndexPath indexPath) const;
  bool isTicked(const model::FoodGoods& dish) const;
  bool isCollapsed(int section) const;
  void fillCell(class FoodDetailTableViewCell& cell, const std::shared_ptr<model::FoodGoods>& dish);
  void menuArrived(const std::shared_ptr<model::FoodShop>& shop, const api::APIObjectPtr& reply);
  // Asks the food server for the shop and its menu.
  void requestMenu();

  std::shared_ptr<model::Shop> baseItem_;
  std::vector<std::string> selectArr_;
  std::vector<std::string> selectedArr_;
  std::shared_ptr<ui::ImageView> bgImgview_;
  std::shared_ptr<ui::Label> nameLable_, addressLable_;
  std::shared_ptr<PhoneLineView> telLable_;
  std::shared_ptr<ui::View> bottomBar_;
  bool menuFailed_ = false;  // the last load got no answer: the message row asks again
};

}  // namespace food
