/*
 * Exercises the refresh list bases through small screens that ask the API client for goods pages
 * over a recording transport. Each test shows a screen in a navigation controller and lets 0.1 s
 * pass so the load started on appearing is sent. It then answers, fails or reorders the pending
 * requests and checks the list, `startId`, the header and footer states, the message row and the
 * separators. Every request carries the `Load` captured when it was sent, so answering an older
 * request than the newest exercises the path where a stale reply is dropped.
 */
#include "kit/refresh_screens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/api_client.h"
#include "base/http/recording_transport.h"
#include "base/testing/temp_home.h"
#include "model/store.h"
#include "ui/navigation_controller.h"
#include "ui/testing/driver.h"

namespace kit {
namespace {

using nlohmann::json;
using ui::RefreshState;

// Asks for a page of goods of the type and merges the answer into the screen's list.
template <class Screen>
void requestGoods(Screen& screen, const char* type, int32_t page) {
  // Taken after the base's `reloadTableViewDataSource` started the generation, so the reply is
  // judged against the load that sent it.
  auto load = screen.currentLoad();
  // Pages are `kPageSize` (20) goods long; `requestedPage` reads the page back from the request's
  // offset.
  api::APIClient::sharedClient().getProductListWithTag(
      ui::shared(&screen), type, page, QURefreshTVC::kPageSize, std::nullopt,
      [self = ui::shared(&screen), load](api::ListOf<model::GoodsThumb> list, api::APIObjectPtr reply) {
        // Merges the page, or only ends the control's refreshing when the load is no longer
        // current.
        self->reloadWithTableArr(list, reply, load);
      });
}

// A goods list of one type, as the catalogue's lists are built on the paged base.
class GoodsListScreen : public QURefreshPageCustomTVC {
 public:
  void reloadTableViewDataSource() override {
    // The base call comes first: it starts the generation that `requestGoods` captures, and
    // `startId()` is the page it asks for.
    QURefreshPageCustomTVC::reloadTableViewDataSource();
    requestGoods(*this, "826", startId());
  }
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override {
    return QURefreshPageCustomTVC::tableViewNumberOfRowsInSection(table, section);
  }
  // When the list has no goods at this row (the message row of an empty list), the base builds the
  // cell.
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override {
    auto goods = tableArr().at<model::GoodsThumb>(size_t(ip.row));
    if (!goods) return QURefreshPageCustomTVC::tableViewCellForRowAtIndexPath(table, ip);
    auto cell = ui::make<ui::TableViewCell>();
    cell->textLabel()->setText(goods->g_name);
    return cell;
  }
  double tableViewHeightForRowAtIndexPath(ui::TableView& table, ui::IndexPath ip) override {
    // Goods rows are 44 points high; the message row of an empty list keeps the base's height.
    return tableArr().empty() ? QURefreshPageCustomTVC::tableViewHeightForRowAtIndexPath(table, ip) : 44;
  }
};

// The address book's way: one list, every load replacing it.
class WholeListScreen : public QURefreshTVC {
 public:
  // This base starts at `startId` -1, so its first reply is merged as a whole list even though the
  // request itself asks for page 0.
  void reloadTableViewDataSource() override {
    QURefreshTVC::reloadTableViewDataSource();
    requestGoods(*this, "700", 0);
  }
};

// The carts' and the address book's way: a whole list the screen also changes, every load replacing it.
class EditedListScreen : public QURefreshTVC {
 public:
  // The merge moves `startId` to the next page, and the completion sets it back to -1 afterwards,
  // so every load of this screen is merged as a whole list.
  void reloadTableViewDataSource() override {
    QURefreshTVC::reloadTableViewDataSource();
    auto load = currentLoad();
    api::APIClient::sharedClient().getProductListWithTag(
        ui::shared(this), "700", 0, kPageSize, std::nullopt,
        [self = ui::shared(this), load](api::ListOf<model::GoodsThumb> list, api::APIObjectPtr reply) {
          self->reloadWithTableArr(list, reply, load);
          self->setStartId(-1);
        });
  }
};

// Builds a successful reply of `count` goods numbered from `first`: `goodsPage(20, 20)` holds the
// goods named "商品20" through "商品39"; a count of 0 gives an empty products array.
json goodsPage(int first, int count) {
  json products = json::array();
  for (int i = first; i < first + count; ++i)
    products.push_back({{"_id", std::to_string(i)}, {"g_name", "商品" + std::to_string(i)}});
  return {{"status", "y"}, {"info", "ok"}, {"products", products}};
}

class RefreshListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.setSetting("signingKey", "0123456789ABCDEF0123456789ABCDEF");
    home.setSetting("apiBaseURL", "http://api.test/app/");
    // The shared store is reset on both sides of each test, so no test sees another's goods.
    model::Store::resetShared();
    api::APIClient::setTransportForTesting(transport);
  }
  void TearDown() override {
    api::APIClient::setTransportForTesting(nullptr);
    model::Store::resetShared();
  }

