#pragma once

#include <memory>

#include "kit/refresh_screens.h"
#include "model/models.h"

namespace fuelcard {

// "充值记录": the paid top-ups of one card, page by page, under a header with the card number and the
// "充值" button that opens the top-up of that card.
class OilOrderTVC : public kit::QURefreshPageCustomTVC {
 public:
  // The card whose records are shown; the top-up receives the same object.
  const std::shared_ptr<model::OilCard>& item() const { return item_; }
  void setItem(std::shared_ptr<model::OilCard> item) { item_ = std::move(item); }

  void viewDidLoad() override;
  void reloadTableViewDataSource() override;

  // "充值": the top-up of this card.
  void addMethod();

  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  // The labels of a record row, found again by these tags when the row is reused.
  static constexpr int kTimeTag = 11;
  static constexpr int kMethodTag = 12;
  static constexpr int kMoneyTag = 14;

 private:
  std::shared_ptr<model::OilCard> item_;
};

// The words of a record's pay method: "微信充值" for 1, "支付宝充值" for 2, nothing for any other.
const char* payMethodText(int payMethod);

}  // namespace fuelcard
