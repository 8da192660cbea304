/*
 * Puts a four-title bar on a screen through addSegWithSectionTitles, with the screen as target,
 * and records the index each ValueChanged reports.
 */
#include "kit/segmented_bar.h"

#include <gtest/gtest.h>

#include "ui/testing/driver.h"
#include "ui/view_controller.h"

namespace kit {
namespace {

class SortScreen : public ui::ViewController {
 public:
  void viewDidLoad() override {
    bar = UIView_Custom::addSegWithSectionTitles(*view(), {"全部", "人气", "销量", "价格"}, this, &SortScreen::changed);
    bar->setFrame({0, 100, 320, 40});
  }
  void changed(SegmentedBar* sender) { chosen.push_back(sender->selectedSegmentIndex()); }

  std::shared_ptr<SegmentedBar> bar;
  std::vector<int> chosen;
};

// Tapping 价格 twice reports 3 only once. Tapping 全部 then reports 0. Selecting 2 in code recolours
// label 2 and reports nothing.
TEST(SegmentedBar, ReportsOnlyAChangeOfSegment) {
  ui::testing::Driver driver;
  auto screen = ui::make<SortScreen>();
  driver.show(screen);
  auto& bar = *screen->bar;
  EXPECT_EQ(bar.backgroundColor(), ui::Color::white(0.961f));
  EXPECT_EQ(bar.selectedSegmentIndex(), 0);
  EXPECT_EQ(bar.titleLabels()[0]->textColor(), kThemeColor);
  EXPECT_EQ(bar.titleLabels()[1]->textColor(), ui::Color::gray());

  ASSERT_TRUE(driver.tapText("价格"));
  ASSERT_TRUE(driver.tapText("价格"));
  ASSERT_TRUE(driver.tapText("全部"));
  EXPECT_EQ(screen->chosen, (std::vector<int>{3, 0}));
  bar.setSelectedSegmentIndex(2);
  EXPECT_EQ(screen->chosen.size(), 2u) << "selecting in code sends nothing";
  EXPECT_EQ(bar.titleLabels()[2]->textColor(), kThemeColor);
}

}  // namespace
}  // namespace kit
