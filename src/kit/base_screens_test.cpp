/*
 * Drives the base screens through the test driver inside navigation stacks and checks the result.
 * The table screen is checked for its lone message row, the errMsg text and the empty table while
 * it reloads. The plain screen is checked for dropping its HUD and its request group, keyed by
 * class name, on the shared API client. The scroll screen is checked for content that sets the
 * scrollable height.
 */
#include "kit/base_screens.h"

#include <gtest/gtest.h>

#include "api/api_client.h"
#include "base/http/recording_transport.h"
#include "base/testing/temp_home.h"
#include "ui/label.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"
#include "ui/testing/driver.h"

namespace kit {
namespace {

// A table screen whose own init fills its list, as several screens do.
class FilledTVC : public QUTVC {
 public:
  // Runs before initWithStyle applies the style, so the test can see that the item survives.
  FilledTVC() { tableArr().push_back(std::make_shared<std::string>("第一行")); }
};

class ScrollScreen : public QUScrollVC {
 public:
  // The label sits 900 points below the content view's top, and its bottom is pinned to the
  // content view's bottom. The content view's height therefore follows the label and the
  // scrollable height grows past 900.
  void viewDidLoad() override {
    QUScrollVC::viewDidLoad();
    auto label = ui::make<ui::Label>();
    label->setText("底部");
    contentView()->addSubview(label);
    label->makeConstraints({label->topAnchor() == contentView()->topAnchor() + 900,
                            label->leftAnchor() == contentView()->leftAnchor(),
                            label->bottomAnchor() == contentView()->bottomAnchor()});
  }
};

// With no items the table still has one row, in the message cell, and it shows errMsg or nothing.
// While reloading it has no rows at all.
TEST(QUTVC, TheMessageRowShowsErrMsgAndNothingWhileReloading) {
  ui::testing::Driver driver;
  auto screen = ui::make<QUTVC>();
  auto nav = ui::make<ui::NavigationController>(screen);
  nav->navigationBar()->setTranslucent(false);  // as every stack of the application has it
  driver.show(nav);
  auto& table = *screen->tableView();
  EXPECT_EQ(screen->view()->backgroundColor(), kScreenBackgroundColor);
  // The lone row exists before any errMsg is set, with no visible text.
  ASSERT_EQ(table.numberOfRowsInSection(0), 1) << "an empty, nil-message row";
  EXPECT_EQ(table.rectForRowAtIndexPath({0, 0}).height(), 50);
  auto cell = table.cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->reuseIdentifier(), QUTVC::kMessageCellIdentifier);
  EXPECT_FALSE(cell->textLabel()->visibleText());
  EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);

  // Setting errMsg alone does not redraw; the reload and settle make the text visible.
  screen->setErrMsg("暂无数据");
  table.reloadData();
  driver.settle();
  EXPECT_TRUE(driver.isTextVisible("暂无数据"));
  EXPECT_TRUE(driver.tapText("暂无数据")) << driver.lastFailure();
  EXPECT_FALSE(table.indexPathForSelectedRow()) << "a tap only deselects it";

  // While the table reloads, the message row is withdrawn, so no stale error is shown.
  screen->setTableIsReloading(true);
  table.reloadData();
  driver.settle();
  EXPECT_EQ(table.numberOfRowsInSection(0), 0);
  EXPECT_FALSE(driver.isTextVisible("暂无数据"));
}

// initWithStyle builds the subclass so that its own constructor has already filled tableArr. Only
// then does the style take effect once the view loads.
TEST(QUTVC, InitWithStyleRunsTheScreensOwnInitFirst) {
  ui::testing::Driver driver;
  auto screen = QUTVC::initWithStyle<FilledTVC>(ui::TableViewStyle::Grouped);
  EXPECT_EQ(screen->tableArr().size(), 1u);
  EXPECT_EQ(*screen->tableArr().at<std::string>(0), "第一行");
  // at<T> checks the stored item's type. A string read as int gives an empty result, not a cast.
  EXPECT_FALSE(screen->tableArr().at<int>(0)) << "an item read as another class is no item";
  driver.show(ui::make<ui::NavigationController>(screen));
  EXPECT_EQ(screen->tableView()->style(), ui::TableViewStyle::Grouped);
  // Below the opaque bar, the table fills the screen's view.
  EXPECT_EQ(screen->tableView()->frame(), screen->view()->bounds());
}

class DetailScreen : public QUVC {};

// Covering a screen hides the HUD but keeps its requests. Popping it drops its group but not the
// request in flight.
TEST(QUVC, LeavingDismissesTheHUDAndPoppingDropsTheRequestGroup) {
  // A throwaway home with an API base URL gives the client somewhere to send requests.
  base::testing::TempHome home("kit-base");
  home.setSetting("apiBaseURL", "http://api.test/app/");
  auto transport = std::make_shared<base::http::RecordingTransport>();
  // The recording transport keeps requests pending, so the count after popping shows they were not
  // cut off. It is reset at the end so later tests get the normal transport.
  api::APIClient::setTransportForTesting(transport);
  ui::testing::Driver driver;
  auto nav = ui::make<ui::NavigationController>(ui::make<QUVC>());
  driver.show(nav);
  auto detail = ui::make<DetailScreen>();
  nav->pushViewController(detail, false);
  auto& client = api::APIClient::sharedClient();
  // Tagging with the detail screen files the request under its class name, "DetailScreen".
  client.loadWithTag(detail, "products_app/products?", std::nullopt, [](api::APIObjectPtr) {});
  ui::ProgressHUD::showWithStatus("加载中...");

  nav->pushViewController(ui::make<QUVC>(), false);
  driver.settle();
  EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Hidden) << "covered: the HUD goes";
  EXPECT_EQ(client.conDic().count("DetailScreen"), 1u) << "covered, not popped: the group stays";

  // This pop only removes the covering screen, so the detail screen is on top again and its group
  // stays.
  nav->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_EQ(client.conDic().count("DetailScreen"), 1u);
  // This pop removes the detail screen itself, and its group goes with it.
  nav->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_EQ(client.conDic().count("DetailScreen"), 0u) << "popped: its group is dropped";
  EXPECT_EQ(transport->pending().size(), 1u) << "the request still runs to its end";
  api::APIClient::setTransportForTesting(nullptr);
}

// The content view spans the scroll view's width, and the label's 900-point offset makes the
// content taller than 900. Scrolling by 900 then brings the bottom label into view.
TEST(QUScrollVC, TheContentSetsTheScrollableHeight) {
  ui::testing::Driver driver;
  auto screen = ui::make<ScrollScreen>();
  driver.show(ui::make<ui::NavigationController>(screen));
  auto& scroll = *screen->scrollView();
  EXPECT_EQ(screen->contentView()->tag(), QUScrollVC::kContentViewTag);
  EXPECT_EQ(scroll.frame(), screen->view()->bounds());
  EXPECT_EQ(screen->contentView()->frame().width(), scroll.frame().width());
  EXPECT_GT(scroll.contentSize().height, 900);
  EXPECT_FALSE(scroll.showsVerticalScrollIndicator());
  EXPECT_FALSE(driver.isTextVisible("底部"));
  driver.scroll(scroll, 900);
  EXPECT_TRUE(driver.isTextVisible("底部"));
}

}  // namespace
}  // namespace kit
