/*
 * Drives the fuel-card menu table: two rows in every section, each with the card icon. The first
 * row pushes the card list and the second pushes the shop onto the navigation stack. Row heights
 * come from the table's rowHeight, and headers are 10 points tall.
 */
#include "fuelcard/oil_tvc.h"

#include "fuelcard/oil_card_tvc.h"
#include "fuelcard/oil_shop_vc.h"
#include "fuelcard/pictures.h"
#include "ui/navigation_controller.h"

namespace fuelcard {

void OilTVC::viewDidLoad() {
  kit::QUTVC::viewDidLoad();
  setTitle("中国石油");
}

int OilTVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 2; }

double OilTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath) {
  return tableView.rowHeight();
}

double OilTVC::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 10; }

ui::TableViewCellPtr OilTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  static constexpr const char* kIdentifier = "UITableViewCell";
  auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
  // A cell is created only when none is waiting for reuse; both rows set image and text, so a
  // reused cell keeps nothing of its last row.
  if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, kIdentifier);
  cell->imageView()->setImage(ui::Image::named(kCardIcon));
  cell->textLabel()->setText(indexPath.row == 0 ? "加油卡" : "网上超市");
  return cell;
}

void OilTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  ui::NavigationController* nav = navigationController();
  if (!nav) return;
  if (indexPath.row == 0) {
    nav->pushViewController(ui::make<OilCardTVC>(), true);
  } else if (indexPath.row == 1) {
    nav->pushViewController(ui::make<OilShopVC>(), true);
  }
}

}  // namespace fuelcard
