#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/refresh_screens.h"
#include "model/stored.h"
#include "ui/drop_down_menu.h"
#include "ui/segmented_control.h"

namespace food {

// The entry to food ordering. In its normal mode a segmented control in the navigation bar switches
// between the food shops of the food server (" 点餐 ", filtered by a four-column drop-down menu: all,
// category, hot sellers, sort order; a tap opens the shop's menu) and the group-buy merchants of type
// "972" (" 团购 "; a tap opens merchant detail). A search button opens the shop-name search. Given a
// search word before it is shown, it lists only the shops matching it, without segments, menu or
// search button.
class FoodTVC : public kit::QURefreshPageCustomTVC, public ui::DropDownMenuDataSource, public ui::DropDownMenuDelegate {
 public:
  FoodTVC();

  void loadView() override;
  void viewDidLoad() override;
  void reloadTableViewDataSource() override;

  // Set by the search screen before the screen is shown; empty or absent means the normal mode.
  void setIsWillSearchFoodStr(std::optional<std::string> word) { isWillSearchFoodStr_ = std::move(word); }
  const std::optional<std::string>& isWillSearchFoodStr() const { return isWillSearchFoodStr_; }
  bool isKeywordMode() const { return isWillSearchFoodStr_ && !isWillSearchFoodStr_->empty(); }

  // 0 shops, 1 group-buy merchants.
  int typeIndex() const { return typeIndex_; }
  const std::optional<std::string>& scate_id() const { return scate_id_; }
  const std::optional<std::string>& sort() const { return sort_; }
  // The entries of the menu's four columns.
  const std::vector<std::string>& classArr(int column) const;

  void pushToSearchInfoVC();
  void segmentAction(ui::SegmentedControl* sender);

  // The drop-down menu's data source and delegate.
  int numberOfColumnsInMenu(ui::DropDownMenu& menu) override;
  int menuNumberOfRowsInColumn(ui::DropDownMenu& menu, int column) override;
  std::string menuTitleForRowAtIndexPath(ui::DropDownMenu& menu, ui::MenuIndexPath indexPath) override;
  void menuDidSelectRowAtIndexPath(ui::DropDownMenu& menu, ui::MenuIndexPath indexPath) override;

  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  const std::shared_ptr<ui::SegmentedControl>& segment() const { return segment_; }
  const std::shared_ptr<ui::DropDownMenu>& menuView() const { return menuView_; }

  static constexpr const char* kGroupBuyType = "972";
  static constexpr double kMenuHeight = 40;

 private:
  void placeTable();
  void categoriesArrived(const model::Models<model::Scate>& list);
  // The category and sort headings show the filter in force.
  void showFilterInForce(ui::DropDownMenu& menu);

  int typeIndex_ = 0;
  std::vector<std::string> classArr_[4];
  // The categories of the last reply with rows: a pick finds its name here even while the store is
  // still being written in the background.
  model::Models<model::Scate> lastScates_;
  std::optional<std::string> scate_id_;
  std::optional<std::string> categoryTitle_;  // the name that set scate_id_
  std::optional<std::string> sort_;
  std::optional<std::string> isWillSearchFoodStr_;
  std::shared_ptr<ui::SegmentedControl> segment_;
  std::shared_ptr<ui::DropDownMenu> menuView_;
};

}  // namespace food
