/*
 * Tests the progress HUD and the popups (alerts and action sheets) through the testing driver,
 * which shows a screen, moves a clock forward, taps texts and reads back what the HUD and the
 * popups display. Each test builds its own Driver and shows a ButtonScreen. That screen's one
 * button lies under the HUD's box, so a tap on its title checks both that the HUD lets touches
 * through and that an alert does not. The HUD cases check the display times from displayDuration,
 * the 200-character cut and the background colour. The popup cases check that alerts wait in line
 * and how action-sheet buttons are numbered.
 */
#include "ui/progress_hud.h"

#include <gtest/gtest.h>

#include "ui/alert.h"
#include "ui/button.h"
#include "ui/testing/driver.h"
#include "ui/view_controller.h"

namespace ui {
namespace {

// A screen with a single button that counts its taps; the tests find and tap the button by its
// title.
class ButtonScreen : public ViewController {
 public:
  void loadView() override {
    ViewController::loadView();
    auto button = make<Button>(ButtonType::System);
    button->setTitle("提交", ControlStateNormal);
    // Right under the middle of the screen, where the HUD's box stands.
    button->setFrame({100, 313, 175, 40});
    // The action runs only for a touch that ends inside the button, so taps counts completed taps.
    button->addTarget(this, &ButtonScreen::tapped, ControlEventTouchUpInside);
    view()->addSubview(button);
  }
  void tapped() { ++taps; }
  int taps = 0;
};

TEST(ProgressHUD, MessagesDismissThemselvesOnTheClockAndStatusStays) {
  testing::Driver driver;
  driver.show(make<ButtonScreen>());
  ProgressHUD::showSuccessWithStatus("修改成功");  // 4 characters: shown for 1.5 s
  EXPECT_EQ(driver.hudState(), ProgressHUD::State::Success);
  EXPECT_EQ(driver.hudStatus(), "修改成功");
  EXPECT_TRUE(driver.isTextVisible("修改成功"));
  // The 4-character text gives 0.5 + 0.06 × 4 = 0.74 s, which the lower bound raises to 1.5 s. At
  // 1.4 s it is still shown, and 0.2 s later it is gone.
  driver.advance(1.4);
  EXPECT_EQ(driver.hudState(), ProgressHUD::State::Success);
  driver.advance(0.2);
  EXPECT_EQ(driver.hudState(), ProgressHUD::State::Hidden);
  EXPECT_FALSE(driver.isTextVisible("修改成功"));

  ProgressHUD::showErrorWithStatus(std::string(100, 'x'));
  // 0.5 + 0.06 × 100 = 6.5 s, which the upper bound cuts to 5 s.
  EXPECT_EQ(ProgressHUD::displayDuration(std::string(100, 'x')), 5) << "long texts stay 5 s at most";
  // A status replaces the message and cancels its timer: it stays until dismissed.
  ProgressHUD::showWithStatus("加载中...");
  // Sixty seconds is far past the 5 s that any message lasts, so a timed status would have gone.
  driver.advance(60);
  EXPECT_EQ(driver.hudState(), ProgressHUD::State::Status);
  EXPECT_EQ(driver.hudStatus(), "加载中...");
  ProgressHUD::dismiss();
  EXPECT_FALSE(ProgressHUD::isVisible());
  // After dismiss the box is removed, so view() gives an empty pointer.
  EXPECT_FALSE(ProgressHUD::view());
}

TEST(ProgressHUD, DoesNotBlockTouchesAndTakesTheBackgroundColour) {
  testing::Driver driver;
  auto screen = make<ButtonScreen>();
  driver.show(screen);
  ProgressHUD::setBackgroundColor(Color::white(0.8f));
  ProgressHUD::showWithStatus("提交中...");
  // ASSERT stops the test before taps is read when the driver cannot tap; lastFailure tells why.
  ASSERT_TRUE(driver.tapText("提交")) << driver.lastFailure();
  EXPECT_EQ(screen->taps, 1);
  auto hud = ProgressHUD::view();
  ASSERT_TRUE(hud);
  EXPECT_EQ(hud->superview(), driver.keyWindow());
  // The visible box is the HUD view's first subview, and it takes the colour that was set before
  // showing.
  EXPECT_EQ(hud->subviews().front()->backgroundColor(), Color::white(0.8f));
}

// Records each clicked index so the test can check how the sheet numbers its buttons.
class SheetListener : public ActionSheetDelegate {
 public:
  void actionSheetClickedButtonAtIndex(ActionSheet&, size_t index) override { clicked.push_back(index); }
  std::vector<size_t> clicked;
};

TEST(Popup, AlertsWaitTheirTurnAndRunTheirBlocks) {
  testing::Driver driver;
  driver.show(make<ButtonScreen>());
  std::vector<std::string> ran;
  auto logout = make<AlertView>("注意", "要退出登录？");
  logout->setTransitionStyle(AlertView::TransitionStyle::Bounce);
  logout->addButton("确定", AlertView::ButtonType::Default, [&](AlertView&) { ran.push_back("确定"); });
  logout->addButton("取消", AlertView::ButtonType::Cancel, [&](AlertView&) { ran.push_back("取消"); });
  logout->show();
  // Shown while the first alert is still up, so it waits behind it.
  AlertView::showMessage("提示", "目标链接已复制到粘贴板", "知道了");

  auto popups = driver.popups();
  ASSERT_EQ(popups.size(), 2u);
  EXPECT_EQ(popups[0].title, "注意");
  EXPECT_EQ(popups[0].buttons, (std::vector<std::string>{"确定", "取消"}));
  EXPECT_TRUE(driver.isTextVisible("要退出登录？"));
  EXPECT_FALSE(driver.isTextVisible("目标链接已复制到粘贴板")) << "one at a time";
  EXPECT_FALSE(driver.tapText("提交")) << "an alert covers the screen";

  // Tapping a button runs that button's block, dismisses the alert and brings up the next one in
  // line.
  ASSERT_TRUE(driver.tapPopupButton("确定")) << driver.lastFailure();
  EXPECT_EQ(ran, std::vector<std::string>{"确定"});
  EXPECT_TRUE(driver.isTextVisible("目标链接已复制到粘贴板"));
  ASSERT_TRUE(driver.tapPopupButton("知道了"));
  EXPECT_TRUE(driver.popups().empty());
  // With no popup left, the screen takes taps again.
  EXPECT_TRUE(driver.tapText("提交"));
}

TEST(Popup, ActionSheetIndexesCountDestructiveOthersThenCancel) {
  testing::Driver driver;
  driver.show(make<ButtonScreen>());
  auto listener = std::make_shared<SheetListener>();
  auto sheet = make<ActionSheet>(std::nullopt, listener, "取消", std::nullopt,
                                 std::vector<std::string>{"拍照", "从相册中选取"});
  // There is no destructive button, and the two other buttons take 0 and 1, so cancel comes last
  // at 2.
  EXPECT_EQ(sheet->cancelButtonIndex(), 2u);
  sheet->showInView(*driver.keyWindow());
  ASSERT_TRUE(driver.tapPopupButton("从相册中选取"));
  ASSERT_TRUE(driver.popups().empty());
  // The same sheet is shown a second time; tapping its cancel text reports index 2.
  sheet->show();
  ASSERT_TRUE(driver.tapText("取消"));
  EXPECT_EQ(listener->clicked, (std::vector<size_t>{1, 2}));

  // Built with blocks.
  std::string picked;
  // A sheet made with only a title, then filled with buttons that carry blocks; the tap runs the
  // block and no delegate is involved.
  auto blocks = make<ActionSheet>("相片选取");
  blocks->addButtonWithTitle("拍照", [&] { picked = "camera"; });
  blocks->setCancelButtonWithTitle("取消");
  blocks->show();
  EXPECT_EQ(driver.popups().front().kind, Popup::Kind::ActionSheet);
  ASSERT_TRUE(driver.tapPopupButton("拍照"));
  EXPECT_EQ(picked, "camera");
}

TEST(ProgressHUD, ShowsOnlyTheBeginningOfAHugeText) {
  testing::Driver driver;
  driver.show(make<ButtonScreen>());
  std::string huge;
  // Each piece is two characters but four bytes, so the cut to 200 characters keeps 100 pieces,
  // that is 400 bytes.
  for (int i = 0; i < 262144; ++i) huge += "错\n";  // 1 MB, 262,144 lines
  ProgressHUD::showErrorWithStatus(huge);
  const std::string start = huge.substr(0, 100 * std::string("错\n").size());  // 200 characters
  EXPECT_EQ(driver.hudStatus(), start + "…");
  EXPECT_TRUE(driver.isTextVisible(start + "…"));

  // 199 one-byte characters plus one multi-byte character make exactly 200 characters but more
  // than 200 bytes. The count is by characters, so the text stays whole.
  const std::string exactly200 = std::string(199, 'a') + "错";
  ProgressHUD::showInfoWithStatus(exactly200);
  EXPECT_EQ(driver.hudStatus(), exactly200) << "200 characters are shown whole";
  // At 201 characters a status is cut as well, in the same way as a message.
  ProgressHUD::showWithStatus(exactly200 + "b");
  EXPECT_EQ(driver.hudStatus(), exactly200 + "…");
}

}  // namespace
}  // namespace ui
