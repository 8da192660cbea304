#pragma once

#include <memory>

#include "kit/refresh_screens.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"

namespace shop {

// The card of one order: number, goods count, total, time and payment status ("未付款" in red).
class OrderTableViewCell : public ui::TableViewCell {
 public:
  OrderTableViewCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);
  void didInit() override;

  std::shared_ptr<ui::Label> noLable, countLable, moneyLable, timeLable, payStatusLable;
};

// The member's orders, "我的订单", page by page; a row opens its detail.
class OrderTVC : public kit::QURefreshPageCustomTVC {
 public:
  void loadView() override;
  void viewDidLoad() override;
  void reloadTableViewDataSource() override;

  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
};

}  // namespace shop
