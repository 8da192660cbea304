#pragma once

#include <memory>
#include <vector>

#include "ui/navigation_bar.h"
#include "ui/view_controller.h"

namespace ui {

// A stack of screens under a navigation bar; only the top screen's view is in the window. Make it with
// ui::make (its root joins in didInit). Every change of the stack is one transition: the screen that
// leaves the top disappears and the new top appears (see ViewController for the order), screens deeper
// in the stack are not told. A screen that leaves keeps its navigationController() until it has
// disappeared, so its viewWillDisappear can tell it is being popped: it is no longer in
// viewControllers().
class NavigationController : public ViewController {
 public:
  NavigationController();
  explicit NavigationController(ViewControllerPtr root);
  void didInit() override;

  const std::vector<ViewControllerPtr>& viewControllers() const { return stack_; }
  void setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated = false);
  void pushViewController(ViewControllerPtr controller, bool animated);
  ViewControllerPtr popViewControllerAnimated(bool animated);
  std::vector<ViewControllerPtr> popToRootViewControllerAnimated(bool animated);
  std::vector<ViewControllerPtr> popToViewController(const ViewController* controller, bool animated);
  ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
  // The screen presented over the stack, else the top screen.
  ViewController* visibleViewController() const;

  const std::shared_ptr<NavigationBar>& navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);

  // The back button: asks the top screen (navigationShouldPopOnBackButton); yes pops it, animated, on
  // the next turn of the run loop; no leaves it and brings dimmed bar items back to full opacity over
  // 0.25 s.
  void backButtonTapped();
  // A screen above the root asks to hide the tab bar.
  bool hidesBottomBar() const;
  // Its own item, else the root screen's.
  std::shared_ptr<TabBarItem> tabBarItem() const override;

  static constexpr double kStatusBarHeight = 20;

 protected:
  void loadView() override;
  void viewWillLayoutSubviews() override;
  std::vector<ViewController*> appearingChildren() const override;

 private:
  void replaceStack(std::vector<ViewControllerPtr> stack, bool animated);
  void showTop(const ViewControllerPtr& oldTop);

  std::vector<ViewControllerPtr> stack_;
  ViewControllerPtr initialRoot_;
  std::shared_ptr<NavigationBar> bar_;
  bool barHidden_ = false;
};

}  // namespace ui
