#include "kit/navigation.h"

#include "api/quclient.h"
#include "ui/application.h"
#include "ui/navigation_controller.h"
#include "ui/tab_bar_controller.h"
#include "ui/window.h"

namespace UIViewController_Additions {

ui::ViewControllerPtr topViewController() {
  ui::Window* window = ui::Application::shared().keyWindow();
  return window ? topViewControllerWithRootViewController(window->rootViewController().get()) : nullptr;
}

ui::ViewControllerPtr topViewControllerWithRootViewController(ui::ViewController* root) {
  if (!root) return nullptr;
  if (auto* tabs = dynamic_cast<ui::TabBarController*>(root)) {
    return topViewControllerWithRootViewController(tabs->selectedViewController());
  }
  if (auto* nav = dynamic_cast<ui::NavigationController*>(root)) {
    return topViewControllerWithRootViewController(nav->visibleViewController());
  }
  if (auto presented = root->presentedViewController(); presented && presented.get() != root) {
    return topViewControllerWithRootViewController(presented.get());
  }
  return ui::shared(root);
}

}  // namespace UIViewController_Additions

namespace UIViewController_Connection {

void cancelConnections(const ui::ViewController& controller) {
  api::QUClient::sharedClient().removeConnections(controller.className());
}

ui::ViewControllerPtr quPopToFatherViewControllerAnimated(ui::ViewController& controller, bool animated) {
  cancelConnections(controller);
  ui::NavigationController* nav = controller.navigationController();
  if (!nav || nav->topViewController() != &controller) return nullptr;
  return nav->popViewControllerAnimated(animated);
}

ui::ViewControllerPtr quPopToFatherViewControllerWithAnimated(ui::ViewController& controller) {
  return quPopToFatherViewControllerAnimated(controller, true);
}

void quPushViewController(ui::ViewController& controller, ui::ViewControllerPtr next, bool animated,
                          bool isCancelConnections) {
  if (isCancelConnections) cancelConnections(controller);
  if (ui::NavigationController* nav = controller.navigationController())
    nav->pushViewController(std::move(next), animated);
}

void quPresentViewController(ui::ViewController& controller, ui::ViewControllerPtr next, bool animated,
                             bool isCancelConnections) {
  if (isCancelConnections) cancelConnections(controller);
  controller.presentViewController(std::move(next), animated, {});
}

void quDismissViewControllerAnimated(ui::ViewController& controller) {
  cancelConnections(controller);
  controller.dismissViewControllerAnimated(true, {});
}

}  // namespace UIViewController_Connection
