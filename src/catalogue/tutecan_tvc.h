/*
 * Declares the local specialties screen. It is a paging list and also the delegate its goods tiles
 * report taps to. It keeps its segment bar and SortKeys, and kCellIdentifier names its two-tile
 * reuse cell.
 */
#pragma once

#include <memory>

#include "catalogue/sort_keys.h"
#include "kit/item_btn_view.h"
#include "kit/refresh_screens.h"
#include "kit/segmented_bar.h"

namespace catalogue {

// The local specialties ("826"): two goods tiles a row with picture and name, four sort segments and
// paging. A tile opens goods detail under "826".
class TutecanTVC : public kit::QURefreshPageCustomTVC, public kit::QUItemBtnViewDelegate {
 public:
  // The bottom bar is hidden whenever this screen is pushed.
  TutecanTVC() { setHidesBottomBarWhenPushed(true); }
  void loadView() override;

  const std::optional<std::string>& sortStr() const { return sort_.sortStr; }
  const std::shared_ptr<kit::SegmentedBar>& segmentedControl() const { return segment_; }

  void reloadTableViewDataSource() override;
  void segmentedControlChangedValue(kit::SegmentedBar* control);
  void selectItemBtnView(kit::QUItemBtnView& view) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  static constexpr const char* kCellIdentifier = "ClassGoodsTableViewCell2";

 private:
  // Set in loadView by addSortSegments.
  std::shared_ptr<kit::SegmentedBar> segment_;
  // Starts with no key, so loads before the first segment choice send no sort.
  SortKeys sort_;
};

}  // namespace catalogue
