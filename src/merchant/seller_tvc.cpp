/*
 * Lists the merchants of one reservation type on a paged refresh screen. reloadTableViewDataSource
 * asks the API for the page starting at startId() and passes the reply, together with the load
 * token captured at request time, to the base reloadWithTableArr, which keeps tableArr and the
 * paging state. The row methods fall back to the base whenever tableArr holds no Seller at a row,
 * as with the message row of an empty or refused page. Only real merchants get the 90-point card,
 * and only they open SellerDetailVC, with the type chosen by detailBespeakid.
 */
#include "merchant/seller_tvc.h"

#include "api/api_client.h"
#include "base/money.h"
#include "kit/screens.h"
#include "kit/search_bar_title.h"
#include "kit/view_factories.h"
#include "merchant/seller_detail_vc.h"
#include "merchant/seller_table_view_cell.h"
#include "merchant/telephone.h"
#include "model/code_tables.h"
#include "ui/navigation_controller.h"
#include "ui/navigation_item.h"

namespace merchant {

std::optional<std::string> SellerTVC::detailBespeakid(const std::optional<std::string>& listType,
                                                      const std::optional<std::string>& sellerName) {
  // Comparing an optional with a literal is false when it is unset, so only the cinema list
  // remaps. For example, ("969", "越界影院") gives "957", ("969", "星光影城") keeps "969", and ("960",
  // "保利影院") keeps "960".
  if (listType == "969") {
    if (sellerName == "保利影院") return "956";
    if (sellerName == "越界影院") return "957";
  }
  return listType;
}

void SellerTVC::viewDidLoad() {
  QURefreshPageCustomTVC::viewDidLoad();
  // The title is looked up from the type id; an unset type is looked up as an empty string.
  setTitle(AFDataDefine_Additions::strWithBespeakidType(bespeakidType_.value_or("")));
  UIViewController_SearchBarTitleView::addNavigationItemRightWithSearch(*this);
  // Separators are turned off on the table and in the base's own setting, so the inset cards alone
  // divide the rows.
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  setTableSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

void SellerTVC::reloadTableViewDataSource() {
  QURefreshPageCustomTVC::reloadTableViewDataSource();
  // The token is taken before the request and returned with the reply, so the base can tell which
  // load a page belongs to.
  auto load = currentLoad();
  // The callback holds a shared pointer, so the screen stays alive until its page arrives, even
  // after being popped, as the tests check.
  auto self = ui::shared(this);
  // startId() becomes the request's offset: 0 for the first page, and 20 after a full first page
  // in the tests.
  api::APIClient::sharedClient().sellerWithTag(
      self, bespeakidType_, startId(), 0,
      [self, load](api::ListOf<model::Seller> list, api::APIObjectPtr reply) {
        self->reloadWithTableArr(list, reply, load);
      });
}

int SellerTVC::tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) {
  return QURefreshPageCustomTVC::tableViewNumberOfRowsInSection(tableView, section);
}

double SellerTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // With no rows loaded, the message row keeps the base's height.
  if (tableArr().empty()) return QURefreshPageCustomTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  return 90;
}

ui::TableViewCellPtr SellerTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // Gives null when the row holds no Seller, and that row is then drawn by the base.
  auto seller = tableArr().at<model::Seller>(size_t(indexPath.row));
  if (!seller) return QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
  // A reused cell of another class under this identifier casts to null, and a new card cell is
  // made in its place.
  auto cell = std::dynamic_pointer_cast<SellerTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) cell = ui::make<SellerTableViewCell>(ui::TableViewCellStyle::Default, std::string(kCellIdentifier));
  cell->nameLable()->setText(seller->name);
  // The old price is set as attributed text; the tests find it struck through.
  cell->priceOldLable()->setAttributedText(NSAttributedString_Custom::hengxianWithStr(base::yuanText(seller->oldprice)));
  // yuanText turns 66.5 into "￥66.50" and turns a negative or out-of-range price into empty text,
  // per the price test.
  cell->priceNewLable()->setText(base::yuanText(seller->newprice));
  cell->thumbView()->setImageWithURL(APIObject_Additions::shopImageurl(seller->bimgs_url), ui::Image::named("bj.png"));
  // The style book is set on every bind because cells are reused. "thumb" carries the telephone
  // icon and "body" the number's font and colour.
  ui::MarkupStyle body, thumb;
  body.font = ui::Font::systemFont(16);
  body.color = ui::Color::black();
  thumb.image = ui::Image::named("tel.png");
  cell->telLable()->setStyleBook({{"body", body}, {"thumb", thumb}});
  cell->telLable()->setText(telephoneMarkup(seller->mobile));
  return cell;
}

void SellerTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // The row is deselected first, so even a message row does not stay highlighted.
  tableView.deselectRowAtIndexPath(indexPath, true);
  auto seller = tableArr().at<model::Seller>(size_t(indexPath.row));
  // A message row opens nothing.
  if (!seller) return;
  auto detail = ui::make<SellerDetailVC>();
  detail->setSeller(seller);
  detail->setBespeakid(detailBespeakid(bespeakidType_, seller->name));
  // Without a navigation controller, the detail screen is built but never shown.
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

}  // namespace merchant