  template <class Screen>
  std::shared_ptr<Screen> showList() {
    auto screen = ui::make<Screen>();
    driver.show(ui::make<ui::NavigationController>(screen));
    // The delayed first load fires here, so the request for page 0 is pending when the screen is
    // returned.
    driver.advance(0.1);  // the first refresh, 0.1 s after it appears
    return screen;
  }
  // An edited list pushed over a root screen, loaded with three goods.
  std::pair<std::shared_ptr<ui::NavigationController>, std::shared_ptr<EditedListScreen>> pushedEditedList() {
    // The list is pushed over a root screen so that popping takes it off the stack while the stack
    // remains.
    auto nav = ui::make<ui::NavigationController>(ui::make<ui::ViewController>());
    driver.show(nav);
    auto screen = ui::make<EditedListScreen>();
    nav->pushViewController(screen, false);
    driver.advance(0.1);
    // Three goods; the completion has put `startId` back to -1.
    answer(goodsPage(0, 3));
    return {nav, screen};
  }
  // The page the newest request asks for.
  int requestedPage() const {
    auto offset = transport->last().field("offset");
    // Offset 40 gives page 2; a request without an offset gives -1.
    return offset ? std::stoi(*offset) / 20 : -1;
  }
  void answer(const json& reply) {
    ASSERT_FALSE(transport->pending().empty());
    ASSERT_TRUE(transport->answerJSON(transport->pending().back(), reply));
    // `settle` runs the completion, so the merge has happened by the time the caller checks.
    driver.settle();
  }
  void answerOldest(const json& reply) {
    ASSERT_FALSE(transport->pending().empty());
    // Answers the earliest pending request, so it lands after the later ones were sent and tests
    // the stale-load path.
    ASSERT_TRUE(transport->answerJSON(transport->pending().front(), reply));
    driver.settle();
  }
  static std::vector<std::string> names(const QUTVC& screen) {
    std::vector<std::string> out;
    for (auto& goods : screen.tableArr().all<model::GoodsThumb>()) out.push_back(goods->g_name.value_or(""));
    return out;
  }

  base::testing::TempHome home{"kit-refresh"};
  ui::testing::Driver driver;
  std::shared_ptr<base::http::RecordingTransport> transport = std::make_shared<base::http::RecordingTransport>();
};

