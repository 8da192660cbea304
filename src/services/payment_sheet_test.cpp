#include <gtest/gtest.h>

#include "services/payment_confirmer.h"
#include "ui/alert.h"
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
  }
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_TRUE(ui::Popup::queue().empty());
}

}  // namespace
}  // namespace services
