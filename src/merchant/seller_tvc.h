#pragma once

#include <optional>
#include <string>

#include "kit/refresh_screens.h"
#include "model/models.h"

namespace merchant {

// The paged merchants of one reservation category (hotels "960", leisure "961", children's
// entertainment "968", cinemas "969"); a row opens merchant detail. The creator sets the type id before
// the screen is shown.
class SellerTVC : public kit::QURefreshPageCustomTVC {
 public:
  const std::optional<std::string>& bespeakidType() const { return bespeakidType_; }
  void setBespeakidType(std::optional<std::string> type) { bespeakidType_ = std::move(type); }

  void viewDidLoad() override;
  void reloadTableViewDataSource() override;
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  // The type id merchant detail gets for a merchant of this list: the two cinemas of the cinema list
  // have their own.
  static std::optional<std::string> detailBespeakid(const std::optional<std::string>& listType,
                                                    const std::optional<std::string>& sellerName);

  static constexpr const char* kCellIdentifier = "HotelTableViewCell";

 private:
  std::optional<std::string> bespeakidType_;
};

}  // namespace merchant
