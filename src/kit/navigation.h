#pragma once

// Helpers on view controllers: the screen the member sees, and leaving a screen together with
// dropping its request group.

#include <memory>

#include "ui/view_controller.h"

namespace UIViewController_Additions {

// The screen the member sees: topViewControllerWithRootViewController of the key window's root;
// nullptr without a key window or root.
ui::ViewControllerPtr topViewController();
// A tab bar controller continues with its selected tab, a navigation controller with its visible
// screen, any other controller with what it presents, if anything; else it is the answer.
ui::ViewControllerPtr topViewControllerWithRootViewController(ui::ViewController* root);

}  // namespace UIViewController_Additions

namespace UIViewController_Connection {

// Drops the screen's request group (its class name) on the shared client. Its requests still run to
// their end and call their completions.
void cancelConnections(const ui::ViewController& controller);

// cancelConnections, then pops the screen from its navigation stack when it is the top screen there;
// returns the popped screen. A screen that is no longer on top of a stack (already popped, or covered
// by another) pops nothing: popping would take away a screen the member sees.
ui::ViewControllerPtr quPopToFatherViewControllerAnimated(ui::ViewController& controller, bool animated);
ui::ViewControllerPtr quPopToFatherViewControllerWithAnimated(ui::ViewController& controller);
// Pushes onto the screen's navigation stack, dropping the screen's group first when asked.
void quPushViewController(ui::ViewController& controller, ui::ViewControllerPtr next, bool animated,
                          bool isCancelConnections);
// Presents over the screen, dropping its group first when asked.
void quPresentViewController(ui::ViewController& controller, ui::ViewControllerPtr next, bool animated,
                             bool isCancelConnections);
// cancelConnections, then dismisses what the screen presented, animated.
void quDismissViewControllerAnimated(ui::ViewController& controller);

}  // namespace UIViewController_Connection
