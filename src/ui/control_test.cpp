/*
 * Tests touch tracking and buttons. The fixture puts a 100 by 40 button at (100, 100) in a visible
 * window and logs, in order, the name of each control event its actions receive. Tests feed
 * touches through the window and let time pass with the driver's advance(). They check
 * highlighting, the event sequences, how repeated clicks are filtered, disabled controls, target
 * order and weak targets, per-state fallback and the rounded button's colours.
 */
#include "ui/control.h"

#include <gtest/gtest.h>

#include "ui/button.h"
#include "ui/testing/driver.h"
#include "ui/window.h"

namespace ui {
namespace {

using Events = std::vector<std::string>;

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window->makeKeyAndVisible();
    window->addSubview(button);
    // The button spans x 100 to 200 and y 100 to 140, so (150, 120) lies inside it.
    button->setFrame({100, 100, 100, 40});
    const std::pair<const char*, uint32_t> named[] = {
        {"down", ControlEventTouchDown},           {"downRepeat", ControlEventTouchDownRepeat},
        {"dragInside", ControlEventTouchDragInside}, {"dragOutside", ControlEventTouchDragOutside},
        {"dragEnter", ControlEventTouchDragEnter},   {"dragExit", ControlEventTouchDragExit},
        {"upInside", ControlEventTouchUpInside},     {"upOutside", ControlEventTouchUpOutside},
        {"cancel", ControlEventTouchCancel},         {"valueChanged", ControlEventValueChanged},
    };
    for (auto [name, event] : named) {
      // One action per event bit; each one logs its own name, so a call with several bits logs
      // several names.
      button->addAction([this, name = std::string(name)](Control&) { events.push_back(name); }, event);
    }
  }

  testing::Driver driver;
  std::shared_ptr<Window> window = make<Window>();
  std::shared_ptr<Button> button = make<Button>();
  Events events;
};

TEST_F(ControlTest, TapInsideIsHighlightedWhileDown) {
  window->touchBegan({150, 120});
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_TRUE(button->isTracking());
  window->touchEnded({150, 120});
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_EQ(events, (Events{"down", "upInside"}));
}

TEST_F(ControlTest, DraggingOutAndBackInside) {
  window->touchBegan({150, 120});
  window->touchMoved({150, 125});
  window->touchMoved({150, 300});  // more than 70 points below
  EXPECT_FALSE(button->isHighlighted());
  window->touchMoved({150, 130});
  EXPECT_TRUE(button->isHighlighted());
  window->touchEnded({150, 130});
  // The move to 125 logs dragInside. Leaving the margin logs dragExit, then dragOutside. Coming
  // back logs dragEnter, then dragInside.
  EXPECT_EQ(events, (Events{"down", "dragInside", "dragExit", "dragOutside", "dragEnter", "dragInside", "upInside"}));
}

TEST_F(ControlTest, LiftingOutsideAndCancelling) {
  window->touchBegan({150, 120});
  // y 400 is 260 below the button, past the 70-point margin, so the lift is outside.
  window->touchEnded({150, 400});
  EXPECT_EQ(events, (Events{"down", "upOutside"}));
  events.clear();
  window->touchBegan({150, 120});
  window->touchCancelled();
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_EQ(events, (Events{"down", "cancel"}));
}

TEST_F(ControlTest, TheLaterClicksOfADoubleClickActOnlyOnControlsThatTakeThem) {
  auto clickAt = [&](Point p) {
    window->touchBegan(p);
    window->touchEnded(p);
  };
  clickAt({150, 120});
  // Clicks 0.15 seconds and two points apart count as one series of clicks.
  driver.advance(0.15);
  clickAt({152, 121});  // a double click
  driver.advance(0.15);
  clickAt({150, 120});  // and a third click of the same series
  // Only the first click of the series reaches a button that does not take repeated taps, and the
  // window reports the last touch as ignored.
  EXPECT_EQ(events, (Events{"down", "upInside"}));
  EXPECT_TRUE(window->ignoredLastTouch());
  // After a one-second pause the click starts a new series and acts again.
  driver.advance(1);
  clickAt({150, 120});
  EXPECT_EQ(events, (Events{"down", "upInside", "down", "upInside"})) << "a click of its own acts again";
  EXPECT_FALSE(window->ignoredLastTouch());

  events.clear();
  button->setTakesRepeatedTaps(true);
  driver.advance(1);
  clickAt({150, 120});
  driver.advance(0.2);
  clickAt({152, 121});
  // With repeated taps taken, the second click arrives with a tap count above one, so touchesBegan
  // sends down and downRepeat together.
  EXPECT_EQ(events, (Events{"down", "upInside", "down", "downRepeat", "upInside"}));
}

TEST_F(ControlTest, TheSecondClickOfADoubleClickNeverReachesWhatMovedUnderThePointer) {
  // The first click takes its button away (a deleted row, a dismissed sheet); another lies beneath.
  auto beneath = make<Button>();
  beneath->setFrame(button->frame());
  // Inserted at index 0, under the button with the same frame.
  window->insertSubview(beneath, 0);
  int beneathTaps = 0;
  beneath->addAction([&](Control&) { ++beneathTaps; }, ControlEventTouchUpInside);
  // The first click's touch up inside removes the button, which exposes the one beneath to the
  // second click.
  button->addAction([this](Control&) { button->removeFromSuperview(); }, ControlEventTouchUpInside);
  EXPECT_TRUE(driver.doubleTap(*button));
  EXPECT_EQ(events, (Events{"down", "upInside"}));
  EXPECT_EQ(beneathTaps, 0);
  EXPECT_TRUE(driver.tap(*beneath)) << "a tap of its own still reaches it";
  EXPECT_EQ(beneathTaps, 1);

  // The same when the button the first click took away is gone altogether.
  auto gone = make<Button>();
  gone->setFrame(button->frame());
  gone->addAction([](Control& self) { self.removeFromSuperview(); }, ControlEventTouchUpInside);
  window->addSubview(gone);
  // Once removeFromSuperview() runs, nothing holds this button any more.
  gone.reset();  // the window holds it alone
  driver.advance(1);
  const Point p = beneath->frame().center();
  window->touchBegan(p);
  window->touchEnded(p);
  driver.advance(0.15);
  window->touchBegan(p);
  window->touchEnded(p);
  // Still 1: the second click of this pair is dropped as well.
  EXPECT_EQ(beneathTaps, 1);
}

