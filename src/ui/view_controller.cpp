/*
 * Implements the view controller: lazy loading of its root view, the parent and child tree,
 * appearance callbacks passed down to children, and modal presentation that swaps root views in
 * the window. Presentation and dismissal are held by the topmost ancestor; they change the
 * window's view tree at once, and the did-appear and did-disappear callbacks and the completion go
 * through runTransition, which runs them now or after kTransitionDuration on the main run loop. A
 * pending transition is finished before a new one is stored. setView and the destructor keep the
 * view's raw back pointer to its controller consistent.
 */
#include "ui/view_controller.h"

#include "base/log.h"
#include "base/run_loop.h"
#include "ui/application.h"
#include "ui/device.h"
#include "ui/navigation_controller.h"
#include "ui/scroll_view.h"
#include "ui/tab_bar_controller.h"
#include "ui/window.h"

namespace ui {

ViewController::ViewController() = default;

// Clears the raw back pointers others hold to this controller: the view's link only while it still
// points here, each child's parent link, and the presented controller's presenting link.
ViewController::~ViewController() {
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  for (auto& child : children_) child->parent_ = nullptr;
  if (presented_) presented_->presenting_ = nullptr;
}

void ViewController::didInit() {
  Object::didInit();
  // The observer captures only a weak pointer, so it does not keep the controller alive and does
  // nothing once the controller is gone.
  std::weak_ptr<Object> weak = weak_from_this();
  memoryWarning_ = base::NotificationCenter::defaultCenter().addObserver(
      kApplicationDidReceiveMemoryWarningNotification, [weak](const base::Notification&) {
        if (auto self = weak.lock()) static_cast<ViewController*>(self.get())->didReceiveMemoryWarning();
      });
}

// ---------------------------------------------------------------- view

const std::shared_ptr<View>& ViewController::view() {
  if (!view_) {
    loadView();
    // An override of loadView that sets no view falls back to the base one, so viewDidLoad always
    // sees a view.
    if (!view_) ViewController::loadView();
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->controller_ = this;
}

void ViewController::loadView() {
  // A screen-sized plain view that stretches with its superview.
  auto v = make<View>(Screen::mainScreen().bounds());
  v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  setView(std::move(v));
}

// ---------------------------------------------------------------- titles

void ViewController::setTitle(std::optional<std::string> title) {
  title_ = std::move(title);
  // The navigation item is created on demand, so it always gets the title; a tab bar item only
  // when one exists.
  navigationItem().setTitle(title_);
  if (tabBarItem_) tabBarItem_->setTitle(title_);
}

NavigationItem& ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = make<NavigationItem>();
  return *navigationItem_;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
  tabBarItem_ = std::move(item);
  if (TabBarController* tabs = tabBarController()) tabs->tabBarItemsChanged();
}

// ---------------------------------------------------------------- relations

NavigationController* ViewController::navigationController() const {
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (auto* nav = dynamic_cast<NavigationController*>(p)) return nav;
  }
  return nullptr;
}

TabBarController* ViewController::tabBarController() const {
  for (ViewController* p = parent_; p; p = p->parent_) {
    if (auto* tabs = dynamic_cast<TabBarController*>(p)) return tabs;
  }
  return nullptr;
}

void ViewController::addChildViewController(std::shared_ptr<ViewController> child) {
  // Ignores null, this controller itself and a controller that is already a child; a child of
  // another parent is first removed there.
  if (!child || child.get() == this || child->parent_ == this) return;
  child->removeFromParentViewController();
  child->willMoveToParentViewController(this);
  adoptChild(child);
}

void ViewController::removeFromParentViewController() {
  if (!parent_) return;
  // releaseChild erases the parent's shared_ptr, which may be the last owner; this reference keeps
  // the controller alive for didMoveToParentViewController.
  auto keep = shared(this);
  parent_->releaseChild(this);
  didMoveToParentViewController(nullptr);
}

void ViewController::adoptChild(const std::shared_ptr<ViewController>& child) {
  children_.push_back(child);
  child->parent_ = this;
}

void ViewController::releaseChild(ViewController* child) {
  for (auto it = children_.begin(); it != children_.end(); ++it) {
    if (it->get() == child) {
      // The parent link is cleared before erase because erase may destroy the child.
      child->parent_ = nullptr;
      children_.erase(it);
      return;
    }
  }
}

std::vector<ViewController*> ViewController::appearingChildren() const {
  // A copy, so callbacks that change children_ do not break the loops that use it.
  std::vector<ViewController*> list;
  for (auto& c : children_) list.push_back(c.get());
  return list;
}

// ---------------------------------------------------------------- appearance

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  // Already appearing or appeared and asked to appear again (or the reverse): nothing happens, so
  // will-callbacks are not repeated. The view is loaded first so viewWillAppear can use it.
  if (appearing == isAppearingOrAppeared()) return;
  if (appearing) view();
  appearance_ = appearing ? AppearanceState::Appearing : AppearanceState::Disappearing;
  appearanceAnimated_ = animated;
  auto keep = shared(this);
  if (appearing) {
    viewWillAppear(animated);
  } else {
    viewWillDisappear(animated);
  }
  for (ViewController* child : appearingChildren()) child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
  auto keep = shared(this);
  // Only a controller in the middle of a transition moves on and passes the end to its children;
  // any other state returns at once.
  if (appearance_ == AppearanceState::Appearing) {
    appearance_ = AppearanceState::Appeared;
    viewDidAppear(appearanceAnimated_);
  } else if (appearance_ == AppearanceState::Disappearing) {
    appearance_ = AppearanceState::Disappeared;
    viewDidDisappear(appearanceAnimated_);
  } else {
    return;
  }
  for (ViewController* child : appearingChildren()) child->endAppearanceTransition();
}

