#include <gtest/gtest.h>

#include "services/payment_confirmer.h"
#include "ui/alert.h"
#include "ui/navigation_controller.h"
#include "ui/testing/driver.h"

namespace services {
namespace {

TEST(PaymentSheetTest, TheMemberConfirmsOrCancelsOnASheet) {
  ui::testing::Driver driver;
  driver.show(ui::make<ui::ViewController>());
  SheetPaymentConfirmer confirmer;
  std::vector<bool> answers;
  for (const char* button : {"确认支付", "取消"}) {
    confirmer.ask("青禾果园", "12.50", [&](bool confirmed) { answers.push_back(confirmed); });
    driver.settle();
    auto shown = ui::Popup::queue();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), "青禾果园  ￥12.50");
    EXPECT_EQ(shown[0]->buttonTitles(), (std::vector<std::string>{"确认支付", "取消"}));
    ASSERT_TRUE(driver.tapText(button)) << driver.lastFailure();
    driver.settle();
    if (answers.back()) {
      // The payment app stays in front, taking no tap, until the provider has answered.
      EXPECT_TRUE(driver.isTextVisible("支付中..."));
      confirmer.tell({true, "12.50", "", ""}, [] {});
      ui::Popup::queue().front()->dismiss();
    }
  }
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_TRUE(ui::Popup::queue().empty());
}

// The provider's answer stays on its own page until "完成", and only then is the application told.
TEST(PaymentSheetTest, TheAnswerShowsUntilTheMemberTapsDone) {
  ui::testing::Driver driver;
  driver.show(ui::make<ui::ViewController>());
  SheetPaymentConfirmer confirmer;
  int done = 0;
  confirmer.ask("青禾果园", "55.90", [](bool) {});
  driver.settle();
  ASSERT_TRUE(driver.tapText("确认支付"));
  confirmer.tell({true, "55.90", "", ""}, [&] { ++done; });
  driver.settle();
  EXPECT_FALSE(driver.isTextVisible("支付中..."));
  EXPECT_TRUE(driver.isTextVisible("支付成功"));
  EXPECT_TRUE(driver.isTextVisible("￥55.90"));
  EXPECT_EQ(done, 0);
  ASSERT_TRUE(driver.tapText("完成"));
  driver.settle();
  EXPECT_EQ(done, 1);

  confirmer.tell({false, "", "该订单已支付，请勿重复付款", ""}, [&] { ++done; });
  driver.settle();
  EXPECT_TRUE(driver.isTextVisible("该订单已支付，请勿重复付款"));
  EXPECT_FALSE(driver.isTextVisible("支付成功"));
  ASSERT_TRUE(driver.tapText("完成"));
  EXPECT_EQ(done, 2);
  EXPECT_TRUE(ui::Popup::queue().empty());

  // Another amount than the order's: not paid, and both amounts are shown.
  confirmer.tell(paidOutcome(nlohmann::json{{"total_fee", "0.01"}}, "55.90"), [&] { ++done; });
  driver.settle();
  EXPECT_TRUE(driver.isTextVisible("支付金额异常"));
  EXPECT_TRUE(driver.isTextVisible("实付￥0.01，订单金额￥55.90"));
  EXPECT_FALSE(driver.isTextVisible("支付成功"));
  ASSERT_TRUE(driver.tapText("完成"));
  EXPECT_EQ(done, 3);

  // No answer came: not a failure, but a result not known, and where to look.
  confirmer.tell(unansweredOutcome(), [&] { ++done; });
  driver.settle();
  EXPECT_TRUE(driver.isTextVisible("支付结果未知"));
  EXPECT_TRUE(driver.isTextVisible("没有收到支付结果，订单可能已支付，请在\"我的订单\"里面查看"));
  ASSERT_TRUE(driver.tapText("完成"));
  EXPECT_EQ(done, 4);
}

// The payment's pages belong to the screen that started it: when that screen leaves, they go too, and
// nothing is left over the screens beneath for the member to confirm.
TEST(PaymentSheetTest, ThePagesLeaveWithTheScreenInFront) {
  ui::testing::Driver driver;
  auto nav = ui::make<ui::NavigationController>(ui::make<ui::ViewController>());
  driver.show(nav);
  auto paying = ui::make<ui::ViewController>();
  nav->pushViewController(paying, false);
  driver.settle();
  SheetPaymentConfirmer confirmer;
  bool answered = false;
  confirmer.ask("青禾果园", "55.90", [&](bool) { answered = true; });
  driver.settle();
  ASSERT_EQ(ui::Popup::queue().size(), 1u);
  nav->popViewControllerAnimated(false);
  paying.reset();
  driver.settle();
  EXPECT_TRUE(ui::Popup::queue().empty());
  EXPECT_FALSE(answered);

  // Confirmed, then the screen leaves: neither the waiting page nor the answer stays.
  paying = ui::make<ui::ViewController>();
  nav->pushViewController(paying, false);
  driver.settle();
  confirmer.ask("青禾果园", "55.90", [&](bool) { answered = true; });
  driver.settle();
  ASSERT_TRUE(driver.tapText("确认支付"));
  EXPECT_TRUE(answered);
  nav->popViewControllerAnimated(false);
  paying.reset();
  driver.settle();
  EXPECT_TRUE(ui::Popup::queue().empty());
  confirmer.tell({true, "55.90", "", ""}, [] {});
  driver.settle();
  EXPECT_TRUE(ui::Popup::queue().empty());
}

}  // namespace
}  // namespace services