TEST_F(ControlTest, DisabledControlSendsNothing) {
  button->setEnabled(false);
  // Only the disabled bit is set, since the control is neither highlighted nor selected.
  EXPECT_EQ(button->state(), ControlStateDisabled);
  window->touchBegan({150, 120});
  EXPECT_FALSE(button->isHighlighted());
  window->touchEnded({150, 120});
  EXPECT_TRUE(events.empty());
  button->sendActionsForControlEvents(ControlEventValueChanged);
  // Sending events directly still runs the actions of a disabled control.
  EXPECT_EQ(events, (Events{"valueChanged"}));
}

struct Target : Object {
  Events* log = nullptr;
  std::string name;
  void withSender(Button* sender) { log->push_back(name + (sender ? ":button" : ":none")); }
  void plain() { log->push_back(name); }
};

TEST_F(ControlTest, TargetsRunInRegistrationOrderAndAreHeldWeakly) {
  Events order;
  auto a = make<Target>(), b = make<Target>();
  a->log = b->log = &order;
  a->name = "a", b->name = "b";
  auto other = make<Button>();
  other->addTarget(a.get(), &Target::withSender, ControlEventTouchUpInside);
  other->addAction([&](Control&) { order.push_back("closure"); }, ControlEventTouchUpInside);
  other->addTarget(b.get(), &Target::plain, ControlEventTouchUpInside | ControlEventTouchDown);
  other->addTarget(a.get(), &Target::plain, ControlEventTouchDown);
  other->sendActionsForControlEvents(ControlEventTouchDown);
  other->sendActionsForControlEvents(ControlEventTouchUpInside);
  // Touch down runs b's plain (registered third) and then a's plain (fourth). Touch up inside runs
  // a's withSender, the closure and then b's plain.
  EXPECT_EQ(order, (Events{"b", "a", "a:button", "closure", "b"}));

  order.clear();
  b.reset();  // gone: its action is skipped
  other->removeTarget(a.get(), ControlEventTouchDown);
  other->sendActionsForControlEvents(ControlEventTouchDown | ControlEventTouchUpInside);
  // Only a's touch-down registration was removed, so its withSender for touch up inside still runs
  // and a remains a target.
  EXPECT_EQ(order, (Events{"a:button", "closure"}));
  EXPECT_TRUE(other->hasTarget(a.get()));
}

TEST(Button, PerStateValuesFallBackToNormal) {
  auto b = make<Button>();
  b->setTitle("buy", ControlStateNormal);
  b->setTitle("buying", ControlStateHighlighted);
  b->setTitleColor(Color::red(), ControlStateNormal);
  auto image = Image::withBitmap(std::make_shared<base::Bitmap>(4, 4));
  b->setImage(image, ControlStateSelected);

  EXPECT_EQ(b->currentTitle(), "buy");
  EXPECT_EQ(b->titleLabel()->text(), "buy");
  EXPECT_EQ(b->titleLabel()->textColor(), Color::red());
  // The image is set for selected only and there is no normal image, so the normal state has none.
  EXPECT_EQ(b->currentImage(), nullptr);
  b->setHighlighted(true);
  EXPECT_EQ(b->titleLabel()->text(), "buying");
  EXPECT_EQ(b->currentTitleColor(), Color::red()) << "no highlighted colour: the normal one";
  b->setHighlighted(false);
  b->setSelected(true);
  EXPECT_EQ(b->currentTitle(), "buy");
  EXPECT_EQ(b->imageView()->image(), image);
  EXPECT_FALSE(b->imageView()->isHidden());
  b->setTitle(std::nullopt, ControlStateNormal);
  // With no selected or normal title left, the lookup finds nothing and the label hides.
  EXPECT_TRUE(b->titleLabel()->isHidden());

  auto custom = make<Button>(), system = make<Button>(ButtonType::System);
  EXPECT_EQ(custom->titleColorForState(ControlStateNormal), Color::whiteColor());
  system->setTintColor(Color::green());
  EXPECT_EQ(system->titleColorForState(ControlStateNormal), Color::green());
  // A disabled system button is grey whatever its tint.
  EXPECT_EQ(system->titleColorForState(ControlStateDisabled), Color::gray());
}

TEST(Button, RoundedButtonDarkensWhilePressedAndPalesWhenDisabled) {
  const Color theme = Color::rgb(0.008f, 0.729f, 0.616f);
  auto b = make<RoundedButton>(theme);
  EXPECT_EQ(b->backgroundColor(), theme);
  EXPECT_EQ(b->cornerRadius(), 4);
  EXPECT_EQ(b->currentTitleColor(), Color::whiteColor());
  b->setHighlighted(true);
  EXPECT_LT(b->backgroundColor().g, theme.g);
  b->setHighlighted(false);
  b->setEnabled(false);
  // Disabling halves an alpha of 1 to 0.5 and leaves the colour's channels as they were.
  EXPECT_EQ(b->backgroundColor(), theme.withAlpha(0.5f));
}

}  // namespace
}  // namespace ui
