#pragma once

#include <memory>
#include <vector>

#include "ui/tab_bar.h"
#include "ui/view_controller.h"

namespace ui {

// Tabs of screens (usually navigation stacks) with the tab bar at the bottom; only the selected tab's
// view is loaded and shown. The bar hides while the selected stack shows a screen pushed with
// hidesBottomBarWhenPushed. Tapping the selected tab again takes its stack back to the root.
class TabBarController : public ViewController {
 public:
  const std::vector<ViewControllerPtr>& viewControllers() const { return tabs_; }
  void setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated = false);
  size_t selectedIndex() const { return selected_; }
  // A tab switch: the old tab disappears and the new one appears, at once.
  void setSelectedIndex(size_t index);
  ViewController* selectedViewController() const;
  void setSelectedViewController(const ViewController* controller);
  const std::shared_ptr<TabBar>& tabBar();

  // A tab's item changed: the bar shows it again.
  void tabBarItemsChanged();

 protected:
  void loadView() override;
  void viewWillLayoutSubviews() override;
  std::vector<ViewController*> appearingChildren() const override;

 private:
  void tabTapped(size_t index);
  void showSelected(ViewController* old);

  std::vector<ViewControllerPtr> tabs_;
  std::shared_ptr<TabBar> bar_;
  size_t selected_ = 0;
};

// The screen the member sees under `root`: down the selected tab, the visible screen of a navigation
// stack and what is presented, in that order; nullptr for none.
ViewControllerPtr frontViewController(ViewController* root);

}  // namespace ui
