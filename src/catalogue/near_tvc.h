#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/refresh_screens.h"
#include "services/location.h"
#include "ui/markup_label.h"

namespace catalogue {

// The nearby tab: the street address of the device's location in a one-line header over a paged list
// of the merchants near the district's fixed point. A row opens merchant detail.
class NearTVC : public kit::QURefreshPageCustomTVC {
 public:
  void loadView() override;

  // The header line: a pin, a blank and the address (nil counts as empty); server text is escaped.
  void loadAddressLable(const std::optional<std::string>& address);
  void reloadTableViewDataSource() override;

  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  const std::shared_ptr<ui::MarkupLabel>& addressLable() const { return addressLable_; }
  const services::LocationCoordinate2D& localCoo() const { return localCoo_; }

  // The point every nearby request is sent for: the setting "nearbyPoint" ("LAT,LNG"), by default
  // the district's centre.
  static services::LocationCoordinate2D fixedPoint();

  static constexpr const char* kCellIdentifier = "NearTableViewCell";

 private:
  void locationFailed();

  std::shared_ptr<ui::MarkupLabel> addressLable_;
  services::LocationCoordinate2D localCoo_;
};

}  // namespace catalogue
