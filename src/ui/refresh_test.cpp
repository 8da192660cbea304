/*
 * Tests the pull-down header and the load-more footer inside a table view shown through the
 * testing driver, with touches fed to the window and scrolls made by the driver. RefreshScreen
 * blanks the header's titles, turns the footer's automatic refresh off, hides its refreshing title
 * and counts the loads each control triggers. The cases cover pull and release, a refresh begun
 * before the screen is shown, the footer's hidden and no-more-data states, where the footer stands
 * at the end of long and short lists, and that the target is held weakly.
 */
#include "ui/refresh.h"

#include <gtest/gtest.h>

#include "ui/tab_bar_controller.h"
#include "ui/table_view.h"
#include "ui/testing/driver.h"
#include "ui/view_controller.h"

namespace ui {
namespace {

// A list of `rows` rows with a pull-down header and a load-more footer, as the list bases set them up.
class RefreshScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
 public:
  explicit RefreshScreen(int rows) : rows(rows) {}

  void loadView() override {
    ViewController::loadView();
    table = make<TableView>(view()->bounds());
    // The table holds the screen weakly, so it does not keep its own controller alive.
    table->setDataSource(weakAs<TableViewDataSource>(this));
    table->setDelegate(weakAs<TableViewDelegate>(this));
    view()->addSubview(table);
    header = RefreshHeader::withTarget(this, &RefreshScreen::loadHeader);
    // Empty titles leave the header without text; WillRefresh shows Refreshing's empty title as
    // well.
    for (auto state : {RefreshState::Idle, RefreshState::Pulling, RefreshState::Refreshing}) header->setTitle("", state);
    table->setRefreshHeader(header);
    footer = RefreshFooter::withTarget(this, &RefreshScreen::loadFooter);
    footer->setAutomaticallyRefresh(false);
    footer->setRefreshingTitleHidden(true);
    table->setRefreshFooter(footer);
  }

  int tableViewNumberOfRowsInSection(TableView&, int) override { return rows; }
  TableViewCellPtr tableViewCellForRowAtIndexPath(TableView&, IndexPath ip) override {
    auto cell = make<TableViewCell>();
    // Numbered row texts let the tests check which rows are on screen.
    cell->textLabel()->setText("第" + std::to_string(ip.row) + "行");
    return cell;
  }

  void loadHeader() { ++headerLoads; }
  void loadFooter() { ++footerLoads; }

