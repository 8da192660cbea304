/*
 * Drives the order payment sheet through a UI test driver and checks what it shows and which pay
 * type codes reach its change callback. The fixture opens a confirmation sheet over a plain screen
 * and records each callback value in calls. methodSheet finds the separate method-choosing sheet
 * by walking the key window's views. Each test taps through the sheets and advances the driver 0.3
 * s after any show or close, so animations end before the checks.
 */
#include "shop/order_pay_popup_view.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/base_screens.h"
#include "ui/table_view_cell.h"
#include "ui/testing/driver.h"

namespace shop {
namespace {

class PaySheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.show(ui::make<kit::QUVC>());
    sheet = OrderPayPopupView::initWithTitle(std::string("中国石油加油卡充值"), std::string("200"));
    sheet->setTapChangePayTypeCallBack([this](int payType) { calls.push_back(payType); });
    sheet->show();
    // The 0.3 s advance lets the show animation finish, so rows and labels are on screen before a
    // test looks for them.
    driver.advance(0.3);
  }

  // Returns nullopt when the table has no cell for the row, so a missing row compares unequal to
  // any expected text.
  std::optional<std::string> detailOfRow(OrderPayPopupView& s, int row) {
    auto cell = s.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0));
    return cell ? cell->detailTextLabel()->text() : std::nullopt;
  }
  // Looks two levels below the key window, where each sheet sits inside a backdrop view; when
  // several method sheets are there, the last one found wins.
  std::shared_ptr<OrderPayPopupView> methodSheet() {
    auto* window = driver.keyWindow();
    std::shared_ptr<OrderPayPopupView> found;
    for (const auto& backdrop : window->subviews())
      for (const auto& view : backdrop->subviews())
        if (auto s = std::dynamic_pointer_cast<OrderPayPopupView>(view); s && s->isPayTypeView()) found = s;
    return found;
  }

  ui::testing::Driver driver;
  std::shared_ptr<OrderPayPopupView> sheet;
  std::vector<int> calls;
};

TEST_F(PaySheetTest, ANewSheetConfirmsAlipayAtOnce) {
  EXPECT_TRUE(driver.isTextVisible("订单信息"));
  EXPECT_TRUE(driver.isTextVisible("中国石油加油卡"));
  EXPECT_TRUE(driver.isTextVisible("￥200元"));
  EXPECT_EQ(detailOfRow(*sheet, 1), "支付宝");
  EXPECT_EQ(sheet->closeBtn()->titleForState(ui::ControlStateNormal), "X");
  // Rows 0 and 2 change nothing.
  ASSERT_TRUE(driver.tapRow(*sheet->tableView(), ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(driver.tapRow(*sheet->tableView(), ui::IndexPath::forRow(2, 0)));
  EXPECT_FALSE(methodSheet());
  ASSERT_TRUE(driver.tapText("确认付款"));
  sheet->submitMethod();  // a second confirmation while the sheet slides away
  // Exactly one callback: the second confirmation adds nothing, and 2 is the code the sheet hands
  // back for Alipay.
  EXPECT_EQ(calls, std::vector<int>{2});
  driver.advance(0.3);
  EXPECT_FALSE(sheet->superview());
  EXPECT_FALSE(driver.isTextVisible("确认付款"));
}

TEST_F(PaySheetTest, ChoosingWeChatOnTheMethodSheetChangesTheConfirmation) {
  ASSERT_TRUE(driver.tapText("付款方式"));
  driver.advance(0.3);
  auto methods = methodSheet();
  ASSERT_TRUE(methods);
  EXPECT_EQ(methods->closeBtn()->titleForState(ui::ControlStateNormal), "<");
  EXPECT_TRUE(driver.isTextVisible("选择付款方式"));
  EXPECT_EQ(methods->tableView()->numberOfRowsInSection(0), 2);
  auto alipayRow = methods->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0));
  EXPECT_EQ(alipayRow->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);

  // Row 1 is WeChat; choosing it closes the method sheet and only changes the confirmation row,
  // calling back nothing until "确认付款" is tapped.
  ASSERT_TRUE(driver.tapRow(*methods->tableView(), ui::IndexPath::forRow(1, 0)));
  driver.advance(0.3);
  EXPECT_FALSE(methods->superview());
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(detailOfRow(*sheet, 1), "微信支付");
  ASSERT_TRUE(driver.tapText("确认付款"));
  // WeChat confirms as code 1, against Alipay's 2 in the first test.
  EXPECT_EQ(calls, std::vector<int>{1});
}

TEST_F(PaySheetTest, PickingTheSameMethodOrClosingCallsBackAsExpected) {
  ASSERT_TRUE(driver.tapText("付款方式"));
  driver.advance(0.3);
  auto methods = methodSheet();
  ASSERT_TRUE(methods);
  ASSERT_TRUE(driver.tapRow(*methods->tableView(), ui::IndexPath::forRow(0, 0)));
  driver.advance(0.3);
  EXPECT_EQ(detailOfRow(*sheet, 1), "支付宝");

  // The method sheet's "<" and the confirmation sheet's "X" call back nothing.
  ASSERT_TRUE(driver.tapText("付款方式"));
  driver.advance(0.3);
  ASSERT_TRUE(driver.tapText("<"));
  driver.advance(0.3);
  ASSERT_TRUE(driver.tapText("X"));
  driver.advance(0.3);
  EXPECT_FALSE(sheet->superview());
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace shop
