#pragma once

#include "kit/base_screens.h"

namespace fuelcard {

// The fuel-card menu "中国石油": the member's cards and the station shop. Made as a grouped table.
class OilTVC : public kit::QUTVC {
 public:
  void viewDidLoad() override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
};

}  // namespace fuelcard