  int rows;
  std::shared_ptr<TableView> table;
  std::shared_ptr<RefreshHeader> header;
  std::shared_ptr<RefreshFooter> footer;
  int headerLoads = 0, footerLoads = 0;
};

TEST(Refresh, PullingDownPastTheHeaderRefreshesOnRelease) {
  testing::Driver driver;
  auto screen = make<RefreshScreen>(30);
  driver.show(screen);
  auto& table = *screen->table;
  auto header = screen->header;

  // Pulled, still held: pulling; pushed back: idle again; nothing runs.
  Window* window = driver.keyWindow();
  // Past the top the content follows at half speed. 150 points of finger move it 75 down, and 75 ≥
  // 54 gives Pulling. Back at 20 points it is 10 down, which gives Idle.
  window->touchBegan({100, 100});
  for (double y = 100; y <= 250; y += 10) window->touchMoved({100, y});
  EXPECT_EQ(header->state(), RefreshState::Pulling);
  for (double y = 250; y >= 120; y -= 10) window->touchMoved({100, y});
  EXPECT_EQ(header->state(), RefreshState::Idle);
  // Released while Idle: there is no Pulling state to turn into a refresh, so nothing runs.
  window->touchEnded({100, 120});
  driver.settle();
  EXPECT_EQ(screen->headerLoads, 0);

  driver.pullToRefresh(table);
  EXPECT_EQ(header->state(), RefreshState::Refreshing);
  EXPECT_EQ(screen->headerLoads, 1);
  // The top inset is now 54, so the content settles at −54 instead of 0.
  EXPECT_EQ(table.contentOffset().y, -RefreshHeader::kHeight) << "the header stays in view while it refreshes";
  EXPECT_FALSE(header->stateLabel()->visibleText()) << "the list bases blank the header's texts";
  // A refreshing header ignores the drag, and the release finds no Pulling state.
  driver.pullToRefresh(table);
  EXPECT_EQ(screen->headerLoads, 1) << "a refresh in progress is not started again";

  header->endRefreshing();
  driver.settle();
  EXPECT_EQ(header->state(), RefreshState::Idle);
  // endRefreshing narrows the inset back to 0, and the offset is clamped to the new minimum.
  EXPECT_EQ(table.contentOffset().y, 0);
  EXPECT_EQ(table.contentInset().top, 0);
}

TEST(Refresh, BeginRefreshingOutsideAWindowWaitsUntilShown) {
  testing::Driver driver;
  auto screen = make<RefreshScreen>(3);
  // Loading the view builds the table and its controls without putting them in a window.
  screen->view();  // loaded, not shown
  screen->header->beginRefreshing();
  EXPECT_EQ(screen->header->state(), RefreshState::WillRefresh);
  EXPECT_TRUE(screen->header->isRefreshing());
  EXPECT_EQ(screen->headerLoads, 0);
  // Showing the screen puts the header in a window, and didMoveToWindow turns WillRefresh into
  // Refreshing.
  driver.show(screen);
  EXPECT_EQ(screen->header->state(), RefreshState::Refreshing);
  EXPECT_EQ(screen->headerLoads, 1);
}

TEST(Refresh, FooterLoadsOnPullUpOnlyWhenShownAndNotAtTheEnd) {
  testing::Driver driver;
  auto screen = make<RefreshScreen>(30);
  driver.show(screen);
  auto& table = *screen->table;
  auto footer = screen->footer;

  footer->setHidden(true);
  driver.pullUpToLoadMore(table);
  EXPECT_EQ(screen->footerLoads, 0) << "a hidden footer does nothing";

  footer->setHidden(false);
  // Back to the top, then 600 points down. With automatic refresh off, only a pull past the end
  // and a release would load.
  driver.scroll(table, -5000);
  driver.scroll(table, 600);
  EXPECT_EQ(screen->footerLoads, 0) << "automatic refresh is off: scrolling near the end loads nothing";
  driver.pullUpToLoadMore(table);
  EXPECT_EQ(footer->state(), RefreshState::Refreshing);
  EXPECT_EQ(screen->footerLoads, 1);
  EXPECT_TRUE(footer->stateLabel()->isHidden()) << "its text is hidden while refreshing";
  // The footer's setInsetShown does nothing; its room comes from bottomRoom in the scroll view.
  EXPECT_EQ(table.contentInset().bottom, 0) << "the screen's own inset is left alone";

  footer->endRefreshing();
  // Ending first takes the footer out of Refreshing; in NoMoreData it then ignores scrolling.
  footer->setState(RefreshState::NoMoreData);
  driver.pullUpToLoadMore(table);
  EXPECT_EQ(screen->footerLoads, 1) << "no more data: a pull loads nothing";
  EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
  footer->endRefreshing();
  EXPECT_EQ(footer->state(), RefreshState::Idle) << "ending returns it to idle, whatever state it had";
}

TEST(Refresh, TheEndOfALongListScrollsTheShownFooterIntoViewAboveATabBar) {
  // Runs once alone and once under a tab bar, where the visible area ends TabBar::kHeight higher.
  for (bool inTabs : {false, true}) {
    SCOPED_TRACE(inTabs ? "under a tab bar" : "alone");
    testing::Driver driver;
    auto screen = make<RefreshScreen>(30);
    if (inTabs) {
      auto tabs = make<TabBarController>();
      tabs->setViewControllers({screen});
      driver.show(tabs);
    } else {
      driver.show(screen);
    }
    auto& table = *screen->table;
    screen->footer->setState(RefreshState::NoMoreData);
    driver.scroll(table, 5000);
    EXPECT_TRUE(driver.isTextVisible("第29行"));
    EXPECT_TRUE(driver.isTextVisible("没有更多数据了"));
    Rect footer = screen->footer->convertRectToView(screen->footer->bounds(), nullptr);
    // The footer's bottom meets the bottom of the 667-point visible area, or the top of the tab
    // bar.
    EXPECT_EQ(footer.maxY(), 667 - (inTabs ? TabBar::kHeight : 0));

    // A hidden footer takes no room: the last row ends the content.
    screen->footer->setHidden(true);
    driver.scroll(table, -100);
    driver.scroll(table, 5000);
    // With the footer hidden, bottomRoom drops its 44 points, so the maximum offset is the content
    // height minus the visible height.
    EXPECT_EQ(table.contentOffset().y, table.contentSize().height - 667 + (inTabs ? TabBar::kHeight : 0));
  }
}

TEST(Refresh, FooterOfAShortListAndAutomaticRefresh) {
  testing::Driver driver;
  auto screen = make<RefreshScreen>(3);
  driver.show(screen);
  // Three rows of 44 points put the footer at 132.
  EXPECT_EQ(screen->footer->frame().y(), 3 * 44) << "right under the last row";
  screen->footer->setAutomaticallyRefresh(true);
  // The whole list and footer (176 points) fit in the 667-point view, so any drag already shows
  // the footer and loads.
  driver.scroll(*screen->table, 30);
  EXPECT_EQ(screen->footerLoads, 1) << "with automatic refresh a drag that shows the footer loads";
}

TEST(Refresh, TargetIsHeldWeakly) {
  testing::Driver driver;
  auto screen = make<RefreshScreen>(3);
  screen->view();
  auto header = screen->header;
  std::weak_ptr<RefreshScreen> weak = screen;
  // Drops the test's own reference; nothing else holds the screen strongly.
  screen.reset();
  EXPECT_TRUE(weak.expired()) << "the header does not keep its screen alive";
  // A bare scroll view in a window gives the header a window, so beginRefreshing goes straight to
  // Refreshing and sends the action to a target that is gone.
  auto holder = make<ScrollView>(Rect{0, 0, 375, 667});
  holder->setRefreshHeader(header);
  auto window = make<Window>();
  window->addSubview(holder);
  header->beginRefreshing();  // the screen is gone: nothing runs, nothing breaks
  EXPECT_EQ(header->state(), RefreshState::Refreshing);
}

}  // namespace
}  // namespace ui
