/*
 * Exercises the stepper through a harness that places a 127 by 30 stepper on a shown screen and
 * records each value passed to callBack. The tests reach it in three ways: driver taps, raw window
 * touches paired with clock advances for held and fast presses, and typing through the driver's
 * keyboard.
 */
#include "kit/stepper_field.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/keyboard.h"
#include "ui/testing/driver.h"
#include "ui/view_controller.h"
#include "ui/window.h"

namespace kit {
namespace {

struct StepperHarness {
  StepperHarness() {
    stepper->setFrame({20, 100, 127, 30});
    screen->view()->addSubview(stepper);
    driver.show(screen);
    stepper->setCallBack([this](int32_t value) { reported.push_back(value); });
  }
  // Converting to a null view gives the button centre in window coordinates, where touchBegan and
  // touchEnded take their points.
  ui::Point centreOf(const ui::View& view) const { return view.convertPointToView(view.bounds().center(), nullptr); }
  ui::Window& window() { return *driver.keyWindow(); }

  ui::testing::Driver driver;
  std::shared_ptr<ui::ViewController> screen = ui::make<ui::ViewController>();
  std::shared_ptr<StepperField> stepper = ui::make<StepperField>();
  std::vector<int32_t> reported;
};

TEST(StepperField, ANewStepperShowsOneAndReportsNothing) {
  StepperHarness h;
  EXPECT_EQ(h.stepper->textField()->text(), "1");
  EXPECT_EQ(h.stepper->currentValue(), 1);
  EXPECT_TRUE(h.reported.empty());
  // (127 - 7) / 3 = 40 points a button, the field 5 wider, 1-point lines between.
  EXPECT_EQ(h.stepper->minusButton()->frame(), ui::Rect(0, 0, 40, 30));
  EXPECT_EQ(h.stepper->textField()->frame(), ui::Rect(41, 0, 45, 30));
  EXPECT_EQ(h.stepper->plusButton()->frame(), ui::Rect(87, 0, 40, 30));
}

// At the minimum of 1, "-" keeps 1 and still reports it. With step 3 and maximum 5: from 4, "+"
// gives 5, "+" again gives 5, and "-" gives 2.
TEST(StepperField, StepsStopAtTheBoundsAndAreStillReported) {
  StepperHarness h;
  h.stepper->setMinValue(1);
  ASSERT_TRUE(h.driver.tap(*h.stepper->minusButton()));
  EXPECT_EQ(h.stepper->currentValue(), 1);
  EXPECT_EQ(h.reported, (std::vector<int32_t>{1}));

  h.stepper->setStepValue(3);
  h.stepper->setMaxValue(5);
  h.stepper->setCurrentValue(4);
  ASSERT_TRUE(h.driver.tap(*h.stepper->plusButton()));
  EXPECT_EQ(h.stepper->currentValue(), 5) << "a step never passes a bound";
  ASSERT_TRUE(h.driver.tap(*h.stepper->plusButton()));
  EXPECT_EQ(h.stepper->currentValue(), 5);
  ASSERT_TRUE(h.driver.tap(*h.stepper->minusButton()));
  EXPECT_EQ(h.stepper->currentValue(), 2);
  EXPECT_EQ(h.reported, (std::vector<int32_t>{1, 5, 5, 2}));
  EXPECT_EQ(h.stepper->typeChange(), -1);
}

// The float 2.7f is shown as "3" with no decimals and reported as 2 after truncation. With two
// decimals it is shown as "2.70".
TEST(StepperField, AValueIsShownRoundedAndReportedCut) {
  StepperHarness h;
  h.stepper->setCurrentValue(2.7f);
  EXPECT_EQ(h.stepper->textField()->text(), "3");
  EXPECT_TRUE(h.reported.empty()) << "setting the value reports nothing";
  h.stepper->sendActionsForControlEvents(ui::ControlEventValueChanged);
  EXPECT_EQ(h.reported, (std::vector<int32_t>{2}));
  h.stepper->setNumDecimals(2);
  EXPECT_EQ(h.stepper->textField()->text(), "2.70");
  EXPECT_EQ(h.stepper->getPlaceholderText(), "0.00");
}

// Counts are whole numbers: one a single-precision value cannot hold (999999999 became 1000000000) is
// shown and stepped exactly.
TEST(StepperField, LargeWholeCountsAreShownAndSteppedExactly) {
  StepperHarness h;
  h.stepper->setMinValue(1);
  h.stepper->setCurrentValue(999999999);
  EXPECT_EQ(h.stepper->textField()->text(), "999999999");
  ASSERT_TRUE(h.driver.tap(*h.stepper->minusButton()));
  EXPECT_EQ(h.stepper->textField()->text(), "999999998");
  ASSERT_TRUE(h.driver.tap(*h.stepper->plusButton()));
  ASSERT_TRUE(h.driver.tap(*h.stepper->plusButton()));
  EXPECT_EQ(h.reported, (std::vector<int32_t>{999999998, 999999999, 1000000000}));
}

// One repeat is scheduled at touch-down, then one every 0.1 s. Held 0.75 s gives three steps, and
// the release adds the TouchUpInside step.
TEST(StepperField, HoldingRepeatsAfterHalfASecondThenEveryTenth) {
  StepperHarness h;
  ui::Point plus = h.centreOf(*h.stepper->plusButton());
  h.window().touchBegan(plus);
  h.driver.advance(0.45);
  EXPECT_TRUE(h.reported.empty());
  h.driver.advance(0.3);  // 0.75 s held: steps at 0.5, 0.6 and 0.7
  EXPECT_EQ(h.reported, (std::vector<int32_t>{2, 3, 4}));
  h.window().touchEnded(plus);
  h.driver.advance(1);
  EXPECT_EQ(h.reported, (std::vector<int32_t>{2, 3, 4, 5})) << "and the tap's own step on release";
}

// Presses 0.1 s apart never reach the 0.5 s delay, so only each click's own step counts: 1 plus 5
// gives 6.
TEST(StepperField, EachClickOfAFastSeriesSteps) {
  StepperHarness h;
  ui::Point plus = h.centreOf(*h.stepper->plusButton());
  for (int i = 0; i < 5; ++i) {
    h.window().touchBegan(plus);
    h.window().touchEnded(plus);
    h.driver.advance(0.1);  // a member clicking as fast as they can
  }
  EXPECT_EQ(h.stepper->currentValue(), 6);
  EXPECT_EQ(h.reported, (std::vector<int32_t>{2, 3, 4, 5, 6}));
}

// After one repeat (10 to 9), moving 300 points away ends the touch by dragging out. That cancels
// the chain, and the release outside adds no step.
TEST(StepperField, DraggingOutOfTheButtonStopsTheRepeatWithoutTheTapStep) {
  StepperHarness h;
  ui::Point minus = h.centreOf(*h.stepper->minusButton());
  h.stepper->setCurrentValue(10);
  h.window().touchBegan(minus);
  h.driver.advance(0.55);
  EXPECT_EQ(h.reported, (std::vector<int32_t>{9}));
  ui::Point away{minus.x, minus.y + 300};
  h.window().touchMoved(away);
  h.driver.advance(1);
  h.window().touchEnded(away);
  h.driver.settle();
  EXPECT_EQ(h.reported, (std::vector<int32_t>{9}));
}

// The other stepper's "-" starts its own chain; at 0.55 s it has stepped once from 1 to 0 while
// this one reached 2. Its chain is cancelled at the end so it does not keep running.
TEST(StepperField, EachStepperRepeatsItsOwnDirection) {
  StepperHarness h;
  auto other = ui::make<StepperField>();
  other->setFrame({20, 200, 127, 30});
  h.screen->view()->addSubview(other);
  h.driver.settle();
  ui::Point plus = h.centreOf(*h.stepper->plusButton());
  h.window().touchBegan(plus);
  // Another stepper's "-" pressed in code meanwhile (a second finger on the platform).
  other->minusButton()->sendActionsForControlEvents(ui::ControlEventTouchDown);
  h.driver.advance(0.55);
  EXPECT_EQ(h.stepper->currentValue(), 2);
  EXPECT_EQ(other->currentValue(), 0);
  h.window().touchEnded(plus);
  other->minusButton()->sendActionsForControlEvents(ui::ControlEventTouchCancel);
}

// Typing "2" after the "1" shown gives 12. A further "0" makes 120, which is held at 50. Clearing
// keeps 50 and shows it as the placeholder. Ending the editing puts "50" back as text and "0" as
// the placeholder. A stepper that is not editable refuses typing.
TEST(StepperField, ATypedNumberBecomesTheValueWithinTheBounds) {
  StepperHarness h;
  h.stepper->setMaxValue(50);
  auto& field = *h.stepper->textField();
  ASSERT_TRUE(h.driver.typeText(field, "2"));
  EXPECT_EQ(h.stepper->currentValue(), 12) << "typed after the 1 shown";
  EXPECT_EQ(h.reported.back(), 12);
  ASSERT_TRUE(h.driver.typeText("0"));
  EXPECT_EQ(h.stepper->currentValue(), 50) << "120 is held at the maximum";
  EXPECT_EQ(field.text(), "50");
  ASSERT_TRUE(h.driver.clearText());
  EXPECT_EQ(h.stepper->currentValue(), 50) << "no number: the value stays";
  EXPECT_EQ(h.reported.back(), 50);
  EXPECT_EQ(field.placeholder(), "50") << "the emptied field shows the value it holds, not 0";
  ui::KeyboardManager::sharedManager().resignFirstResponder();
  h.driver.settle();
  EXPECT_EQ(field.text(), "50") << "the value is shown again when typing ends";
  EXPECT_EQ(field.placeholder(), "0");

  h.stepper->setIsEditableTextField(false);
  EXPECT_FALSE(h.driver.typeText(field, "3"));
}

}  // namespace
}  // namespace kit
