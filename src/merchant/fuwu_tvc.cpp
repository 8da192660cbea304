/*
 * Shows the offers of one reservation service as a refreshable, paged table with two tiles per
 * row, sorted by a segmented bar above it. Choosing a segment sets sortStr_ and starts a header
 * refresh. The refresh calls reloadTableViewDataSource, which asks the API client for the page at
 * startId() with bespeakidType_ and sortStr_ and hands the reply to reloadWithTableArr. Each row
 * shows tableArr items 2·row and 2·row+1, and a tile tap pushes FuwuDetailVC for its item. While
 * tableArr is empty, the row count, height and cell all come from the base class.
 */
#include "merchant/fuwu_tvc.h"

#include <cstdio>

#include "api/api_client.h"
#include "base/log.h"
#include "base/money.h"
#include "catalogue/goods_item_view.h"
#include "kit/search_bar_title.h"
#include "kit/theme.h"
#include "merchant/fuwu_detail_vc.h"
#include "model/code_tables.h"
#include "ui/navigation_controller.h"

namespace merchant {

void FuwuTVC::loadView() {
  QURefreshPageCustomTVC::loadView();
  ui::View& root = *view();
  root.setBackgroundColor(ui::Color::rgb(0.792f, 0.784f, 0.792f));
  UIViewController_SearchBarTitleView::addNavigationItemRightWithSearch(*this);
  segmentedControl_ = UIView_Custom::addSegWithSectionTitles(root, {"全部", "新品", "价格"}, this,
                                                             &FuwuTVC::segmentedControlChangedValue);
  // The bar is pinned to the top edge, and its height is 0.12 of its width: 45 points on a
  // 375-point-wide view.
  segmentedControl_->makeConstraints({segmentedControl_->topAnchor() == root.topAnchor(),
                                      segmentedControl_->leftAnchor() == root.leftAnchor(),
                                      segmentedControl_->rightAnchor() == root.rightAnchor(),
                                      segmentedControl_->heightAnchor() == segmentedControl_->widthAnchor() * 0.12});
  auto& table = *tableView();
  // The base class's table constraints are replaced so that the table starts below the bar instead
  // of at the top of the view.
  table.remakeConstraints({table.topAnchor() == segmentedControl_->bottomAnchor(),
                           table.leftAnchor() == root.leftAnchor(), table.rightAnchor() == root.rightAnchor(),
                           table.bottomAnchor() == root.bottomAnchor()});
  table.setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  setTableSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void FuwuTVC::segmentedControlChangedValue(kit::SegmentedBar* segmentedControl) {
  long index = segmentedControl ? segmentedControl->selectedSegmentIndex() : 0;
  char line[80];
  std::snprintf(line, sizeof line, "Selected index %ld (via UIControlEventValueChanged)", index);
  base::logLine(line);
  // Index 2 sends the current price order and then flips it for the next time: the first choice
  // sends "minmoney" and the second sends "maxmoney". Out-of-range indices keep the previous sort
  // but still refresh.
  switch (index) {
    case 0: sortStr_ = ""; break;
    case 1: sortStr_ = "newest"; break;
    case 2:
      sortStr_ = sortPriceBool_ ? "maxmoney" : "minmoney";
      sortPriceBool_ = !sortPriceBool_;
      break;
    default: break;
  }
  beginHeaderRereshing();
}

void FuwuTVC::reloadTableViewDataSource() {
  QURefreshPageCustomTVC::reloadTableViewDataSource();
  auto load = currentLoad();
  auto self = ui::shared(this);
  // The load token taken before the request goes back, together with the reply, to
  // reloadWithTableArr.
  api::APIClient::sharedClient().newsetMealWithTag(
      self, bespeakidType_, startId(), sortStr_,
      [self, load](api::ListOf<model::Seller> list, api::APIObjectPtr reply) {
        self->reloadWithTableArr(list, reply, load);
      });
}

int FuwuTVC::tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) {
  if (tableArr().empty()) return QURefreshPageCustomTVC::tableViewNumberOfRowsInSection(tableView, section);
  // Rounds up so that an odd count still gets its last row: 5 items give 3 rows.
  return int((tableArr().size() + 1) / 2);
}

double FuwuTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  if (tableArr().empty()) return QURefreshPageCustomTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  // With a 375-point-wide view, (375 − 15) / 2 + 45 = 225.
  return (view()->bounds().width() - 15) / 2 + 45;
}

ui::TableViewCellPtr FuwuTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  if (tableArr().empty()) return QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
  auto cell = std::dynamic_pointer_cast<catalogue::GoodsTableViewCell>(
      tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  // Styling is applied only when a cell is created, so reused cells keep it. The loop below sets
  // only what changes from row to row.
  if (!cell) {
    cell = ui::make<catalogue::GoodsTableViewCell>(ui::TableViewCellStyle::Default, std::string(kCellIdentifier));
    cell->setBackgroundColor(ui::Color::clear());
    for (auto* tile : {cell->view1.get(), cell->view2.get()}) {
      tile->nameLable->setTextAlignment(ui::TextAlignment::Center);
      tile->priceOldLable->setHidden(true);
      tile->priceNewLable->setTextColor(kit::kThemeColor);
    }
  }
  const size_t left = size_t(indexPath.row) * 2;
  const std::pair<catalogue::GoodsItemView*, size_t> tiles[] = {{cell->view1.get(), left}, {cell->view2.get(), left + 1}};
  for (const auto& [tile, index] : tiles) {
    // The delegate and the index are reset on every pass because a reused cell still carries its
    // previous row's index.
    tile->setDelegate(ui::weakAs<kit::QUItemBtnViewDelegate>(this));
    tile->setIndexRow(int(index));
    auto item = tableArr().at<model::Seller>(index);
    // When tableArr has no item at this index, for example the right tile of the last row when the
    // count is odd, the tile is hidden and left unfilled.
    tile->setHidden(!item);
    if (!item) continue;
    tile->nameLable->setText(item->name);
    tile->priceNewLable->setText(base::yuanText(item->price));
    tile->thumbView->setImageWithURL(APIObject_Additions::productImageurl(item->imgs), ui::Image::named("bj.png"));
  }
  return cell;
}

void FuwuTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // Rows themselves do nothing. Opening an offer goes through the tile delegate.
  tableView.deselectRowAtIndexPath(indexPath, true);
}

void FuwuTVC::selectItemBtnView(kit::QUItemBtnView& view) {
  // The index comes from setIndexRow in tableViewCellForRowAtIndexPath. Without an item there,
  // nothing opens.
  auto item = tableArr().at<model::Seller>(size_t(view.indexRow()));
  if (view.indexRow() < 0 || !item) return;
  auto detail = ui::make<FuwuDetailVC>();
  detail->setSeller(item);
  detail->setBespeakid(bespeakidType_);
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

}  // namespace merchant
