/*
 * Lists the signed-in member's fuel cards under a banner header, with an application button in the
 * footer, using the refresh base class for loading. didInit subscribes to the cards-changed
 * notification, and that notification restarts the header refresh once the view is loaded.
 * reloadTableViewDataSource fetches the list and passes the reply to reloadWithTableArr. A card
 * row pushes OilOrderTVC with that card, and the button pushes OilRegisterTVC.
 */
#include "fuelcard/oil_card_tvc.h"

#include "api/api_client.h"
#include "fuelcard/oil_order_tvc.h"
#include "fuelcard/oil_register_tvc.h"
#include "fuelcard/pictures.h"
#include "kit/view_factories.h"
#include "ui/device.h"
#include "ui/navigation_controller.h"

namespace fuelcard {

using namespace UIView_AutoSize;

void OilCardTVC::didInit() {
  kit::QURefreshTVC::didInit();
  // The observer captures only a weak pointer, so the subscription does not keep a popped list
  // alive.
  std::weak_ptr<OilCardTVC> weakSelf = ui::shared(this);
  cardsChanged_ = base::NotificationCenter::defaultCenter().addObserver(
      kOilCardsChangedNotification, [weakSelf](const base::Notification&) {
        // A list never shown loads by itself when it first appears.
        if (auto self = weakSelf.lock(); self && self->isViewLoaded()) self->beginHeaderRereshing();
      });
}

void OilCardTVC::viewDidLoad() {
  kit::QURefreshTVC::viewDidLoad();
  setTitle("我的加油卡");
  ui::TableView& table = *tableView();
  const double width = ui::Screen::mainScreen().bounds().width();

  // The header is half the screen width tall, so a 375-point-wide screen gives 187.5. The
  // autoresizing mask keeps the image filling the header.
  auto header = ui::make<ui::View>(ui::Rect{0, 0, width, width / 2});
  auto banner = newUIImageViewWithImg(*header, ui::Image::named(kBannerImage));
  banner->setFrame(header->bounds());
  banner->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  table.setTableHeaderView(header);

  auto footer = ui::make<ui::View>(ui::Rect{0, 0, width, 55});
  auto apply = newUIButtonWithTarget(*footer, this, &OilCardTVC::addMethod, std::optional<std::string>("加油卡申请"),
                                     ui::Color::whiteColor(), ui::Font::systemFont(15),
                                     UIImage_Additons::imageFromColor(kit::kThemeColor));
  // The button is inset 10 points on each side and ends 8 points short of the 55-point footer.
  apply->setFrame({10, 0, width - 20, 55 - 8});
  apply->setAutoresizingMask(ui::FlexibleWidth);
  table.setTableFooterView(footer);
}

void OilCardTVC::reloadTableViewDataSource() {
  kit::QURefreshTVC::reloadTableViewDataSource();
  // Every load is a first page: a refusal ("请先登录") or a network failure shows its message, and the
  // reply, which always carries all of the member's cards, replaces the rows.
  setStartId(0);
  auto load = currentLoad();
  api::APIClient::sharedClient().oilCardListWithTag(
      ui::shared(this), [self = ui::shared(this), load](api::ListOf<model::OilCard> list, api::APIObjectPtr reply) {
        self->reloadWithTableArr(list, reply, load);
        // startId is 0 only while a request is in flight and -1 once its reply has been applied.
        self->setStartId(-1);
      });
}

void OilCardTVC::addMethod() {
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(ui::make<OilRegisterTVC>(), true);
}

double OilCardTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // With no cards held, the base class sizes the message row that stands in for them, instead of
  // using the 60-point card height.
  if (tableArr().empty()) return kit::QURefreshTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
  return 60;
}

double OilCardTVC::tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) {
  if (tableArr().empty()) return kit::QURefreshTVC::tableViewHeightForHeaderInSection(tableView, section);
  return 10;
}

ui::TableViewCellPtr OilCardTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  auto card = tableArr().at<model::OilCard>(size_t(indexPath.row));
  // A row that is not a card, such as a refusal or failure message, is built by the base class.
  if (!card) return kit::QURefreshTVC::tableViewCellForRowAtIndexPath(tableView, indexPath);
  static constexpr const char* kIdentifier = "UITableViewCell";
  auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
  if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, kIdentifier);
  cell->imageView()->setImage(ui::Image::named(kCardIcon));
  cell->textLabel()->setText("卡号：" + card->jyk_card_code.value_or(""));
  return cell;
}

void OilCardTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  auto card = tableArr().at<model::OilCard>(size_t(indexPath.row));
  // A message row opens nothing, although the deselection above has already run.
  if (!card) return;
  auto records = ui::make<OilOrderTVC>();
  records->setItem(card);
  if (ui::NavigationController* nav = navigationController()) nav->pushViewController(records, true);
}

}  // namespace fuelcard
