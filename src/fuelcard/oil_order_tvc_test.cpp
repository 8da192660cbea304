/*
 * Drives the records screen through the shared screen fixture. One test reads the demo card's two
 * records and follows the top-up button. Another answers requests by hand to check the offset and
 * limit of each page, the footer state and label reuse while scrolling. A third feeds odd money
 * values to see which ones show as amounts. recordsPage builds one server reply of consecutive
 * records, and expectRowsShowTheirRecords compares each visible row's labels with its own record.
 */
#include "fuelcard/oil_order_tvc.h"

#include <gtest/gtest.h>

#include "fuelcard/fuelcard_test_support.h"
#include "fuelcard/oil_card_congzi_vc.h"

namespace fuelcard {
namespace {

using nlohmann::json;
using testing::FuelcardScreenTest;

TEST_F(FuelcardScreenTest, TheRecordsOfTheDemoCardShowTimeMethodAndAmountAndLeadToItsTopUp) {
  signInDemo();
  auto card = demoCard();
  auto records = ui::make<OilOrderTVC>();
  records->setItem(card);
  auto nav = showAndLoad(records);
  EXPECT_EQ(driver().topTitle(), "充值记录");
  EXPECT_TRUE(driver().isTextVisible("卡号：8860000012345678"));
  ASSERT_EQ(records->tableArr().size(), 2u);
  for (const char* text : {"微信充值", "500.00", "支付宝充值", "200.00"}) EXPECT_TRUE(driver().isTextVisible(text)) << text;
  // Matches the screen's fixed record-row height.
  EXPECT_EQ(records->tableView()->rectForRowAtIndexPath({0, 0}).height(), 60);
  // Two records is fewer than the page limit, so the footer reports no more data.
  EXPECT_EQ(records->refreshFooter()->state(), ui::RefreshState::NoMoreData);

  ASSERT_TRUE(driver().tapText("充值")) << driver().lastFailure();
  // Lets the push finish before the top of the stack is read.
  driver().advance(1);
  auto topUp = std::dynamic_pointer_cast<OilCardCongziVC>(nav->viewControllers().back());
  ASSERT_TRUE(topUp);
  // The top-up screen holds the very same card object, not a copy of its fields.
  EXPECT_EQ(topUp->item(), card);
}

// Records are numbered from first up to first + count - 1. For i = 22: seconds 32, money "122.00",
// pay_method 22 % 3 + 1 = 2.
json recordsPage(int first, int count) {
  json list = json::array();
  for (int i = first; i < first + count; ++i)
    list.push_back({{"jyk_id", "7"},
                    {"jyk_card_code", "8860000099990000"},
                    {"addtime", "2026-01-01 08:00:" + std::to_string(10 + i % 50)},
                    {"money", std::to_string(100 + i) + ".00"},
                    {"pay_method", i % 3 + 1},  // 1, 2 and a method without a name
                    {"pay_status", 1},
                    {"status", 1}});
  // The reply envelope a successful list request returns, with the records under data.list.
  return {{"status", "y"}, {"info", "ok"}, {"data", {{"list", list}}}};
}

// Every shown row carries its own record's texts, also once rows are reused while scrolling.
void expectRowsShowTheirRecords(OilOrderTVC& screen) {
  auto& table = *screen.tableView();
  // Only visible rows have cells to read.
  for (auto indexPath : table.indexPathsForVisibleRows()) {
    auto record = screen.tableArr().at<model::OilCardDetail>(size_t(indexPath.row));
    auto cell = table.cellForRowAtIndexPath(indexPath);
    ASSERT_TRUE(record && cell);
    // Label texts are optional, so a blank label compares as "" through value_or.
    auto text = [&](int tag) { return std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(tag))->text(); };
    EXPECT_EQ(text(OilOrderTVC::kTimeTag), record->addtime);
    EXPECT_EQ(text(OilOrderTVC::kMethodTag).value_or(""), payMethodText(record->pay_method)) << indexPath.row;
    EXPECT_EQ(text(OilOrderTVC::kMoneyTag).value_or(""), base::centsText(record->money));
  }
}

TEST_F(FuelcardScreenTest, RecordsComePageByPageUntilAShortPage) {
  auto* transport = &recording();
  signInLocally();
  auto card = std::make_shared<model::OilCard>();
  // With no jyk_card_code set, the header should fall back to "暂无".
  card->jyk_id = "7";  // a card without a number
  auto records = ui::make<OilOrderTVC>();
  records->setItem(card);
  showStack({records});
  // Lets the first load send its request before the transport is inspected.
  driver().advance(0.1);
  ASSERT_EQ(transport->count(), 1u);
  EXPECT_EQ(transport->last().field("jyk_id"), "7");
  EXPECT_EQ(transport->last().field("offset"), "0");
  EXPECT_EQ(transport->last().field("limit"), "20");
  EXPECT_EQ(transport->last().field("member_id"), memberId());
  // A full page of 20 keeps the footer idle, so more can be loaded.
  ASSERT_TRUE(transport->answerJSON(transport->pending().back(), recordsPage(0, 20)));
  driver().settle();
  EXPECT_TRUE(driver().isTextVisible("卡号：暂无"));
  EXPECT_EQ(records->tableArr().size(), 20u);
  EXPECT_EQ(records->refreshFooter()->state(), ui::RefreshState::Idle);
  expectRowsShowTheirRecords(*records);

  // Pulling up asks for the next page, starting after the 20 records already held.
  driver().pullUpToLoadMore(*records->tableView());
  ASSERT_EQ(transport->count(), 2u);
  EXPECT_EQ(transport->last().field("offset"), "20");
  // Three records is short of the limit of 20, which ends the paging.
  ASSERT_TRUE(transport->answerJSON(transport->pending().back(), recordsPage(20, 3)));
  driver().settle();
  EXPECT_EQ(records->tableArr().size(), 23u);
  EXPECT_EQ(records->refreshFooter()->state(), ui::RefreshState::NoMoreData);
  // Scrolls far enough to reuse cells and bring the last record into view; "122.00" belongs to
  // record 22, the last of the 23.
  driver().scroll(*records->tableView(), 2000);
  expectRowsShowTheirRecords(*records);
  EXPECT_TRUE(driver().isTextVisible("122.00"));
}

// A record's money shows only when it is an amount: a `true` is no "1", and nothing else that is no
// amount shows a figure either.
TEST_F(FuelcardScreenTest, ARecordsMoneyShowsOnlyWhenItIsAnAmount) {
  auto* transport = &recording();
  signInLocally();
  auto card = std::make_shared<model::OilCard>();
  card->jyk_id = "7";
  auto records = ui::make<OilOrderTVC>();
  records->setItem(card);
  showStack({records});
  driver().advance(0.1);
  struct Case {
    json money;
    const char* shown;
  };
  // Booleans, a non-numeric string and a negative number show nothing; 50.5 and the string "100"
  // show as formatted amounts.
  const std::vector<Case> cases = {{true, ""}, {false, ""}, {"abc", ""}, {-5, ""}, {50.5, "50.50"}, {"100", "100.00"}};
  json page = recordsPage(0, int(cases.size()));
  // Overwrites only the money of each generated record, so every other field stays valid.
  for (size_t i = 0; i < cases.size(); ++i) page["data"]["list"][i]["money"] = cases[i].money;
  ASSERT_TRUE(transport->answerJSON(transport->pending().back(), page));
  driver().settle();
  ASSERT_EQ(records->tableArr().size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    auto cell = records->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(int(i), 0));
    ASSERT_TRUE(cell) << i;
    auto money = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(OilOrderTVC::kMoneyTag));
    EXPECT_EQ(money->text().value_or(""), cases[i].shown) << cases[i].money.dump();
  }
}

}  // namespace
}  // namespace fuelcard
