/*
 * Keeps a stack of child view controllers and shows the top one under a lazily made navigation
 * bar. Every push, pop and set goes through replaceStack, which works out the joining and leaving
 * children, updates containment, drives appearance callbacks when the top changes while visible,
 * and defers the old top's removal and the final callbacks to runTransition. showTop keeps the
 * bar's items and the container's subviews in step with the stack, and viewWillLayoutSubviews
 * frames the bar and the top view.
 */
#include "ui/navigation_controller.h"

#include <algorithm>

#include "base/run_loop.h"
#include "ui/alert.h"
#include "ui/device.h"
#include "ui/tab_bar_controller.h"

namespace ui {

NavigationController::NavigationController() = default;

// The root is held until didInit, where the finished object can take it through
// setViewControllers.
NavigationController::NavigationController(ViewControllerPtr root) : initialRoot_(std::move(root)) {}

void NavigationController::didInit() {
  ViewController::didInit();
  if (initialRoot_) setViewControllers({std::move(initialRoot_)});
  initialRoot_ = nullptr;
}

// Made on first use and given the current stack's items; later stack changes reach it through
// showTop.
const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
  if (!bar_) {
    bar_ = make<NavigationBar>();
    std::weak_ptr<Object> weak = weak_from_this();
    bar_->setBackAction([weak] {
      if (auto self = weak.lock()) static_cast<NavigationController*>(self.get())->backButtonTapped();
    });
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& c : stack_) items.push_back(shared(&c->navigationItem()));
    bar_->setItems(std::move(items));
  }
  return bar_;
}

// animated is ignored; the change shows at the next layout of the container.
void NavigationController::setNavigationBarHidden(bool hidden, bool animated) {
  (void)animated;
  if (hidden == barHidden_) return;
  barHidden_ = hidden;
  if (isViewLoaded()) view()->setNeedsLayout();
}

ViewController* NavigationController::visibleViewController() const {
  ViewController* top = topViewController();
  if (!top) return nullptr;
  if (auto presented = top->presentedViewController()) return presented.get();
  return top;
}

// The root is skipped, so only a controller pushed above it hides the bottom bar; the min keeps
// begin() plus one valid on an empty stack.
bool NavigationController::hidesBottomBar() const {
  return std::any_of(stack_.begin() + std::min<size_t>(1, stack_.size()), stack_.end(),
                     [](auto& c) { return c->hidesBottomBarWhenPushed(); });
}

// Without a tab item of its own, the controller shows its root's.
std::shared_ptr<TabBarItem> NavigationController::tabBarItem() const {
  if (auto own = ViewController::tabBarItem()) return own;
  return stack_.empty() ? nullptr : stack_.front()->tabBarItem();
}

std::vector<ViewController*> NavigationController::appearingChildren() const {
  if (stack_.empty()) return {};
  return {stack_.back().get()};
}

// ---------------------------------------------------------------- stack operations

void NavigationController::setViewControllers(std::vector<ViewControllerPtr> controllers, bool animated) {
  std::vector<ViewControllerPtr> stack;
  for (auto& c : controllers) {
    // Null entries and repeats are dropped, each kept at its first position.
    if (c && std::find(stack.begin(), stack.end(), c) == stack.end()) stack.push_back(std::move(c));
  }
  replaceStack(std::move(stack), animated);
}

void NavigationController::pushViewController(ViewControllerPtr controller, bool animated) {
  // A null controller or one already in the stack is ignored.
  if (!controller || std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) return;
  auto stack = stack_;
  stack.push_back(std::move(controller));
  replaceStack(std::move(stack), animated);
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated) {
  // The root is never popped; nothing is returned then.
  if (stack_.size() < 2) return nullptr;
  auto popped = stack_.back();
  replaceStack({stack_.begin(), stack_.end() - 1}, animated);
  return popped;
}

std::vector<ViewControllerPtr> NavigationController::popToRootViewControllerAnimated(bool animated) {
  if (stack_.empty()) return {};
  return popToViewController(stack_.front().get(), animated);
}

std::vector<ViewControllerPtr> NavigationController::popToViewController(const ViewController* controller, bool animated) {
  auto it = std::find_if(stack_.begin(), stack_.end(), [&](auto& c) { return c.get() == controller; });
  // Nothing happens when the controller is not in the stack or is already the top.
  if (it == stack_.end() || it + 1 == stack_.end()) return {};
  std::vector<ViewControllerPtr> popped(it + 1, stack_.end());
  replaceStack({stack_.begin(), it + 1}, animated);
  return popped;
}

