/*
 * Checks the nearby tab against a fake location provider and geocoder that the fixture installs as
 * the shared ones. The helper is reset before and after each test, so no request number or block
 * carries over. The tests cover a fix that sends one request for the fixed point and names the
 * place, and a full reply that still ends paging. They also cover a failed fix that keeps the
 * rows, the alert for denied or disabled location, and markup in the geocoder's name shown as
 * plain text.
 */
#include "catalogue/near_tvc.h"

#include <gtest/gtest.h>

#include "catalogue/location_helper.h"
#include "catalogue/opened_screens_testing.h"
#include "kit/testing/screen_fixture.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "sandbox/test_support.h"
#include "services/location_provider.h"

namespace catalogue {
namespace {

using nlohmann::json;

class NearbyTest : public kit::testing::ScreenTest {
 protected:
  NearbyTest() {
    services::LocationProvider::setShared(provider);
    services::Geocoder::setShared(geocoder);
    LocationHelper::shared().reset();
    // One placemark, so the header has a name to show unless a test replaces it.
    geocoder->placemarks = {{"青禾广场", "青禾区", {}}};
  }
  ~NearbyTest() override {
    LocationHelper::shared().reset();
    services::LocationProvider::setShared(nullptr);
    services::Geocoder::setShared(nullptr);
  }
  std::shared_ptr<NearTVC> open() {
    auto tab = ui::make<NearTVC>();
    showThemedStack({}, tab);
    driver().advance(0.2);  // the first refresh starts 0.1 s after the tab appears
    return tab;
  }
  std::shared_ptr<services::FakeLocationProvider> provider = std::make_shared<services::FakeLocationProvider>();
  std::shared_ptr<services::FakeGeocoder> geocoder = std::make_shared<services::FakeGeocoder>();
  opened_testing::OpenedScreens opened;
};

TEST_F(NearbyTest, AFixAsksForTheFixedPointLongitudeFirstAndTheHeaderNamesThePlace) {
  sandbox();
  auto tab = open();
  EXPECT_EQ(tab->addressLable()->plainText(), " 定位中");
  ASSERT_TRUE(provider->isUpdating());
  EXPECT_EQ(provider->lastDistanceFilter, 100);
  EXPECT_TRUE(sent().empty()) << "nothing is sent before a fix";
  ASSERT_TRUE(provider->deliverFix({31.9, 118.7}));  // wherever the device is
  EXPECT_FALSE(provider->isUpdating());
  ASSERT_TRUE(waitForRequests());
  driver().settle();
  auto asked = sent("trader/nearby");
  ASSERT_EQ(asked.size(), 1u);
  // The device reported another point; the coordinate is the default centre, longitude first, at
  // six decimals.
  EXPECT_EQ(asked[0].fields.value("coord", ""), "120.155000,30.274000");
  EXPECT_FALSE(asked[0].fields.contains("offset"));
  // The device's position reaches the geocoder converted to the offset datum.
  ASSERT_EQ(geocoder->asked.size(), 1u);
  // Not equal, yet within 0.01 in latitude: the datum shift is small.
  EXPECT_NE(geocoder->asked[0], (services::LocationCoordinate2D{31.9, 118.7}));
  EXPECT_NEAR(geocoder->asked[0].latitude, 31.9, 0.01);
  EXPECT_EQ(tab->addressLable()->plainText(), " 青禾广场");
  ASSERT_FALSE(tab->tableArr().empty());
  EXPECT_LT(tab->tableArr().size(), 20u);
  EXPECT_EQ(tab->refreshFooter()->state(), ui::RefreshState::NoMoreData);
  auto first = tab->tableArr().at<model::ShopNear>(0);
  EXPECT_TRUE(driver().isTextVisible(first->branch_title.value_or("?")));
  EXPECT_TRUE(driver().isTextVisible(first->branch_address.value_or("?")));

  EXPECT_TRUE(driver().tapText(first->branch_title.value_or("?")));
  EXPECT_EQ(opened.last().screen, "seller");
  EXPECT_EQ(opened.last().id, first->_id);
  EXPECT_EQ(opened.last().type, first->bespeakid);
  EXPECT_TRUE(navigation()->viewControllers().back()->hidesBottomBarWhenPushed());
}

TEST_F(NearbyTest, AFullReplyStillEndsPagingAndAFailedFixKeepsTheRows) {
  auto& transport = recording();
  auto tab = open();
  provider->deliverFix({30.27, 120.15});
  json shops = json::array();
  // Twenty shops, a full reply; the footer must still report no more data.
  for (int i = 0; i < 20; ++i) shops.push_back({{"_id", std::to_string(i)}, {"branch_title", "店" + std::to_string(i)}});
  transport.answerJSON(transport.last().id, {{"status", "y"}, {"shop", shops}});
  driver().settle();
  EXPECT_EQ(tab->tableArr().size(), 20u);
  EXPECT_EQ(tab->refreshFooter()->state(), ui::RefreshState::NoMoreData);

  // This refresh fails, and it must end the pull without clearing the twenty rows or sending a
  // second request.
  driver().pullToRefresh(*tab->tableView());
  ASSERT_TRUE(provider->deliverFailure());
  driver().settle();
  EXPECT_EQ(tab->addressLable()->plainText(), " 获取地址失败");
  EXPECT_EQ(tab->tableArr().size(), 20u);
  EXPECT_FALSE(tab->refreshHeader()->isRefreshing());
  EXPECT_EQ(transport.count(), 1u);
}

TEST_F(NearbyTest, LocationDeniedOrOffAlertsAndEndsTheRefreshWithoutARequest) {
  auto& transport = recording();
  for (bool off : {false, true}) {
    // First pass: permission denied with services on. Second pass: services off with permission
    // granted, which reaches the alert through locationServicesEnabled alone.
    provider->status = off ? services::LocationAuthorization::AuthorizedAlways : services::LocationAuthorization::Denied;
    provider->servicesEnabled = !off;
    auto tab = open();
    auto popups = driver().popups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "提示");
    EXPECT_EQ(popups[0].message, "需要开启定位服务,请到设置->隐私,打开定位服务");
    EXPECT_EQ(popups[0].buttons, std::vector<std::string>{"确定"});
    EXPECT_TRUE(driver().tapPopupButton("确定"));
    EXPECT_EQ(tab->addressLable()->plainText(), " 获取地址失败");
    EXPECT_FALSE(tab->refreshHeader()->isRefreshing());
    EXPECT_TRUE(driver().isTextVisible("暂无数据"));
    EXPECT_FALSE(provider->isUpdating());
  }
  // Neither pass may reach the nearby request.
  EXPECT_EQ(transport.count(), 0u);
}

TEST_F(NearbyTest, TheAddressIsShownAsPlainTextWhateverTheGeocoderSays) {
  auto& transport = recording();
  // A name full of tags and an entity, which the header must show literally.
  geocoder->placemarks = {{"<thumb>x</thumb><help>&amp;", "", {}}};
  auto tab = open();
  provider->deliverFix({30.27, 120.15});
  transport.answerJSON(transport.last().id, {{"status", "y"}, {"shop", json::array()}});
  driver().settle();
  EXPECT_EQ(tab->addressLable()->plainText(), " <thumb>x</thumb><help>&amp;");
  // The help text is tappable but its action is empty, so nothing is pushed.
  EXPECT_TRUE(driver().tapText("<thumb>x</thumb><help>&amp;")) << driver().lastFailure();  // a tap that does nothing
  EXPECT_EQ(navigation()->viewControllers().size(), 1u);
  // An absent address leaves only the blank before it.
  tab->loadAddressLable(std::nullopt);
  EXPECT_EQ(tab->addressLable()->plainText(), " ");
}

}  // namespace
}  // namespace catalogue
