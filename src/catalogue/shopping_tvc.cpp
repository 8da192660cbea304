/*
 * Lists the goods of one type, the base item's id, one a row under four sort segments, with
 * paging. reloadTableViewDataSource asks for the page starting at startId() with the current sort
 * key. It passes the reply to reloadWithTableArr together with the load captured when the request
 * went out. A segment change sets the key in SortKeys, clears the rows and begins a header
 * refresh, which leads back to a reload. Cells are built once per reuse and their views found
 * again by tag; a row opens goods detail under "700".
 */
#include "catalogue/shopping_tvc.h"

#include "api/api_client.h"
#include "base/log.h"
#include "base/money.h"
#include "catalogue/picture_row.h"
#include "kit/screens.h"
#include "kit/search_bar_title.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"

namespace catalogue {

using namespace UIView_AutoSize;

namespace {

// The tags by which a reused cell's views are found again; kPicture is handed to newPictureRow for
// its image view, so the four must differ within one cell.
enum Tag { kPicture = 11, kName = 12, kNewPrice = 13, kOldPrice = 14 };

}  // namespace

void ShoppingTVC::viewDidLoad() {
  kit::QURefreshPageCustomTVC::viewDidLoad();
  UIViewController_SearchBarTitleView::addNavigationItemTitleViewWithSearchBar(*this);
  // The segment bar takes the top of the view and the table is re-pinned below it; each choice
  // calls segmentedControlChangedValue.
  segment_ = addSortSegments(*this, &ShoppingTVC::segmentedControlChangedValue);
}

void ShoppingTVC::reloadTableViewDataSource() {
  kit::QURefreshPageCustomTVC::reloadTableViewDataSource();
  // Captured before the request goes out, so the reply is handed back with the load it answers and
  // not with whatever load is current when it arrives.
  auto load = currentLoad();
  // Without a base item the type goes absent. The sort key stays absent until a segment has been
  // chosen.
  api::APIClient::sharedClient().getProductListWithTag(
      ui::shared(this), baseItem_ ? baseItem_->_id : std::nullopt, startId(), 0, sort_.sortStr,
      [self = ui::shared(this), load](api::ListOf<model::GoodsThumb> list, api::APIObjectPtr reply) {
        self->reloadWithTableArr(list, reply, load);
      });
}

void ShoppingTVC::segmentedControlChangedValue(kit::SegmentedBar* control) {
  if (!control) return;
  base::logLine(selectedIndexLogLine(control->selectedSegmentIndex()));
  // The price segment alternates: its first choice sends "minmoney", the next "maxmoney", and so
  // on, even with other segments chosen in between.
  sort_.choose(control->selectedSegmentIndex());
  // The rows of the old order are dropped before the refresh starts, so none of them is shown
  // under the new sort.
  tableArr().clear();
  beginHeaderRereshing();
}

double ShoppingTVC::tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  // An empty list keeps the base class's height for its placeholder row; goods rows are a fixed
  // 90.
  return tableArr().empty() ? kit::QUTVC::tableViewHeightForRowAtIndexPath(table, indexPath) : 90;
}

ui::TableViewCellPtr ShoppingTVC::tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  // A row with no goods at this index falls back to the base class's cell, as happens when the
  // list is empty.
  auto goods = tableArr().at<model::GoodsThumb>(size_t(indexPath.row));
  if (!goods) return kit::QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(table, indexPath);
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  // Only a newly made cell builds its views; a dequeued one already has them and is found by tag
  // below.
  if (!cell) {
    auto fresh = newPictureRow(kCellIdentifier, kPicture);
    cell = fresh.cell;
    ui::View& content = *cell->contentView();
    auto picture = fresh.picture;
    auto name = newUILableWithText(content, "");
    name->setTag(kName);
    // The name fills the upper half of the picture's height, 13 pt to its right, and stops 13 pt
    // short of the right edge.
    name->makeConstraints({name->topAnchor() == picture->topAnchor(), name->leftAnchor() == picture->rightAnchor() + 13,
                           name->rightAnchor() == content.rightAnchor() - 13,
                           name->bottomAnchor() == picture->centerYAnchor()});
    auto newPrice = newUILableWithText(content, "", kit::kThemeColor, ui::Font::systemFont(14));
    newPrice->setTag(kNewPrice);
    newPrice->makeConstraints({newPrice->topAnchor() == picture->centerYAnchor(),
                               newPrice->bottomAnchor() == picture->bottomAnchor(),
                               newPrice->leftAnchor() == name->leftAnchor()});
    // The old price sits right of the new price, at equal width and right-aligned, so each takes
    // half the line under the name.
    auto oldPrice = newUILableWithText(content, "", ui::Color::gray(), ui::Font::systemFont(14), ui::TextAlignment::Right);
    oldPrice->setTag(kOldPrice);
    oldPrice->makeConstraints({oldPrice->topAnchor() == newPrice->topAnchor(),
                               oldPrice->bottomAnchor() == newPrice->bottomAnchor(),
                               oldPrice->leftAnchor() == newPrice->rightAnchor(),
                               oldPrice->rightAnchor() == name->rightAnchor(),
                               oldPrice->widthAnchor() == newPrice->widthAnchor()});
  }
  if (auto name = tagged<ui::Label>(*cell, kName)) name->setText(goods->g_name);
  if (auto old = tagged<ui::Label>(*cell, kOldPrice)) {
    std::string yuan = base::yuanText(goods->g_yprice, "元");
    // The old price is struck through and prefixed "原价:"; when yuanText gives an empty text, the
    // empty text is kept without the prefix.
    old->setAttributedText(NSAttributedString_Custom::hengxianWithStr(yuan.empty() ? yuan : "原价:" + yuan));
  }
  if (auto price = tagged<ui::Label>(*cell, kNewPrice)) price->setText(base::yuanText(goods->g_price, "元"));
  // bj.png is shown until the goods picture arrives.
  if (auto picture = tagged<ui::ImageView>(*cell, kPicture))
    picture->setImageWithURL(APIObject_Additions::goodsImageurl(goods->g_img), ui::Image::named("bj.png"));
  return cell;
}

void ShoppingTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  auto goods = tableArr().at<model::GoodsThumb>(size_t(indexPath.row));
  if (!goods) return;
  // Pushes only when the registry returns a screen and the list has a navigation controller.
  auto detail = kit::ScreenRegistry::shared().goodsDetail(goods, std::string("700"));
  if (detail && navigationController()) navigationController()->pushViewController(detail, true);
}

}  // namespace catalogue