TEST_F(RefreshListTest, PagesThroughRefreshLoadMoresAFailedPageItsRetryAndAnEmptyRefresh) {
  auto screen = showList<GoodsListScreen>();
  auto& table = *screen->tableView();
  auto footer = screen->refreshFooter();
  // One request only: the load started by appearing, for page 0.
  ASSERT_EQ(transport->count(), 1u);
  EXPECT_EQ(requestedPage(), 0);
  EXPECT_TRUE(screen->tableIsReloading());
  // The footer stays hidden until the list shows something.
  EXPECT_TRUE(footer->isHidden()) << "no footer under an empty list";

  answer(goodsPage(0, 20));
  EXPECT_EQ(screen->tableArr().size(), 20u);
  EXPECT_EQ(screen->startId(), 1);
  EXPECT_FALSE(screen->tableIsReloading());
  EXPECT_FALSE(footer->isHidden());
  // Exactly 20 goods: the footer stays idle, and `startId` moves from 0 to 1.
  EXPECT_EQ(footer->state(), RefreshState::Idle) << "a full page: more may follow";
  EXPECT_EQ(screen->refreshHeader()->state(), RefreshState::Idle);
  EXPECT_TRUE(driver.isTextVisible("商品0"));

  // The first load-more fails: it is no first page, so nothing is emptied and it is asked for again.
  driver.pullUpToLoadMore(table);
  ASSERT_EQ(transport->count(), 2u);
  EXPECT_EQ(requestedPage(), 1);
  // A transport failure on page 1 is neither page 0 nor a refusal, so the merge keeps the list,
  // keeps `startId` at 1 and leaves the footer idle.
  ASSERT_TRUE(transport->fail(transport->pending().back()));
  driver.settle();
  EXPECT_EQ(screen->tableArr().size(), 20u) << "a failed page appends nothing and keeps the list";
  EXPECT_EQ(screen->startId(), 1) << "and stays the page to load";
  EXPECT_EQ(footer->state(), RefreshState::Idle) << "pulling up asks for it again";
  EXPECT_FALSE(screen->tableIsReloading());

  driver.pullUpToLoadMore(table);
  ASSERT_EQ(transport->count(), 3u);
  EXPECT_EQ(requestedPage(), 1);
  answer(goodsPage(20, 20));
  EXPECT_EQ(screen->tableArr().size(), 40u);
  EXPECT_EQ(names(*screen)[20], "商品20");
  EXPECT_EQ(screen->startId(), 2);
  EXPECT_EQ(footer->state(), RefreshState::Idle);

  driver.pullUpToLoadMore(table);
  ASSERT_EQ(transport->count(), 4u);
  EXPECT_EQ(requestedPage(), 2);
  // Five goods are fewer than 20, so the footer turns to no more data; `startId` moves from 2 to
  // 3.
  answer(goodsPage(40, 5));
  EXPECT_EQ(screen->tableArr().size(), 45u);
  EXPECT_EQ(screen->startId(), 3);
  EXPECT_EQ(footer->state(), RefreshState::NoMoreData) << "a short third page ends the list";

  // The table is scrolled back to the top so the pull-down reaches the header.
  driver.scroll(table, -table.contentSize().height);
  driver.pullToRefresh(table);
  ASSERT_EQ(transport->count(), 5u);
  // Every pull-down of this base starts again at page 0, whatever page was loaded last.
  EXPECT_EQ(requestedPage(), 0);
  // An empty but successful page 0 empties the list, shows the no-data message, hides the footer
  // because nothing is shown, turns the separators off, and moves `startId` from 0 to 1.
  answer({{"status", "y"}, {"info", "ok"}, {"products", json::array()}});
  EXPECT_TRUE(screen->tableArr().empty()) << "the server's empty list replaces the old one";
  EXPECT_TRUE(driver.isTextVisible("暂无数据"));
  EXPECT_FALSE(driver.isTextVisible("商品0"));
  EXPECT_TRUE(footer->isHidden());
  EXPECT_EQ(table.separatorStyle(), ui::TableViewCellSeparatorStyle::None);
  EXPECT_EQ(screen->startId(), 1);
}

