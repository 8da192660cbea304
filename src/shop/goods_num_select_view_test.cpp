/*
 * Tests the choice overlay alone on a window shown by a test driver, with no server. It checks how
 * choice texts split, how buttons lay out in rows of three, what reaches the callback, the count's
 * floor of one, and which taps close the overlay. The fixture's open builds an item from the given
 * colour and size texts, shows the overlay and records every callback call in choice with a
 * running call count.
 */
#include "shop/goods_num_select_view.h"

#include <gtest/gtest.h>

#include "kit/base_screens.h"
#include "ui/testing/driver.h"
#include "ui/window.h"

namespace shop {
namespace {

struct Choice {
  int count = 0;
  std::optional<std::string> color, size;
  int calls = 0;
};

class ChooserTest : public ::testing::Test {
 protected:
  std::shared_ptr<GoodsNumSelectView> open(std::optional<std::string> color, std::optional<std::string> size,
                                           std::optional<std::string> type = std::nullopt) {
    auto goods = std::make_shared<model::GoodsThumb>();
    goods->g_name = "梧桐笋干";
    goods->g_price = 3600;
    goods->g_integral = "1200";
    goods->g_color = std::move(color);
    goods->g_size = std::move(size);
    auto overlay = GoodsNumSelectView::showWithItem(goods, std::move(type));
    overlay->setCallBack([this](int count, std::optional<std::string> c, std::optional<std::string> s) {
      // calls is carried over and raised, so the tests can tell no call, one call or repeated
      // calls apart.
      choice = {count, c, s, choice.calls + 1};
    });
    driver.settle();
    return overlay;
  }
  ui::View* overlayOnWindow() { return driver.keyWindow()->viewWithTag(GoodsNumSelectView::kWindowTag).get(); }

  ui::testing::Driver driver;
  // This member is initialised after driver because it is declared after it, and it uses driver to
  // show the window.
  std::shared_ptr<ui::Window> window = driver.show(ui::make<kit::QUVC>());
  Choice choice;
};

TEST(ChooserSplit, OnlyTheFullWidthCommaSplits) {
  EXPECT_EQ(GoodsNumSelectView::splitChoices("红，蓝，绿，白"), (std::vector<std::string>{"红", "蓝", "绿", "白"}));
  EXPECT_EQ(GoodsNumSelectView::splitChoices("红,蓝"), (std::vector<std::string>{"红,蓝"}));
  EXPECT_EQ(GoodsNumSelectView::splitChoices("L"), (std::vector<std::string>{"L"}));
}

TEST_F(ChooserTest, ChoicesReachTheCallbackAndTheOverlayGoes) {
  auto overlay = open("红，蓝，绿，白", "S，M");
  ASSERT_EQ(overlay->colorArr().size(), 4u);
  ASSERT_EQ(overlay->sizeArr().size(), 2u);
  // Three colours a row over the width right of the title; the fourth starts a row of its own.
  auto frameIn = [&](const std::shared_ptr<ui::Button>& b) { return b->convertRectToView(b->bounds(), nullptr); };
  auto c0 = frameIn(overlay->colorArr()[0]), c1 = frameIn(overlay->colorArr()[1]), c2 = frameIn(overlay->colorArr()[2]),
       c3 = frameIn(overlay->colorArr()[3]);
  EXPECT_DOUBLE_EQ(c0.minY(), c1.minY());
  EXPECT_NEAR(c1.width(), c0.width(), 0.5);
  EXPECT_NEAR(c1.minX(), c0.maxX() + 20, 0.5);
  EXPECT_NEAR(c3.minY(), c0.maxY() + 10, 0.5);
  EXPECT_NEAR(c3.minX(), c0.minX(), 0.5);
  EXPECT_GT(c0.width(), c3.width());
  (void)c2;

  ASSERT_TRUE(driver.tapText("蓝"));
  ASSERT_TRUE(driver.tapText("绿"));
  ASSERT_TRUE(driver.tapText("M"));
  EXPECT_EQ(overlay->colorStr(), "绿");
  ASSERT_TRUE(driver.tap(*overlay->numField()->plusButton()));
  ASSERT_TRUE(driver.tap(*overlay->numField()->plusButton()));
  ASSERT_TRUE(driver.tapText("加入购物车"));
  EXPECT_EQ(choice.calls, 1);
  EXPECT_EQ(choice.count, 3);
  EXPECT_EQ(choice.color, "绿");
  EXPECT_EQ(choice.size, "M");
  EXPECT_FALSE(overlayOnWindow());
}

TEST_F(ChooserTest, NothingChosenGivesAbsentTextsAndTheCountStaysAtLeastOne) {
  // An empty size text builds no section, the same as nullopt.
  auto overlay = open(std::nullopt, "");
  EXPECT_TRUE(overlay->colorArr().empty());
  EXPECT_TRUE(overlay->sizeArr().empty());
  EXPECT_FALSE(driver.isTextVisible("颜色"));
  EXPECT_TRUE(driver.isTextVisible("￥36.00元"));
  // Minus at the floor of 1 leaves 1, so the callback gets 1 and two absent choices.
  ASSERT_TRUE(driver.tap(*overlay->numField()->minusButton()));
  ASSERT_TRUE(driver.tapText("加入购物车"));
  EXPECT_EQ(choice.count, 1);
  EXPECT_FALSE(choice.color);
  EXPECT_FALSE(choice.size);
}

TEST_F(ChooserTest, TheVeilClosesWithoutAChoiceAndThePanelDoesNot) {
  auto overlay = open("红", std::nullopt, "669");
  EXPECT_TRUE(driver.isTextVisible("积分：1200"));
  ui::Rect panel = overlay->panel()->convertRectToView(overlay->panel()->bounds(), nullptr);
  // The panel's empty right part beside the stepper.
  auto stepper = overlay->numField()->convertRectToView(overlay->numField()->bounds(), nullptr);
  // A drag with no movement acts as a tap on the panel's empty right part beside the stepper,
  // which must keep the overlay open.
  driver.drag({panel.maxX() - 5, stepper.minY() + 5}, {panel.maxX() - 5, stepper.minY() + 5}, 1);
  EXPECT_TRUE(overlayOnWindow());
  // Point (20, 40) lies on the veil above the panel, so the overlay closes without calling back.
  driver.drag({20, 40}, {20, 40}, 1);
  EXPECT_FALSE(overlayOnWindow());
  EXPECT_EQ(choice.calls, 0);
  GoodsNumSelectView::dismissView();  // none left: nothing happens
}

}  // namespace
}  // namespace shop
