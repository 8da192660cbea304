#pragma once

#include <optional>
#include <string>

#include "kit/item_btn_view.h"
#include "kit/refresh_screens.h"
#include "kit/segmented_bar.h"

namespace merchant {

// The paged offers of one reservation service ("962" to "966"), two tiles a row, sorted by the segments
// "全部", "新品" and "价格" (each choice of "价格" after another segment reverses the price order). A
// tile opens the offer's detail.
class FuwuTVC : public kit::QURefreshPageCustomTVC, public kit::QUItemBtnViewDelegate {
 public:
  const std::optional<std::string>& bespeakidType() const { return bespeakidType_; }
  void setBespeakidType(std::optional<std::string> type) { bespeakidType_ = std::move(type); }
  const std::optional<std::string>& sortStr() const { return sortStr_; }
  bool sortPriceBool() const { return sortPriceBool_; }

  void loadView() override;
  void segmentedControlChangedValue(kit::SegmentedBar* segmentedControl);
  void reloadTableViewDataSource() override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void selectItemBtnView(kit::QUItemBtnView& view) override;

  const std::shared_ptr<kit::SegmentedBar>& segmentedControl() const { return segmentedControl_; }

  static constexpr const char* kCellIdentifier = "ClassGoodsTableViewCell2";

 private:
  std::optional<std::string> bespeakidType_;
  std::optional<std::string> sortStr_;
  bool sortPriceBool_ = false;
  std::shared_ptr<kit::SegmentedBar> segmentedControl_;
};

}  // namespace merchant