TEST_F(RefreshListTest, TheServersRefusalOfAPagePastTheEndEndsTheList) {
  // Exactly one full page: the server answers the next one with "n".
  auto screen = showList<GoodsListScreen>();
  answer(goodsPage(0, 20));
  auto footer = screen->refreshFooter();
  ASSERT_EQ(footer->state(), RefreshState::Idle);

  driver.pullUpToLoadMore(*screen->tableView());
  ASSERT_EQ(transport->count(), 2u);
  EXPECT_EQ(requestedPage(), 1);
  // A refusal is not taken as a lost page: with no items the footer turns to no more data, the 20
  // rows stay, and `startId` still moves from 1 to 2.
  answer({{"status", "n"}, {"info", "没有更多了"}, {"products", json::array()}});
  EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
  EXPECT_EQ(screen->tableArr().size(), 20u);
  EXPECT_EQ(screen->startId(), 2);
  EXPECT_FALSE(screen->tableIsReloading());

  // A footer with no more data does not fire, so neither pull sends a request.
  driver.pullUpToLoadMore(*screen->tableView());
  driver.pullUpToLoadMore(*screen->tableView());
  EXPECT_EQ(transport->count(), 2u) << "the end of the list asks no more";
  EXPECT_TRUE(driver.isTextVisible("没有更多数据了"));
}

TEST_F(RefreshListTest, AReplyOfAnEarlierLoadIsNotMerged) {
  auto screen = showList<GoodsListScreen>();
  ASSERT_EQ(transport->count(), 1u);
  // A filter change while the first load runs: a second load of page 0 starts at once.
  screen->beginHeaderRereshing();
  ASSERT_EQ(transport->count(), 2u);
  EXPECT_EQ(requestedPage(), 0);

  // The first load is no longer the latest; since the latest runs on the same header control, its
  // reply neither merges nor ends the refreshing.
  answerOldest(goodsPage(100, 20));
  EXPECT_TRUE(screen->tableArr().empty()) << "the earlier filter's answer is dropped";
  EXPECT_TRUE(screen->tableIsReloading()) << "the later load still runs";
  EXPECT_EQ(screen->refreshHeader()->state(), RefreshState::Refreshing);
  EXPECT_EQ(screen->startId(), 0);

  // The latest reply merges: three goods replace the empty list, and `startId` moves from 0 to 1.
  answer(goodsPage(0, 3));
  EXPECT_EQ(names(*screen), (std::vector<std::string>{"商品0", "商品1", "商品2"}));
  EXPECT_EQ(screen->startId(), 1);
  EXPECT_EQ(screen->refreshHeader()->state(), RefreshState::Idle);
}

TEST_F(RefreshListTest, ALoadMoreOvertakenByAPullDownEndsItsSpinnerAndAppendsNothing) {
  auto screen = showList<GoodsListScreen>();
  answer(goodsPage(0, 20));
  driver.pullUpToLoadMore(*screen->tableView());
  ASSERT_EQ(requestedPage(), 1);
  EXPECT_TRUE(screen->refreshFooter()->isRefreshing());

  // The pull-down puts `startId` back to 0 and starts a header load, which becomes the latest.
  screen->beginHeaderRereshing();
  ASSERT_EQ(requestedPage(), 0);
  // The load-more's reply is stale and ran on the footer, which the latest load does not use, so
  // only the footer's spinner ends and nothing is appended.
  answerOldest(goodsPage(20, 20));
  EXPECT_EQ(screen->tableArr().size(), 20u);
  EXPECT_FALSE(screen->refreshFooter()->isRefreshing());
  EXPECT_TRUE(screen->refreshHeader()->isRefreshing());

  // Page 0 replaces the list, and two goods are fewer than 20, so the footer says there is no more
  // data.
  answer(goodsPage(50, 2));
  EXPECT_EQ(names(*screen), (std::vector<std::string>{"商品50", "商品51"}));
  EXPECT_EQ(screen->refreshFooter()->state(), RefreshState::NoMoreData);
}

