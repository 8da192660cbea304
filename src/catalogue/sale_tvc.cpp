/*
 * Shows deals as a paged, refreshable table of goods or merchants, two tiles to a row, under a
 * drop-down menu. Picking a new menu entry sets typeId, clears the rows and starts a header
 * refresh. reloadTableViewDataSource then asks the API for merchants or products, depending on
 * typeId, and passes the reply to reloadWithTableArr together with the load token taken when the
 * request began. Tile taps come back through selectItemBtnView, which opens a detail screen from
 * the shared ScreenRegistry. While the list is empty, row count, cells, height and selection all
 * fall back to the base class.
 */
#include "catalogue/sale_tvc.h"

#include "api/api_client.h"
#include "base/log.h"
#include "catalogue/goods_item_view.h"
#include "catalogue/goods_miao_sha_table_view_cell.h"
#include "kit/screens.h"
#include "kit/search_bar_title.h"
#include "model/code_tables.h"
#include "ui/device.h"
#include "ui/navigation_controller.h"

namespace catalogue {

// The entries map by position to the type ids in menuDidSelectRowAtIndexPath: row 0 is "824", row
// 1 is "0" and row 2 is "673".
SaleTVC::SaleTVC() : classArr1{"秒杀", "特惠商家", "限时抢购"} {}

void SaleTVC::loadView() {
  kit::QURefreshPageCustomTVC::loadView();
  UIViewController_SearchBarTitleView::addNavigationItemCustomAll(*this);

  ui::View& root = *view();
  menu_ = ui::make<ui::DropDownMenu>(ui::Point{0, 0}, 40);
  root.addSubview(menu_);
  menu_->setDataSource(ui::weakAs<ui::DropDownMenuDataSource>(this));
  menu_->setDelegate(ui::weakAs<ui::DropDownMenuDelegate>(this));
  menu_->makeConstraints({menu_->topAnchor() == root.topAnchor(), menu_->leftAnchor() == root.leftAnchor(),
                          menu_->rightAnchor() == root.rightAnchor(), menu_->heightAnchor() == 40});

  ui::TableView& table = *tableView();
  // The table's top is pinned to the menu's bottom, so the list starts 40 points down.
  table.remakeConstraints({table.topAnchor() == menu_->bottomAnchor(), table.leftAnchor() == root.leftAnchor(),
                           table.rightAnchor() == root.rightAnchor(), table.bottomAnchor() == root.bottomAnchor()});
  table.setBackgroundColor(ui::Color::rgb(0.839f, 0.824f, 0.839f));
}

// ---------------------------------------------------------------- the menu

int SaleTVC::numberOfColumnsInMenu(ui::DropDownMenu&) { return 1; }

int SaleTVC::menuNumberOfRowsInColumn(ui::DropDownMenu&, int) { return int(classArr1.size()); }

std::string SaleTVC::menuTitleForRowAtIndexPath(ui::DropDownMenu&, ui::MenuIndexPath indexPath) {
  // A row outside the entries gets an empty title.
  if (indexPath.row < 0 || size_t(indexPath.row) >= classArr1.size()) return {};
  return classArr1[size_t(indexPath.row)];
}

void SaleTVC::menuDidSelectRowAtIndexPath(ui::DropDownMenu& menu, ui::MenuIndexPath indexPath) {
  base::logLine("column:" + std::to_string(indexPath.column) + " row:" + std::to_string(indexPath.row));
  base::logLine(menu.titleForRowAtIndexPath(indexPath));
  // The entry already in force, or a row past 2, leaves typeId as it was and returns before any
  // reload.
  const std::string old = typeId;
  switch (indexPath.row) {
    case 0: typeId = "824"; break;
    case 1: typeId = "0"; break;
    case 2: typeId = "673"; break;
    default: break;
  }
  if (typeId == old) return;
  // The rows of the old mode go at once; a late reply for them is dropped by its generation.
  tableArr().clear();
  // reloadData runs right after the refresh starts, so the emptied table shows at once, before any
  // reply.
  beginHeaderRereshing();
  if (tableView()) tableView()->reloadData();
}

// ---------------------------------------------------------------- loading

void SaleTVC::reloadTableViewDataSource() {
  kit::QURefreshPageCustomTVC::reloadTableViewDataSource();
  // The load token goes with the request so that reloadWithTableArr can match the reply to the
  // load that asked for it.
  auto load = currentLoad();
  // The strong self in the callbacks keeps the screen alive until the reply arrives.
  auto self = ui::shared(this);
  api::APIClient& client = api::APIClient::sharedClient();
  if (showsMerchants()) {
    // The merchant request carries no type id; "0" only chooses this branch.
    client.preferentialShopArrWithTag(self, startId(), std::nullopt,
                                      [self, load](api::ListOf<model::Seller> list, api::APIObjectPtr reply) {
                                        self->reloadWithTableArr(list, reply, load);
                                      });
  } else {
    // Products are asked for by typeId from startId(). The tests show offset 0 on the first page,
    // then 20 after a full page of 20.
    client.getProductListWithTag(self, typeId, startId(), 0, std::nullopt,
                                 [self, load](api::ListOf<model::GoodsThumb> list, api::APIObjectPtr reply) {
                                   self->reloadWithTableArr(list, reply, load);
                                 });
  }
}

// ---------------------------------------------------------------- taps

void SaleTVC::selectItemBtnView(kit::QUItemBtnView& view) {
  // A negative index opens nothing.
  if (view.indexRow() < 0) return;
  const size_t index = size_t(view.indexRow());
  const kit::ScreenRegistry& screens = kit::ScreenRegistry::shared();
  ui::ViewControllerPtr screen;
  if (showsMerchants()) {
    // at<> gives null for an index past the end or an item of the other kind, and nothing opens.
    auto seller = tableArr().at<model::Seller>(index);
    if (!seller) return;
    // A merchant opens with its own bespeakid, not with this screen's typeId.
    screen = screens.sellerDetail(seller, seller->bespeakid);
  } else {
    auto goods = tableArr().at<model::GoodsThumb>(index);
    if (!goods) return;
    screen = screens.goodsDetail(goods, typeId);
  }
  ui::NavigationController* nav = navigationController();
  // Nothing is pushed if there is no screen or no navigation controller. The pushed screen hides
  // the tab bar.
  if (!screen || !nav) return;
  screen->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(screen, true);
}

// ---------------------------------------------------------------- the list

int SaleTVC::tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) {
  // An empty list keeps the base class's rows, such as its message row.
  if (tableArr().empty()) return kit::QURefreshPageCustomTVC::tableViewNumberOfRowsInSection(tableView, section);
  // Items are laid out two to a row. For example, 25 items give 13 rows.
  return rowsForTwoTiles(tableArr().size());
}

