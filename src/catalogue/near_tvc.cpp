/*
 * Drives the nearby tab. Each refresh shows a locating text in the header and asks LocationHelper
 * for a fix. On the fix, it sends the nearby request for the fixed point rather than the device's
 * position, and the geocoded device address then replaces the header text. The error block ends
 * the same load with the no-data message and keeps any rows already shown. Each ShopNear row shows
 * a picture, name, phone and address; they are laid out once per reusable cell and refilled
 * through view tags, and a tap opens the merchant's detail screen.
 */
#include "catalogue/near_tvc.h"

#include <cmath>
#include <cstdio>

#include "api/api_client.h"
#include "base/log.h"
#include "base/settings.h"
#include "catalogue/location_helper.h"
#include "catalogue/picture_row.h"
#include "kit/screens.h"
#include "kit/search_bar_title.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "services/location_provider.h"
#include "ui/image.h"
#include "ui/navigation_controller.h"

namespace catalogue {

using namespace UIView_AutoSize;

namespace {

// Tags find a reused cell's subviews again, so the four values must stay distinct within a cell.
enum Tag { kPicture = 11, kName = 12, kPhone = 13, kAddress = 14 };

// %f prints six decimals, so 30.274 becomes "30.274000", the form the nearby request sends.
std::string fixed6(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

}  // namespace

services::LocationCoordinate2D NearTVC::fixedPoint() {
  services::LocationCoordinate2D point = services::DesktopLocationProvider::kDistrictCentre;
  if (auto text = base::Settings::shared().text("nearbyPoint")) {
    double lat = 0, lng = 0;
    char tail = 0;
    // The trailing %c makes sscanf return 3 when anything but blanks follows the second number, so
    // "30.27, 120.15" is accepted and "30.27,120.15km" is not. isfinite rejects a parsed nan or
    // inf, and the bounds reject points off the globe. A missing setting keeps the centre without
    // a log line.
    if (std::sscanf(text->c_str(), " %lf , %lf %c", &lat, &lng, &tail) == 2 && std::isfinite(lat) &&
        std::isfinite(lng) && std::abs(lat) <= 90 && std::abs(lng) <= 180) {
      point = {lat, lng};
    } else {
      base::logLine("nearby: the setting \"nearbyPoint\" is not \"LAT,LNG\"; the district's centre is used");
    }
  }
  return point;
}

void NearTVC::loadView() {
  kit::QURefreshPageCustomTVC::loadView();
  UIViewController_SearchBarTitleView::addNavigationItemCustomAll(*this);
  auto table = tableView();
  // A 50-point header whose 1-point line sits at y 49, its bottom edge; the label fills the header
  // and follows its size.
  auto header = ui::make<ui::View>(ui::Rect{0, 0, table->bounds().width(), 50});
  addressLable_ = ui::make<ui::MarkupLabel>(header->bounds());
  addressLable_->setTextAlignment(ui::TextAlignment::Center);
  addressLable_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  header->addSubview(addressLable_);
  auto line = newDefaultLineView(*header);
  line->setFrame({0, 49, header->bounds().width(), 1});
  line->setAutoresizingMask(ui::FlexibleWidth);
  table->setTableHeaderView(header);
}

void NearTVC::loadAddressLable(const std::optional<std::string>& address) {
  if (!addressLable_) return;
  ui::MarkupStyleBook book;
  // The help style's empty tap action makes the address tappable without effect, and the thumb
  // style carries the pin image.
  book["body"] = {ui::Font::systemFont(18), kit::kThemeColor, false, nullptr, {}};
  book["help"] = {std::nullopt, std::nullopt, false, nullptr, [] {}};
  book["thumb"] = {std::nullopt, std::nullopt, false, ui::Image::named("dinwei.png"), {}};
  addressLable_->setStyleBook(std::move(book));
  // Escaping keeps tags or entities in a geocoder name as literal text, so the header's plain text
  // is one blank followed by the address exactly as given.
  addressLable_->setText("<thumb> </thumb> <help>" + ui::escapeMarkup(address.value_or("")) + "</help>");
}

void NearTVC::reloadTableViewDataSource() {
  kit::QURefreshPageCustomTVC::reloadTableViewDataSource();
  // The load token ties the later reload or error back to this refresh, so the right load is
  // ended.
  auto load = currentLoad();
  loadAddressLable("定位中");
  auto& helper = LocationHelper::shared();
  std::weak_ptr<NearTVC> weak = std::static_pointer_cast<NearTVC>(ui::shared(this));
  // Set on every refresh because the helper keeps a single error block and calls it on each
  // failure; holding the screen weakly lets a closed tab ignore a late failure.
  helper.setErrorBlock([weak, load] {
    if (auto self = weak.lock()) {
      self->loadAddressLable("获取地址失败");
      self->setLoadMoreState(ui::RefreshState::NoMoreData);
      self->setErrMsg(kNoDataText);
      self->doneLoadingTableViewData(load);
    }
  });
  helper.getLocationCoordinate(
      [self = ui::shared(this), load](services::LocationCoordinate2D device) {
        self->localCoo_ = fixedPoint();
        // The operation writes its lat argument first: the longitude goes there, so "coord" reads
        // longitude, latitude.
        api::APIClient::sharedClient().nearbyArrWithTag(
            self, fixed6(self->localCoo_.latitude), fixed6(self->localCoo_.longitude),
            [self, load](api::ListOf<model::ShopNear> list, api::APIObjectPtr reply) {
              self->reloadWithTableArr(list, reply, load);
              // The request has no paging: a second page would repeat the first.
              self->setLoadMoreState(ui::RefreshState::NoMoreData);
            });
        char line[96];
        std::snprintf(line, sizeof line, "locationCorrrdinate: %f %f", device.latitude, device.longitude);
        base::logLine(line);
      },
      [weak](std::optional<std::string> address) {
        if (auto self = weak.lock()) self->loadAddressLable(address);
      });
}

double NearTVC::tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  // Shop rows are 100 points; while the list is empty, the base class decides the height.
  return tableArr().empty() ? kit::QUTVC::tableViewHeightForRowAtIndexPath(table, indexPath) : 100;
}

ui::TableViewCellPtr NearTVC::tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  auto shop = tableArr().at<model::ShopNear>(size_t(indexPath.row));
  // A row that does not hold a ShopNear gets the base class's cell.
  if (!shop) return kit::QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(table, indexPath);
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  // Only a new cell builds its labels. The name sits beside the picture's top, with phone and
  // address below it at equal heights. The address ends at the picture's bottom, so the three
  // labels share the picture's height.
  if (!cell) {
    auto fresh = newPictureRow(kCellIdentifier, kPicture);
    cell = fresh.cell;
    ui::View& content = *cell->contentView();
    auto picture = fresh.picture;
    auto name = newUILableWithText(content, std::nullopt);
    name->setTag(kName);
    name->makeConstraints({name->leftAnchor() == picture->rightAnchor() + 13,
                           name->rightAnchor() == content.rightAnchor() - 13,
                           name->topAnchor() == picture->topAnchor()});
    auto phone = newUILableWithText(content, std::nullopt, ui::Color::gray(), ui::Font::systemFont(14));
    phone->setTag(kPhone);
    auto address = newUILableWithText(content, std::nullopt, ui::Color::gray(), ui::Font::systemFont(14));
    address->setTag(kAddress);
    phone->makeConstraints({phone->leftAnchor() == name->leftAnchor(), phone->rightAnchor() == name->rightAnchor(),
                            phone->heightAnchor() == name->heightAnchor(), phone->topAnchor() == name->bottomAnchor()});
    address->makeConstraints({address->leftAnchor() == name->leftAnchor(), address->rightAnchor() == name->rightAnchor(),
                              address->heightAnchor() == name->heightAnchor(),
                              address->topAnchor() == phone->bottomAnchor(),
                              address->bottomAnchor() == picture->bottomAnchor()});
  }
  // Values are set on every use, reused or new, so a recycled cell shows this shop's values.
  if (auto picture = tagged<ui::ImageView>(*cell, kPicture))
    picture->setImageWithURL(APIObject_Additions::shopImageurl(shop->bimgs_url), ui::Image::named("bj.png"));
  if (auto name = tagged<ui::Label>(*cell, kName)) name->setText(shop->branch_title);
  if (auto phone = tagged<ui::Label>(*cell, kPhone)) phone->setText(shop->branch_tel);
  if (auto address = tagged<ui::Label>(*cell, kAddress)) address->setText(shop->branch_address);
  return cell;
}

void NearTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRowAtIndexPath(indexPath, true);
  auto shop = tableArr().at<model::ShopNear>(size_t(indexPath.row));
  if (!shop) return;
  // The detail screen is built from the shop's id and bespeakid; with no screen or no navigation
  // controller, the tap only deselects.
  auto detail = kit::ScreenRegistry::shared().sellerDetailWithId(shop->_id, shop->bespeakid);
  if (!detail) return;
  detail->setHidesBottomBarWhenPushed(true);
  if (navigationController()) navigationController()->pushViewController(detail, true);
}

}  // namespace catalogue