void ViewController::runTransition(bool animated, std::function<void(ViewController&)> finish) {
  // An earlier pending finish runs before this one is stored. Animated finishes wait for the
  // timer, or run sooner when finishTransition is called by a later transition.
  finishTransition();
  if (!animated) {
    auto keep = shared(this);
    finish(*this);
    return;
  }
  pendingTransition_ = std::move(finish);
  std::weak_ptr<Object> weak = weak_from_this();
  transitionTimer_ = base::RunLoop::main().after(kTransitionDuration, [weak] {
    if (auto self = weak.lock()) static_cast<ViewController*>(self.get())->finishTransition();
  });
}

void ViewController::finishTransition() {
  if (!pendingTransition_) return;
  base::RunLoop::main().cancel(transitionTimer_);
  // Moved out and cleared before the call, so a finish that starts another transition does not run
  // this one twice.
  auto finish = std::move(pendingTransition_);
  pendingTransition_ = nullptr;
  auto keep = shared(this);
  finish(*this);
}

// ---------------------------------------------------------------- presentation

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion) {
  // Refuses null, this controller, a child controller and one that is already presented.
  if (!controller || controller.get() == this || controller->parent_ || controller->presenting_) return;
  ViewController* context = this;
  while (context->parent_) context = context->parent_;
  if (context->presented_) {
    base::debugLine("presentViewController: " + context->className() + " is already presenting " +
                    context->presented_->className());
    return;
  }
  // The window comes from the context's loaded view, else the key window; without either nothing
  // is presented.
  Window* window = context->isViewLoaded() ? context->view()->window() : nullptr;
  if (!window) window = Application::shared().keyWindow();
  if (!window) return;
  context->finishTransition();
  context->presented_ = controller;
  controller->presenting_ = context;
  // Read before any change, so the covered context gets disappear callbacks only if it was shown.
  bool visible = context->isAppearingOrAppeared();
  const auto& shown = controller->view();
  shown->setFrame(window->bounds());
  shown->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  window->addSubview(shown);
  // The new view is already on top of the window when the will-callbacks run; the context's view
  // leaves only if it is a direct subview of the window.
  if (visible) context->beginAppearanceTransition(false, animated);
  controller->beginAppearanceTransition(true, animated);
  if (context->isViewLoaded() && context->view()->superview() == window) context->view()->removeFromSuperview();
  context->runTransition(animated, [controller, visible, completion = std::move(completion)](ViewController& self) {
    controller->endAppearanceTransition();
    if (visible) self.endAppearanceTransition();
    if (completion) completion();
  });
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
  for (const ViewController* p = this; p; p = p->parent_) {
    if (p->presented_) return p->presented_;
  }
  return nullptr;
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
  ViewController* holder = nullptr;
  // The nearest controller up the parent chain, this one included, that presents something holds
  // the dismissal. Otherwise this one is presented itself or lies inside one: for a child of a
  // presented navigation controller the root is that navigation controller, and its presenter
  // holds it.
  for (ViewController* p = this; p && !holder; p = p->parent_) {
    if (p->presented_) holder = p;
  }
  if (!holder) {
    ViewController* root = this;
    while (root->parent_) root = root->parent_;
    holder = root->presenting_;
  }
  if (!holder) {
    // Nothing to dismiss: the completion runs at once.
    if (completion) completion();
    return;
  }
  auto keep = shared(holder);
  auto presented = holder->presented_;
  // What the presented screen presented in turn leaves with it.
  if (presented->presented_) presented->dismissViewControllerAnimated(false);
  // Earlier pending callbacks of both controllers run before this dismissal's.
  holder->finishTransition();
  presented->finishTransition();
  bool visible = presented->isAppearingOrAppeared();
  if (visible) presented->beginAppearanceTransition(false, animated);
  // The holder's view goes back under the presented view only if that view is in a window.
  if (Window* window = presented->isViewLoaded() ? presented->view()->window() : nullptr) {
    const auto& back = holder->view();
    back->setFrame(window->bounds());
    window->insertSubviewBelowSubview(back, presented->view().get());
  }
  if (visible) holder->beginAppearanceTransition(true, animated);
  if (presented->isViewLoaded()) presented->view()->removeFromSuperview();
  // The links are cleared now; the closure's capture keeps the presented controller alive until
  // the finish.
  holder->presented_ = nullptr;
  presented->presenting_ = nullptr;
  holder->runTransition(animated, [presented, visible, completion = std::move(completion)](ViewController& self) {
    // The holder's did-appear comes before the presented controller's did-disappear, and neither
    // runs if the presented controller was not shown.
    if (visible) {
      self.endAppearanceTransition();
      presented->endAppearanceTransition();
    }
    if (completion) completion();
  });
}

void ViewController::setBottomBarOverlap(double overlap) {
  // Does not load the view; the overlap goes to a scroll view that is the root view or its first
  // subview, else nowhere.
  if (!view_) return;
  auto* scroll = dynamic_cast<ScrollView*>(view_.get());
  if (!scroll && !view_->subviews().empty()) scroll = dynamic_cast<ScrollView*>(view_->subviews().front().get());
  if (scroll) scroll->setBarBottomInset(overlap);
}

}  // namespace ui
