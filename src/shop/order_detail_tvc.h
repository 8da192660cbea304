#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/refresh_screens.h"
#include "model/models.h"
#include "ui/image_view.h"
#include "ui/label.h"
#include "ui/table_view_cell.h"

namespace shop {

// The card of one goods line of an order.
class OrderDetailTableViewCell : public ui::TableViewCell {
 public:
  OrderDetailTableViewCell(ui::TableViewCellStyle style, std::optional<std::string> reuseIdentifier);
  void didInit() override;

  std::shared_ptr<ui::ImageView> goodsImgView;
  std::shared_ptr<ui::Label> goodsNameLable, goodsNumberLable, goodsMoneyLable, goodsIntegralLable;
};

// One order, "订单详情": the delivery contact and note, the goods lines page by page, and under them the
// payment status; an unpaid order's "去支付" opens the payment screen for that order. Made with
// initWithStyle(Grouped) and setBaseItem. Before the server has answered there is no header; a load
// that got no answer shows its failure text in the message row while no lines are shown.
class OrderDetailTVC : public kit::QURefreshPageCustomTVC {
 public:
  void loadView() override;
  void viewDidLoad() override;
  void reloadTableViewDataSource() override;

  const std::shared_ptr<model::OrderThumb>& baseItem() const { return baseItem_; }
  void setBaseItem(std::shared_ptr<model::OrderThumb> item) { baseItem_ = std::move(item); }
  const std::shared_ptr<model::OrderDispatching>& people() const { return people_; }
  const std::optional<std::string>& noteStr() const { return noteStr_; }
  const std::optional<std::string>& payStatusStr() const { return payStatusStr_; }
  const base::Amount& moneyTotal() const { return moneyTotal_; }

  // The footer button.
  void goPayMethod();

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> tableViewViewForFooterInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForFooterInSection(ui::TableView& tableView, int section) override;

 private:
  std::shared_ptr<ui::View> headerView() const;
  bool showsMessageRow() const;

  std::shared_ptr<model::OrderThumb> baseItem_ = std::make_shared<model::OrderThumb>();
  std::shared_ptr<model::OrderDispatching> people_;
  std::optional<std::string> noteStr_, payStatusStr_;
  base::Amount moneyTotal_ = 0;
  bool answered_ = false;    // the server has answered a load: the header has something to show
  bool unanswered_ = false;  // the latest load got no answer (no connection, nobody signed in)
};

}  // namespace shop