TEST_F(RefreshListTest, TheMessageRowShowsWhatAFailedOrEmptyFirstPageSays) {
  struct Case {
    const char* name;
    std::optional<json> reply;  // nullopt: the transport fails
    const char* shown;
  };
  // Each reply is the first page's: a failure shows the reply's text message or, failing that, the
  // network-error text; an empty success shows the no-data text.
  const std::vector<Case> cases = {
      {"the reply's message", json{{"status", "n"}, {"info", "服务器维护中"}}, "服务器维护中"},
      {"no message", json{{"status", "n"}}, "网络错误"},
      {"a message that is no text", json{{"status", "n"}, {"info", {{"code", 3}}}}, "网络错误"},
      {"no connection", std::nullopt, "网络请示失败，请检查网络"},
      {"an empty page", json{{"status", "y"}, {"products", json::array()}}, "暂无数据"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the transport lets each case count its single request from zero.
    transport->clear();
    auto screen = showList<GoodsListScreen>();
    ASSERT_EQ(transport->count(), 1u);
    if (c.reply) {
      answer(*c.reply);
    } else {
      ASSERT_TRUE(transport->fail(transport->pending().back()));
      driver.settle();
    }
    EXPECT_TRUE(driver.isTextVisible(c.shown));
    EXPECT_EQ(screen->errMsg(), c.shown);
    // An empty list shows one row, the message.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(screen->refreshFooter()->isHidden());
  }
}

TEST_F(RefreshListTest, OnlyAPageOfExactlyTwentyLeavesTheFooterReady) {
  // The footer stays ready only when the page size equals 20 exactly: 19 and 21 both end the list.
  for (int count : {19, 20, 21}) {
    SCOPED_TRACE(count);
    auto screen = showList<GoodsListScreen>();
    answer(goodsPage(0, count));
    EXPECT_EQ(screen->refreshFooter()->state(), count == 20 ? RefreshState::Idle : RefreshState::NoMoreData);
  }
}

TEST_F(RefreshListTest, AFailedFirstLoadOfAWholeListSaysNoDataAndKeepsWhatItShowed) {
  auto screen = showList<WholeListScreen>();
  // This base starts at -1, so the first load is merged as a whole list and moves `startId` to 0.
  EXPECT_EQ(screen->startId(), -1);
  answer(goodsPage(0, 2));
  EXPECT_EQ(screen->tableArr().size(), 2u);
  EXPECT_EQ(screen->startId(), 0);

  // Loaded again as a whole list, it fails: that is no reason to drop what it shows.
  screen->setStartId(-1);
  screen->beginHeaderRereshing();
  // A refusal on page -1 takes neither failure branch; with no items it shows no data, and only a
  // successful reply would empty the list.
  answer({{"status", "n"}, {"info", "服务器维护中"}});
  EXPECT_EQ(screen->tableArr().size(), 2u) << "only a failed page 0 empties the list";
  EXPECT_EQ(screen->errMsg(), "暂无数据");
}

// No answer is not an empty list: the whole list says the network failed, keeps what it showed, and a
// pull-down asks again.
TEST_F(RefreshListTest, AWholeListThatGotNoAnswerSaysSoAndAPullAsksAgain) {
  auto screen = showList<WholeListScreen>();
  // A transport failure on page -1 is not a refusal, so the merge shows the network-error text and
  // keeps the list.
  ASSERT_TRUE(transport->fail(transport->pending().back()));
  driver.settle();
  EXPECT_EQ(screen->errMsg(), "网络错误");
  EXPECT_TRUE(driver.isTextVisible("网络错误"));
  EXPECT_FALSE(driver.isTextVisible("暂无数据"));

  driver.pullToRefresh(*screen->tableView());
  ASSERT_EQ(transport->count(), 2u);
  answer(goodsPage(0, 2));
  EXPECT_EQ(names(*screen), (std::vector<std::string>{"商品0", "商品1"}));

  screen->setStartId(-1);
  screen->beginHeaderRereshing();
  ASSERT_TRUE(transport->fail(transport->pending().back()));
  driver.settle();
  EXPECT_EQ(screen->tableArr().size(), 2u) << "what it showed stays";
  EXPECT_EQ(screen->errMsg(), "网络错误");

  screen->setStartId(-1);
  screen->beginHeaderRereshing();
  // An empty successful reply on page -1 is the server's answer, so it empties the list.
  answer(goodsPage(0, 0));
  EXPECT_TRUE(screen->tableArr().empty()) << "an empty answer is the server's word";
  EXPECT_TRUE(driver.isTextVisible("暂无数据"));
}

TEST_F(RefreshListTest, EmptyRefreshesDoNotMakeTheNoSeparatorsStick) {
  auto screen = showList<GoodsListScreen>();
  // The first empty reply records the table's separator style as the screen's before turning the
  // separators off.
  answer(goodsPage(0, 0));
  screen->beginHeaderRereshing();
  // The table already shows no separators because the base turned them off, so that style is not
  // taken as the screen's choice.
  answer(goodsPage(0, 0));
  EXPECT_EQ(screen->tableView()->separatorStyle(), ui::TableViewCellSeparatorStyle::None);
  EXPECT_EQ(screen->tableSeparatorStyle(), ui::TableViewCellSeparatorStyle::SingleLine);

  screen->beginHeaderRereshing();
  // Content brings back the style the screen kept, not the off state.
  answer(goodsPage(0, 3));
  EXPECT_EQ(screen->tableView()->separatorStyle(), ui::TableViewCellSeparatorStyle::SingleLine);
}

TEST_F(RefreshListTest, AListShownAgainLoadsAgainOnlyWhileItIsEmpty) {
  auto screen = ui::make<GoodsListScreen>();
  auto nav = ui::make<ui::NavigationController>(screen);
  driver.show(nav);
  // The load on appearing waits 0.1 s, so halfway there nothing has been sent.
  driver.advance(0.05);
  EXPECT_EQ(transport->count(), 0u) << "0.1 s after it starts to appear";
  driver.advance(0.05);
  ASSERT_EQ(transport->count(), 1u);
  answer(goodsPage(0, 0));

  // Pushing and popping another screen makes the list appear again; the 0.1 s advance lets any
  // delayed load fire.
  auto cover = [&] {
    nav->pushViewController(ui::make<ui::ViewController>(), false);
    nav->popViewControllerAnimated(false);
    driver.advance(0.1);
  };
  cover();
  ASSERT_EQ(transport->count(), 2u) << "still empty: it loads again";
  answer(goodsPage(0, 4));
  cover();
  EXPECT_EQ(transport->count(), 2u) << "with rows it does not";
}

// Popping does not make a load stale: only an answered change does, so this late reply still
// merges.
TEST_F(RefreshListTest, AReplyAfterTheScreenWasPoppedStillMerges) {
  auto nav = ui::make<ui::NavigationController>(ui::make<ui::ViewController>());
  driver.show(nav);
  auto screen = ui::make<GoodsListScreen>();
  nav->pushViewController(screen, false);
  driver.advance(0.1);
  ASSERT_EQ(transport->count(), 1u);
  // Disappearing while reloading ends the refresh, and the screen's request group is dropped, but
  // the request itself stays pending.
  nav->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_FALSE(screen->tableIsReloading()) << "leaving ends the refresh";
  EXPECT_EQ(api::APIClient::sharedClient().conDic().count("GoodsListScreen"), 0u) << "its group is dropped";
  answer(goodsPage(0, 3));
  EXPECT_EQ(screen->tableArr().size(), 3u);
}

// A screen that changes what its list shows: a list read before a change was answered may hold what was
// there before the change, and is never shown; the list is read again. A list read after the change
// merges as any.
TEST_F(RefreshListTest, AListReadBeforeAChangeWasAnsweredIsReadAgainNotShown) {
  // The returned list shows three goods and has no load out.
  auto [nav, screen] = pushedEditedList();
  auto reload = [&] { screen->beginHeaderRereshing(); };

  // Made: the load out is started again at once, and its reply, landing last, is dropped.
  reload();
  ASSERT_EQ(transport->count(), 2u);
  // Marks every load so far as read before the change; since one is out, the cancelled delayed
  // refresh is replaced by a new load at once.
  screen->changeAnswered();
  ASSERT_EQ(transport->count(), 3u) << "read again at once";
  // The overtaken load's reply is dropped, and the refreshing it shares with the new load goes on.
  answerOldest(goodsPage(0, 3));
  EXPECT_EQ(names(*screen), (std::vector<std::string>{"商品0", "商品1", "商品2"}));
  EXPECT_TRUE(screen->refreshHeader()->isRefreshing()) << "the read after the change still runs";
  answer(goodsPage(0, 2));
  EXPECT_EQ(names(*screen), (std::vector<std::string>{"商品0", "商品1"}));
  EXPECT_FALSE(screen->tableIsReloading());

  // With no load out, a change made reads nothing; one whose outcome is unknown reads the list.
  screen->changeAnswered();
  EXPECT_EQ(transport->count(), 3u);
  // Read again on request: the header starts a fresh load.
  screen->changeAnswered(true);
  ASSERT_EQ(transport->count(), 4u);
  answer(goodsPage(5, 1));
  EXPECT_EQ(names(*screen), (std::vector<std::string>{"商品5"}));

  // Taken off its stack the screen reads nothing more, and the load out ends without being merged.
  reload();
  ASSERT_EQ(transport->count(), 5u);
  // Popping ends the refresh but leaves the load counted as out.
  nav->popViewControllerAnimated(false);
  driver.settle();
  // Off the stack the change is still recorded, but nothing is read.
  screen->changeAnswered(true);
  EXPECT_EQ(transport->count(), 5u);
  // This reply belongs to the latest load, read before the change: it ends that load without
  // merging it, and the header goes idle.
  answer(goodsPage(0, 3));
  EXPECT_EQ(names(*screen), (std::vector<std::string>{"商品5"}));
  EXPECT_FALSE(screen->tableIsReloading());
  EXPECT_EQ(screen->refreshHeader()->state(), RefreshState::Idle);
}

// A refresh asked for while the list is covered (a change answered under another screen) runs when the
// list shows again, whatever earlier load ends meanwhile: the latest, read before the change, or one
// already overtaken.
TEST_F(RefreshListTest, ARefreshAskedForWhileCoveredRunsWhenTheListShowsAgain) {
  for (bool overtaken : {false, true}) {
    SCOPED_TRACE(overtaken ? "an overtaken load ends" : "the latest load ends");
    auto [nav, screen] = pushedEditedList();
    // The refresh starts; pushing a cover then ends it as the list disappears.
    screen->beginHeaderRereshing();
    nav->pushViewController(ui::make<ui::ViewController>(), false);
    driver.settle();
    if (overtaken) {
      // In the overtaken case a direct header load becomes the latest and merges; the refresh
      // asked for next, while the list is still covered, sends nothing yet.
      screen->loadHeaderRefreshing();
      answer(goodsPage(0, 2));
      screen->beginHeaderRereshing();
    } else {
      // In the other case the change is answered while covered; the refresh it asks for waits
      // until the list shows.
      screen->changeAnswered(true);
    }
    // Counted after the refresh was asked for, so the only new request expected is the one sent
    // when the list shows.
    const size_t sent = transport->count();
    // The oldest load ends, either as the latest read before the change or as one already
    // overtaken; either way the waiting refresh is left pending.
    answerOldest(goodsPage(0, 3));
    nav->popViewControllerAnimated(false);
    driver.settle();
    EXPECT_EQ(transport->count(), sent + 1) << "read as it shows again";
    answer(goodsPage(0, 1));
    EXPECT_EQ(names(*screen), (std::vector<std::string>{"商品0"}));
    // The next iteration counts its requests from zero again.
    transport->clear();
  }
}

}  // namespace
}  // namespace kit
