#pragma once

#include <optional>
#include <string>

#include "kit/base_screens.h"

namespace shop {

// The read-only list of the cart lines being ordered, "商品清单"; order confirmation fills its rows.
class OrderGoodsTVC : public kit::QUTVC {
 public:
  void viewDidLoad() override;

  const std::optional<std::string>& bespeakidType() const { return bespeakidType_; }
  void setBespeakidType(std::optional<std::string> type) { bespeakidType_ = std::move(type); }

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

 private:
  std::optional<std::string> bespeakidType_;
};

}  // namespace shop
