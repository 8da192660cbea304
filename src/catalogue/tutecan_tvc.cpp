/*
 * Lists the goods of type "826" two tiles to a row, under the same sort segments and paging as
 * ShoppingTVC. Row n's cell fills its first tile with item 2n and its second with item 2n+1 when
 * that item exists. Tiles report taps through QUItemBtnViewDelegate with the index they were
 * given, and selectItemBtnView opens goods detail for it; selecting a whole row only deselects it.
 * A segment change sets the sort key and refreshes while the old rows stay.
 */
#include "catalogue/tutecan_tvc.h"

#include "api/api_client.h"
#include "base/log.h"
#include "catalogue/goods_item_view.h"
#include "catalogue/shopping_tvc.h"
#include "kit/screens.h"
#include "kit/search_bar_title.h"
#include "model/code_tables.h"
#include "ui/device.h"
#include "ui/navigation_controller.h"

namespace catalogue {

void TutecanTVC::loadView() {
  kit::QURefreshPageCustomTVC::loadView();
  setTitle("土特产");
  UIViewController_SearchBarTitleView::addNavigationItemRightWithSearch(*this);
  segment_ = addSortSegments(*this, &TutecanTVC::segmentedControlChangedValue);
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  setTableSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // The grey table background shows between the tiles, because the cells are made clear.
  tableView()->setBackgroundColor(ui::Color::rgb(0.839f, 0.824f, 0.839f));
}

void TutecanTVC::reloadTableViewDataSource() {
  kit::QURefreshPageCustomTVC::reloadTableViewDataSource();
  auto load = currentLoad();
  api::APIClient::sharedClient().getProductListWithTag(
      ui::shared(this), std::string("826"), startId(), 0, sort_.sortStr,
      [self = ui::shared(this), load](api::ListOf<model::GoodsThumb> list, api::APIObjectPtr reply) {
        self->reloadWithTableArr(list, reply, load);
      });
}

void TutecanTVC::segmentedControlChangedValue(kit::SegmentedBar* control) {
  if (!control) return;
  base::logLine(selectedIndexLogLine(control->selectedSegmentIndex()));
  sort_.choose(control->selectedSegmentIndex());
  // The rows of the previous order stay until the new first page replaces them.
  beginHeaderRereshing();
}

int TutecanTVC::tableViewNumberOfRowsInSection(ui::TableView& table, int section) {
  if (tableArr().empty()) return kit::QURefreshPageCustomTVC::tableViewNumberOfRowsInSection(table, section);
  // Row n holds items 2n and 2n+1, so the row count has to cover every item two to a row.
  return rowsForTwoTiles(tableArr().size());
}

double TutecanTVC::tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  if (tableArr().empty()) return kit::QUTVC::tableViewHeightForRowAtIndexPath(table, indexPath);
  // Tile width is half the screen less 15, plus 25 for the name and gaps. On a 375-wide screen:
  // (375 − 15) × 0.5 + 25 = 205.
  return (ui::Screen::mainScreen().bounds().width() - 15) * 0.5 + 5 + 20;
}

ui::TableViewCellPtr TutecanTVC::tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  if (tableArr().empty()) return kit::QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(table, indexPath);
  auto cell = std::dynamic_pointer_cast<GoodsTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = ui::make<GoodsTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setBackgroundColor(ui::Color::clear());
    // The tiles show only the picture and a centred name; both price labels stay hidden.
    for (auto* tile : {cell->view1.get(), cell->view2.get()}) {
      tile->nameLable->setTextAlignment(ui::TextAlignment::Center);
      tile->priceOldLable->setHidden(true);
      tile->priceNewLable->setHidden(true);
    }
  }
  size_t first = size_t(indexPath.row) * 2;
  // The tiles hold the screen as a weak delegate.
  auto delegate = ui::weakAs<kit::QUItemBtnViewDelegate>(this);
  auto fill = [&](GoodsItemView& tile, size_t index) {
    tile.setDelegate(delegate);
    tile.setIndexRow(int(index));
    auto goods = tableArr().at<model::GoodsThumb>(index);
    if (!goods) return;
    tile.nameLable->setText(goods->g_name);
    tile.thumbView->setImageWithURL(APIObject_Additions::goodsImageurl(goods->g_img));
  };
  fill(*cell->view1, first);
  // With 5 items, row 2 has first = 4 and no item 5, so the second tile is hidden.
  bool second = first + 1 < tableArr().size();
  cell->view2->setHidden(!second);
  // The hidden second tile still gets this row's delegate and index, so a reused cell never keeps
  // another row's index. A tap on an index past the list finds no goods and does nothing.
  cell->view2->setDelegate(delegate);
  cell->view2->setIndexRow(int(first + 1));
  if (second) fill(*cell->view2, first + 1);
  return cell;
}

void TutecanTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  // Whole rows open nothing; each tile opens its own goods.
  table.deselectRowAtIndexPath(indexPath, true);
}

void TutecanTVC::selectItemBtnView(kit::QUItemBtnView& view) {
  // A negative index is ignored; one past the end finds no goods and returns.
  if (view.indexRow() < 0) return;
  auto goods = tableArr().at<model::GoodsThumb>(size_t(view.indexRow()));
  if (!goods) return;
  auto detail = kit::ScreenRegistry::shared().goodsDetail(goods, std::string("826"));
  if (detail && navigationController()) navigationController()->pushViewController(detail, true);
}

}  // namespace catalogue
