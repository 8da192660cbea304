#pragma once

#include <memory>

#include "catalogue/sort_keys.h"
#include "kit/refresh_screens.h"
#include "kit/segmented_bar.h"
#include "model/models.h"

namespace catalogue {

// The goods of one third-level type of the shopping area, one a row, with four sort segments and
// paging. A row opens goods detail under "700".
class ShoppingTVC : public kit::QURefreshPageCustomTVC {
 public:
  void viewDidLoad() override;

  const std::shared_ptr<model::ClassSecond>& baseItem() const { return baseItem_; }
  void setBaseItem(std::shared_ptr<model::ClassSecond> item) { baseItem_ = std::move(item); }
  const std::optional<std::string>& sortStr() const { return sort_.sortStr; }
  const std::shared_ptr<kit::SegmentedBar>& segmentedControl() const { return segment_; }

  void reloadTableViewDataSource() override;
  void segmentedControlChangedValue(kit::SegmentedBar* control);

  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  static constexpr const char* kCellIdentifier = "HotelTableViewCell";

 private:
  std::shared_ptr<model::ClassSecond> baseItem_;
  std::shared_ptr<kit::SegmentedBar> segment_;
  SortKeys sort_;
};

// Puts a segment bar of the four sort titles at the top of the screen's view and the table under it.
template <class T>
std::shared_ptr<kit::SegmentedBar> addSortSegments(T& screen, void (T::*action)(kit::SegmentedBar*)) {
  ui::View& root = *screen.view();
  auto segment = UIView_Custom::addSegWithSectionTitles(root, SortKeys::titles(), &screen, action);
  segment->makeConstraints({segment->topAnchor() == root.topAnchor(), segment->leftAnchor() == root.leftAnchor(),
                            segment->rightAnchor() == root.rightAnchor(),
                            segment->heightAnchor() == segment->widthAnchor() * 0.12});
  auto table = screen.tableView();
  table->remakeConstraints({table->topAnchor() == segment->bottomAnchor(), table->leftAnchor() == root.leftAnchor(),
                            table->rightAnchor() == root.rightAnchor(), table->bottomAnchor() == root.bottomAnchor()});
  return segment;
}

}  // namespace catalogue
