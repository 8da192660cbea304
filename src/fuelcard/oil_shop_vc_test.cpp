/*
 * Shows the shop on a stack above a plain screen and checks its title, the banner height, each
 * tile's text, picture and size, the first row's place and the note. It then taps one tile and
 * checks that the stack still holds two screens with the shop on top and that nothing was sent.
 */
#include "fuelcard/oil_shop_vc.h"

#include <gtest/gtest.h>

#include "catalogue/custom_btn_view.h"
#include "fuelcard/fuelcard_test_support.h"

namespace fuelcard {
namespace {

using testing::FuelcardScreenTest;

TEST_F(FuelcardScreenTest, TheStationShopShowsItsSixClassesWhoseTilesOnlyHighlight) {
  auto shop = ui::make<OilShopVC>();
  auto nav = showStack({ui::make<kit::QUVC>(), shop});
  EXPECT_EQ(driver().topTitle(), "网上超市");
  auto banner = shop->contentView()->subviews().front();
  // The expected values assume a screen 375 points wide.
  EXPECT_EQ(banner->frame().height(), 375 * 0.4);
  for (const auto& tile : OilShopVC::kTiles) {
    auto view = std::dynamic_pointer_cast<catalogue::CustomBtnView>(shop->contentView()->viewWithTag(tile.tag));
    ASSERT_TRUE(view) << tile.title;
    EXPECT_EQ(view->textLable->text(), tile.title);
    ASSERT_TRUE(view->imgView->image()) << tile.image;
    // Three to a row, 5 apart and from the edges, 1.2 times as tall as wide, under the banner.
    EXPECT_NEAR(view->frame().width(), (375 - 20) / 3.0, 0.5);
    EXPECT_NEAR(view->frame().height(), view->frame().width() * 1.2, 0.5);
  }
  EXPECT_EQ(shop->contentView()->viewWithTag(110)->frame().y(), banner->frame().height() + 5);
  EXPECT_TRUE(driver().isTextVisible(OilShopVC::kNote));

  ASSERT_TRUE(driver().tapText("香烟")) << driver().lastFailure();
  // Lets time pass so that a push, had the tap made one, would show in the count.
  driver().advance(1);
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(driver().topClassName(), "OilShopVC");
  EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace fuelcard