void NavigationController::replaceStack(std::vector<ViewControllerPtr> stack, bool animated) {
  // Any transition still pending is completed first, so its deferred callbacks see the stack they
  // were made for.
  finishTransition();
  // Keeps this controller alive while the calls below run.
  auto keep = shared(this);
  ViewControllerPtr oldTop = stack_.empty() ? nullptr : stack_.back();
  ViewControllerPtr newTop = stack.empty() ? nullptr : stack.back();
  auto contains = [](const std::vector<ViewControllerPtr>& list, const ViewControllerPtr& c) {
    return std::find(list.begin(), list.end(), c) != list.end();
  };
  std::vector<ViewControllerPtr> joining, leaving;
  for (auto& c : stack) {
    if (!contains(stack_, c)) joining.push_back(c);
  }
  for (auto& c : stack_) {
    if (!contains(stack, c)) leaving.push_back(c);
  }
  // A screen that leaves takes the popups it presented with it.
  for (auto& c : leaving) Popup::dismissPresentedBy(*c);
  for (auto& c : joining) {
    // A joining controller is taken from its previous parent before this one adopts it.
    if (c->parentViewController()) c->removeFromParentViewController();
    c->willMoveToParentViewController(this);
    adoptChild(c);
  }
  stack_ = std::move(stack);

  bool changesTop = oldTop != newTop;
  bool visible = changesTop && isAppearingOrAppeared();
  if (visible && newTop) newTop->view();  // loaded before anything is told, as the platform does
  if (visible) {
    if (oldTop) oldTop->beginAppearanceTransition(false, animated);
    if (newTop) newTop->beginAppearanceTransition(true, animated);
  }
  // Runs after stack_ is replaced, since it reads the new top and items from it.
  showTop(oldTop);
  // Screens below the top leave at once; the old top keeps its place until it has disappeared.
  bool oldTopLeaves = oldTop && contains(leaving, oldTop);
  for (auto& c : leaving) {
    // When visible, the old top stays a child until the transition closure detaches it.
    if (c == oldTop && visible) continue;
    c->willMoveToParentViewController(nullptr);
    releaseChild(c.get());
    c->didMoveToParentViewController(nullptr);
  }
  // The tab bar relayouts because hidesBottomBar may change with the stack.
  if (TabBarController* tabs = tabBarController(); tabs && tabs->isViewLoaded()) tabs->view()->setNeedsLayout();

  // Runs now or after the animation; the captures are copies, so it does not depend on stack_ at
  // that time. The order is: old top detached, both appearance transitions ended, then didMove for
  // the old top and for the joining children.
  runTransition(visible && animated, [oldTop, newTop, visible, oldTopLeaves, joining](ViewController& nav) {
    auto* self = static_cast<NavigationController*>(&nav);
    if (visible && oldTopLeaves) {
      oldTop->willMoveToParentViewController(nullptr);
      self->releaseChild(oldTop.get());
    }
    if (visible) {
      if (oldTop) oldTop->endAppearanceTransition();
      if (newTop) newTop->endAppearanceTransition();
    }
    if (visible && oldTopLeaves) oldTop->didMoveToParentViewController(nullptr);
    for (auto& c : joining) {
      // A joining child moved to another parent before this ran is not told it joined here.
      if (c->parentViewController() == self) c->didMoveToParentViewController(self);
    }
  });
}

void NavigationController::showTop(const ViewControllerPtr& oldTop) {
  if (bar_) {
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& c : stack_) items.push_back(shared(&c->navigationItem()));
    bar_->setItems(std::move(items));
  }
  if (!isViewLoaded()) return;
  const auto& container = view();
  ViewController* top = topViewController();
  // The old top's view is removed only if it is still in this container.
  if (oldTop && oldTop.get() != top && oldTop->isViewLoaded() && oldTop->view()->superview() == container.get()) {
    oldTop->view()->removeFromSuperview();
  }
  if (top && top->view()->superview() != container.get()) {
    // Inserted below the bar so the bar draws over content running under a translucent bar.
    container->insertSubviewBelowSubview(top->view(), navigationBar().get());
  }
  container->setNeedsLayout();
}

// ---------------------------------------------------------------- view

void NavigationController::loadView() {
  auto container = make<View>(Screen::mainScreen().bounds());
  container->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  setView(container);
  container->addSubview(navigationBar());
  // There is no previous top on the first load.
  showTop(nullptr);
}

void NavigationController::viewWillLayoutSubviews() {
  Rect b = view()->bounds();
  const auto& bar = navigationBar();
  bar->setHidden(barHidden_);
  bar->setFrame({0, kStatusBarHeight, b.width(), NavigationBar::kHeight});
  // Screens start below an opaque bar and run under a translucent one.
  double top = barHidden_ || bar->isTranslucent() ? 0 : kStatusBarHeight + NavigationBar::kHeight;
  if (ViewController* t = topViewController(); t && t->isViewLoaded()) {
    t->view()->setFrame({0, top, b.width(), std::max(0.0, b.height() - top)});
  }
}

void NavigationController::backButtonTapped() {
  ViewController* top = topViewController();
  if (!top || stack_.size() < 2) return;
  // The pop is posted to the main run loop rather than run inside the button's action.
  if (top->navigationShouldPopOnBackButton()) {
    auto self = shared(this);
    base::RunLoop::main().post([self] { self->popViewControllerAnimated(true); });
    return;
  }
  // Without the pop, every faded bar subview, including the back button dimmed at the press, fades
  // back to full opacity.
  for (auto& item : navigationBar()->subviews()) {
    if (item->alpha() < 1) View::animate(0.25, [item] { item->setAlpha(1); });
  }
}

}  // namespace ui
