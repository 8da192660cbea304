/*
 * Holds a list of child screens and shows the selected one's view in its container, below the tab
 * bar, keeping the bar's items and selection in step. tabBar() creates the bar lazily, and taps on
 * it come back through tabTapped, which either switches tabs or pops a navigation stack to its
 * root. When the controller is on screen, changing the tabs or the selection wraps the view swap
 * in showSelected with begin and end appearance calls, so the outgoing child hears that it
 * disappears and the incoming one that it appears. Layout pins the bar to the bottom and sizes the
 * selected view against it.
 */
#include "ui/tab_bar_controller.h"

#include <algorithm>

#include "ui/device.h"
#include "ui/navigation_controller.h"

namespace ui {

const std::shared_ptr<TabBar>& TabBarController::tabBar() {
  // Created on first use and then kept; the select action holds the controller weakly, so the bar
  // does not keep it alive.
  if (!bar_) {
    bar_ = make<TabBar>();
    std::weak_ptr<Object> weak = weak_from_this();
    bar_->setSelectAction([weak](size_t index) {
      if (auto self = weak.lock()) static_cast<TabBarController*>(self.get())->tabTapped(index);
    });
    // Fills the new bar with items for any tabs that were set before the bar existed.
    tabBarItemsChanged();
  }
  return bar_;
}

void TabBarController::tabBarItemsChanged() {
  if (!bar_) return;
  std::vector<TabBarItemPtr> items;
  for (auto& tab : tabs_) {
    auto item = tab->tabBarItem();
    // A tab without its own item gets a fresh item holding only its title on each call, so a later
    // title change shows only at the next tabBarItemsChanged.
    items.push_back(item ? item : make<TabBarItem>(tab->title(), nullptr, nullptr));
  }
  bar_->setItems(std::move(items));
  // setItems may reset the bar's selection to 0, so the controller's index is applied again
  // afterwards.
  bar_->setSelectedIndex(selected_);
}

ViewController* TabBarController::selectedViewController() const {
  return selected_ < tabs_.size() ? tabs_[selected_].get() : nullptr;
}

std::vector<ViewController*> TabBarController::appearingChildren() const {
  if (ViewController* s = selectedViewController()) return {s};
  return {};
}

void TabBarController::setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated) {
  (void)animated;
  // Holds a strong reference to this controller until the method returns, as the child callbacks
  // below run other code.
  auto keep = shared(this);
  // The previously selected child is remembered so the selection can follow it to its new index.
  ViewControllerPtr old = selected_ < tabs_.size() ? tabs_[selected_] : nullptr;
  for (auto& tab : tabs_) {
    // Children that are also in the new list are neither released nor adopted again.
    if (std::find(controllers.begin(), controllers.end(), tab) != controllers.end()) continue;
    tab->willMoveToParentViewController(nullptr);
    releaseChild(tab.get());
    tab->didMoveToParentViewController(nullptr);
  }
  for (auto& c : controllers) {
    // Null entries are skipped here and removed below; a controller that is already a child is not
    // adopted twice, and one with another parent is taken from that parent first.
    if (!c || c->parentViewController() == this) continue;
    c->removeFromParentViewController();
    c->willMoveToParentViewController(this);
    adoptChild(c);
    c->didMoveToParentViewController(this);
  }
  std::erase(controllers, nullptr);
  tabs_ = std::move(controllers);
  auto it = std::find(tabs_.begin(), tabs_.end(), old);
  // If the old selection is not in the new list, the first tab is selected; an empty list leaves 0
  // with no selected child.
  selected_ = it != tabs_.end() ? size_t(it - tabs_.begin()) : 0;
  ViewController* now = selectedViewController();
  // Appearance calls are made only when the shown child actually changes and this controller is
  // itself appearing or on screen.
  bool visible = now != old.get() && isAppearingOrAppeared();
  if (visible && old) old->beginAppearanceTransition(false, false);
  if (visible && now) now->beginAppearanceTransition(true, false);
  // The views are swapped between the begin and end calls, so children get the will and did
  // notices around the real change.
  showSelected(old.get());
  if (visible && old) old->endAppearanceTransition();
  if (visible && now) now->endAppearanceTransition();
  tabBarItemsChanged();
}