ui::TableViewCellPtr SaleTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  if (tableArr().empty()) return kit::QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
  auto delegate = ui::weakAs<kit::QUItemBtnViewDelegate>(this);

  if (!showsMerchants()) {
    // Goods rows are dequeued and filled by the shared goods cell helper.
    return GoodsMiaoShaTableViewCell::dequeueFilled(tableView, indexPath, tableArr(), delegate);
  }

  static const std::string kIdentifier = "ShopTableViewCell";
  auto cell = std::dynamic_pointer_cast<ShopTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier));
  if (!cell) {
    cell = ui::make<ShopTableViewCell>(ui::TableViewCellStyle::Default, kIdentifier);
    cell->setBackgroundColor(ui::Color::clear());
  }
  cell->view1->setDelegate(delegate);
  cell->view2->setDelegate(delegate);
  // Row r shows items 2r and 2r + 1. fillTilePair gets the total count, so with 3 merchants, row 1
  // fills its left tile with item 2 and hides the right one.
  const size_t first = size_t(indexPath.row) * 2;
  auto fill = [&](ShopItemView& tile, size_t index) {
    // A tile whose item is not a Seller keeps whatever it showed before.
    if (auto seller = tableArr().at<model::Seller>(index)) {
      tile.nameLable->setText(seller->name);
      tile.thumbView->setImageWithURL(APIObject_Additions::shopImageurl(seller->imgs));
    }
  };
  fillTilePair(*cell->view1, *cell->view2, first, tableArr().size(), fill);
  return cell;
}

double SaleTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // Only this screen's own table with items gets tile heights; any other table goes to the base
  // class.
  if (&tableView != this->tableView().get() || tableArr().empty()) {
    return kit::QURefreshPageCustomTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  }
  // A tile is half the screen width less 15, plus 5. With width 375 that is 185, giving a row of
  // 265 for goods or 205 for merchants.
  double tile = (ui::Screen::mainScreen().bounds().width() - 15) / 2 + 5;
  return tile + (showsMerchants() ? 20 : 80);
}

void SaleTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  if (tableArr().empty()) {
    kit::QURefreshPageCustomTVC::tableViewDidSelectRowAtIndexPath(tableView, indexPath);
    return;
  }
  // With items shown, navigation comes from tile taps, so a row tap is only deselected.
  tableView.deselectRowAtIndexPath(indexPath, true);
}

}  // namespace catalogue