void TabBarController::setSelectedIndex(size_t index) {
  // Also ignores the current index, so selecting the same tab again sends no appearance calls.
  if (index >= tabs_.size() || index == selected_) return;
  auto keep = shared(this);
  ViewControllerPtr old = tabs_[selected_];
  ViewControllerPtr now = tabs_[index];
  selected_ = index;
  bool visible = isAppearingOrAppeared();
  if (visible) {
    // Loading the view first lets the new tab finish its own loading before it is told it will
    // appear.
    now->view();  // loaded before anything is told
    old->beginAppearanceTransition(false, false);
    now->beginAppearanceTransition(true, false);
  }
  showSelected(old.get());
  if (visible) {
    old->endAppearanceTransition();
    now->endAppearanceTransition();
  }
  // Only redraws the bar; the bar's setSelectedIndex does not call the select action, so this does
  // not come back into tabTapped.
  if (bar_) bar_->setSelectedIndex(selected_);
}

void TabBarController::setSelectedViewController(const ViewController* controller) {
  auto it = std::find_if(tabs_.begin(), tabs_.end(), [&](auto& c) { return c.get() == controller; });
  if (it != tabs_.end()) setSelectedIndex(size_t(it - tabs_.begin()));
}

void TabBarController::tabTapped(size_t index) {
  if (index != selected_) {
    setSelectedIndex(index);
  } else if (auto* nav = dynamic_cast<NavigationController*>(selectedViewController())) {
    nav->popToRootViewControllerAnimated(true);
  }
}

void TabBarController::showSelected(ViewController* old) {
  // Before the container exists there is nothing to swap; loadView calls this again once it does.
  if (!isViewLoaded()) return;
  const auto& container = view();
  ViewController* now = selectedViewController();
  // The old view is removed only if it is still in this container, so a view moved somewhere else
  // is left alone.
  if (old && old != now && old->isViewLoaded() && old->view()->superview() == container.get()) {
    old->view()->removeFromSuperview();
  }
  // Inserted below the bar so the bar stays on top of the content.
  if (now && now->view()->superview() != container.get()) container->insertSubviewBelowSubview(now->view(), tabBar().get());
  container->setNeedsLayout();
}

void TabBarController::loadView() {
  auto container = make<View>(Screen::mainScreen().bounds());
  container->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  setView(container);
  container->addSubview(tabBar());
  // No old child is passed because nothing has been shown yet.
  showSelected(nullptr);
}

void TabBarController::viewWillLayoutSubviews() {
  Rect b = view()->bounds();
  const auto& bar = tabBar();
  auto* nav = dynamic_cast<NavigationController*>(selectedViewController());
  bool hidden = nav && nav->hidesBottomBar();
  bar->setHidden(hidden);
  // The bar's frame is set even while it is hidden, so it reappears in the right place.
  bar->setFrame({0, b.height() - TabBar::kHeight, b.width(), TabBar::kHeight});
  // Content runs under a translucent bar, and to the bottom when the bar is hidden.
  double height = hidden || bar->isTranslucent() ? b.height() : b.height() - TabBar::kHeight;
  // Only a loaded view is resized, so layout never forces a tab's view to load.
  if (ViewController* s = selectedViewController(); s && s->isViewLoaded()) s->view()->setFrame({0, 0, b.width(), height});
  // The screen shown under a translucent bar scrolls its end out from under it.
  ViewController* shown = nav ? nav->topViewController() : selectedViewController();
  // The overlap goes to the screen on top of the stack rather than the stack itself: 49 under a
  // translucent bar that is shown, 0 when the bar is hidden or opaque.
  if (shown && shown->isViewLoaded()) shown->setBottomBarOverlap(!hidden && bar->isTranslucent() ? TabBar::kHeight : 0);
}

ViewControllerPtr frontViewController(ViewController* root) {
  if (!root) return nullptr;
  // A tab controller and a navigation stack hand on to their child without checking what they
  // present themselves; only other controllers are followed through presentedViewController.
  if (auto* tabs = dynamic_cast<TabBarController*>(root)) return frontViewController(tabs->selectedViewController());
  if (auto* nav = dynamic_cast<NavigationController*>(root)) return frontViewController(nav->visibleViewController());
  // The comparison with root keeps a controller that reports itself as presented from recursing
  // without end.
  if (auto presented = root->presentedViewController(); presented && presented.get() != root) {
    return frontViewController(presented.get());
  }
  return shared(root);
}

}  // namespace ui
