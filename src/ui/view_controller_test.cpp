/*
 * Tests the view controller lifecycle against the call orders listed in the header, using
 * navigation, tab and full-screen containers. Each Probe records its callbacks as "name event"
 * lines in the fixture's log, and take() returns the log and empties it, so each expectation sees
 * only what the last step caused. The driver shows a root controller, advances a manual clock past
 * kTransitionDuration so animated transitions reach their did-methods, and settles queued work and
 * layout. Later tests cover back-button handling, bar titles, layout under translucent and opaque
 * bars, scroll insets and memory warnings.
 */
#include "ui/view_controller.h"

#include <gtest/gtest.h>

#include "ui/navigation_controller.h"
#include "ui/scroll_view.h"
#include "ui/search_bar.h"
#include "ui/tab_bar_controller.h"
#include "ui/testing/driver.h"

namespace ui {
namespace {

using Lines = std::vector<std::string>;

// A screen that writes its lifecycle calls to a shared log.
class Probe : public ViewController {
 public:
  // The log pointer is not owned: the fixture's log must outlive every probe, which holds because
  // probes live only in a test body.
  Probe(std::string name, Lines* log) : name_(std::move(name)), log_(log) {}
  // Notes the call, then lets the base make the default screen-sized view, so view() still returns
  // a real view.
  void loadView() override {
    note("loadView");
    ViewController::loadView();
  }
  void viewDidLoad() override { note("viewDidLoad"); }
  void viewWillAppear(bool) override { note("willAppear"); }
  void viewDidAppear(bool) override { note("didAppear"); }
  void viewWillDisappear(bool) override {
    note("willDisappear");
    // What a base screen reads to tell a pop from a push.
    if (NavigationController* nav = navigationController()) {
      auto& stack = nav->viewControllers();
      // A pop or stack replacement takes the screen off the stack before willDisappear runs, so
      // "leavingItsStack" marks those cases; a screen covered by a push is still in the stack and
      // logs nothing extra.
      bool inStack = std::find_if(stack.begin(), stack.end(), [&](auto& c) { return c.get() == this; }) != stack.end();
      if (!inStack) note("leavingItsStack");
    }
  }
  // After a pop the parent is already cleared when didDisappear runs, which shows up as "(no nav)"
  // in the log.
  void viewDidDisappear(bool) override { note(navigationController() ? "didDisappear" : "didDisappear(no nav)"); }
  void didReceiveMemoryWarning() override { note("memoryWarning"); }
  // Returns allowPop, so a test can make the screen refuse a back-button pop.
  bool navigationShouldPopOnBackButton() override {
    note("askedToPop");
    return allowPop;
  }
  bool allowPop = true;

 private:
  void note(const std::string& what) { log_->push_back(name_ + " " + what); }
  std::string name_;
  Lines* log_;
};

class ControllerTest : public ::testing::Test {
 protected:
  // Built with make so that the probe hears memory warnings, as the header requires.
  std::shared_ptr<Probe> probe(const std::string& name) { return make<Probe>(name, &log); }
  Lines take() { return std::exchange(log, {}); }

  testing::Driver driver;
  Lines log;
};

TEST_F(ControllerTest, ViewIsMadeOnceOnFirstUse) {
  auto a = probe("A");
  EXPECT_FALSE(a->isViewLoaded());
  // Both calls return the same stored pointer; loadView and viewDidLoad run only on the first.
  const auto& first = a->view();
  const auto& second = a->view();
  EXPECT_EQ(first, second);
  // The loaded view points back to the controller that owns it.
  EXPECT_EQ(first->viewController(), a.get());
  EXPECT_EQ(take(), (Lines{"A loadView", "A viewDidLoad"}));
  EXPECT_EQ(a->className(), "Probe");
}

TEST_F(ControllerTest, PushAndPopInThePlatformsOrder) {
  auto a = probe("A"), b = probe("B"), c = probe("C");
  auto nav = make<NavigationController>(a);
  driver.show(nav);
  // Showing loads the root and runs both appearance calls at once, with no transition.
  EXPECT_EQ(take(), (Lines{"A loadView", "A viewDidLoad", "A willAppear", "A didAppear"}));

  nav->pushViewController(b, false);
  // B's view is loaded before any appearance call; the rest follows the push row of the header.
  EXPECT_EQ(take(), (Lines{"B loadView", "B viewDidLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
  EXPECT_EQ(b->navigationController(), nav.get());

  nav->pushViewController(c, true);
  // An animated push runs only the will-methods until the clock passes kTransitionDuration.
  EXPECT_EQ(take(), (Lines{"C loadView", "C viewDidLoad", "B willDisappear", "C willAppear"}));
  EXPECT_EQ(nav->topViewController(), c.get()) << "the stack changes at once";
  driver.advance(ViewController::kTransitionDuration);
  EXPECT_EQ(take(), (Lines{"B didDisappear", "C didAppear"}));

  nav->popViewControllerAnimated(true);
  // C is already off the stack when told it will disappear.
  EXPECT_EQ(take(), (Lines{"C willDisappear", "C leavingItsStack", "B willAppear"}));
  driver.advance(ViewController::kTransitionDuration);
  EXPECT_EQ(take(), (Lines{"C didDisappear(no nav)", "B didAppear"}));
  EXPECT_EQ(c->parentViewController(), nullptr);

  // A push while a transition runs finishes that transition first.
  nav->pushViewController(c, true);
  // The push started just before is still animating, so runTransition finishes it (B didDisappear,
  // C didAppear) before the pop begins.
  nav->popViewControllerAnimated(true);
  EXPECT_EQ(take(), (Lines{"B willDisappear", "C willAppear", "B didDisappear", "C didAppear", "C willDisappear",
                           "C leavingItsStack", "B willAppear"}));
  // One second is well past the 0.35-second transition.
  driver.advance(1);
  EXPECT_EQ(take(), (Lines{"C didDisappear(no nav)", "B didAppear"}));
}

TEST_F(ControllerTest, PopToRootAndReplacingTheStackTellOnlyTheTops) {
  auto a = probe("A"), b = probe("B"), c = probe("C"), d = probe("D");
  auto nav = make<NavigationController>(a);
  driver.show(nav);
  nav->pushViewController(b, false);
  nav->pushViewController(c, false);
  take();

  // Only the old top (C) and the new top (A) are told; B, in the middle, gets no call. The popped
  // screens come back bottom first.
  auto popped = nav->popToRootViewControllerAnimated(false);
  EXPECT_EQ(popped, (std::vector<ViewControllerPtr>{b, c}));
  EXPECT_EQ(take(), (Lines{"C willDisappear", "C leavingItsStack", "A willAppear", "C didDisappear(no nav)", "A didAppear"}));
  EXPECT_EQ(b->parentViewController(), nullptr);

  // Only the top changes from A to D: D is loaded and appears, A leaves. C, placed below the top,
  // gets no call.
  nav->setViewControllers({c, d}, false);
  EXPECT_EQ(take(), (Lines{"D loadView", "D viewDidLoad", "A willDisappear", "A leavingItsStack", "D willAppear",
                           "A didDisappear(no nav)", "D didAppear"}));
  // The top is D before and after, so swapping the bottom screen calls nothing.
  nav->setViewControllers({b, d}, false);
  EXPECT_TRUE(take().empty()) << "the top stays: nobody is told";
  EXPECT_EQ(nav->viewControllers().front(), b);
}

TEST_F(ControllerTest, TabSwitchTellsTheTabsScreens) {
  auto a = probe("A"), b = probe("B");
  auto tabs = make<TabBarController>();
  // Each tab is a stack; at show only the selected tab's screen (A) is loaded.
  tabs->setViewControllers({make<NavigationController>(a), make<NavigationController>(b)});
  driver.show(tabs);
  EXPECT_EQ(take(), (Lines{"A loadView", "A viewDidLoad", "A willAppear", "A didAppear"}));
  tabs->setSelectedIndex(1);
  // The first switch to tab 1 loads B lazily.
  EXPECT_EQ(take(), (Lines{"B loadView", "B viewDidLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
  tabs->setSelectedIndex(0);
  EXPECT_EQ(take(), (Lines{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
  // An index outside the two tabs changes nothing and calls nothing.
  tabs->setSelectedIndex(7);
  EXPECT_TRUE(take().empty());
}

TEST_F(ControllerTest, PresentAndDismissFullScreen) {
  auto a = probe("A"), m = probe("M");
  auto nav = make<NavigationController>(a);
  driver.show(nav);
  take();
  // Unlike a push, M finishes appearing before A is told it has disappeared.
  a->presentViewController(m, false);
  EXPECT_EQ(take(), (Lines{"M loadView", "M viewDidLoad", "A willDisappear", "M willAppear", "M didAppear", "A didDisappear"}));
  EXPECT_EQ(a->presentedViewController(), m);
  // The presenter is the navigation controller, the root of A's containers, not A.
  EXPECT_EQ(m->presentingViewController(), nav.get()) << "presented from the root of its containers";
  EXPECT_EQ(nav->visibleViewController(), m.get());
  // The presented view goes straight into the key window, and the presenter's view is taken out of
  // it.
  EXPECT_EQ(m->view()->superview(), driver.keyWindow());
  EXPECT_EQ(nav->view()->superview(), nullptr);

  bool completed = false;
  // Sent to M itself, the dismiss takes M down.
  m->dismissViewControllerAnimated(true, [&] { completed = true; });
  EXPECT_EQ(take(), (Lines{"M willDisappear", "A willAppear"}));
  // The presenter's view returns to the window at once; its did-method and the completion wait for
  // the clock.
  EXPECT_EQ(nav->view()->superview(), driver.keyWindow());
  driver.advance(ViewController::kTransitionDuration);
  EXPECT_EQ(take(), (Lines{"A didAppear", "M didDisappear(no nav)"}));
  EXPECT_TRUE(completed);
  EXPECT_EQ(a->presentedViewController(), nullptr);
}

TEST_F(ControllerTest, BackButtonAsksTheScreenAndPopsOnTheNextTurn) {
  auto a = probe("A"), b = probe("B");
  a->setTitle("首页");
  auto nav = make<NavigationController>(a);
  driver.show(nav);
  nav->pushViewController(b, false);
  // Settling lays out the bar, so the back button shows the title of the screen below.
  driver.settle();
  const auto& back = nav->navigationBar()->backButton();
  EXPECT_EQ(back->currentTitle(), "首页");
  take();

  b->allowPop = false;
  // tapBack fails when the button cannot be tapped; lastFailure then holds the reason.
  ASSERT_TRUE(driver.tapBack()) << driver.lastFailure();
  // A refusing screen is only asked: no appearance calls follow and it stays on top.
  EXPECT_EQ(take(), (Lines{"B askedToPop"}));
  EXPECT_EQ(nav->topViewController(), b.get());
  EXPECT_EQ(back->alpha(), 1) << "the dimmed back button is restored";

  b->allowPop = true;
  // Sends the tap to the button directly instead of going through the driver.
  back->sendActionsForControlEvents(ControlEventTouchUpInside);
  EXPECT_EQ(nav->topViewController(), b.get()) << "the pop is queued, not done in the tap";
  driver.settle();
  EXPECT_EQ(nav->topViewController(), a.get());
  // No did-methods yet: after settle the queued pop is still inside its transition.
  EXPECT_EQ(take(), (Lines{"B askedToPop", "B willDisappear", "B leavingItsStack", "A willAppear"}));
}

TEST_F(ControllerTest, BackTitleComesFromTheScreenBelow) {
  auto a = probe("A"), b = probe("B");
  auto nav = make<NavigationController>(a);
  driver.show(nav);
  nav->pushViewController(b, false);
  const auto& bar = nav->navigationBar();
  // With no title on the screen below, the bar falls back to its default back title.
  EXPECT_EQ(bar->backTitle(), "返回") << "a screen without a title";
  a->setTitle("分类");
  // A new title on the screen below reaches the back title at once, without a layout pass.
  EXPECT_EQ(bar->backTitle(), "分类");
  // A back bar button item on the screen below overrides its title once the bar is laid out.
  a->navigationItem().setBackBarButtonItem(make<BarButtonItem>("上一页", BarButtonItemStyle::Plain));
  driver.settle();
  EXPECT_EQ(bar->backButton()->currentTitle(), "上一页");

  // Hiding the back button is asked for by the top screen's own item.
  b->navigationItem().setHidesBackButton(true);
  driver.settle();
  EXPECT_TRUE(bar->backButton()->isHidden());
}

// A search bar as the title has the room between the back button and the bar's end, whatever its own
// frame: a placeholder as wide as a narrow frame is not cut at its edge.
TEST_F(ControllerTest, ASearchBarAsTheTitleHasTheRoomBesideTheBackButton) {
  auto a = probe("A"), b = probe("B");
  // The search bar's own frame is only 150 points wide.
  auto bar = make<SearchBar>(Rect{0, 0, 150, 40});
  bar->setPlaceholder("请输入店铺名称搜索");
  b->navigationItem().setTitleView(bar);
  auto nav = make<NavigationController>(a);
  driver.show(nav);
  nav->pushViewController(b, false);
  driver.settle();
  const Rect back = nav->navigationBar()->backButton()->frame();
  // It is stretched from the back button's right edge plus the margin to the 375-point screen edge
  // minus the margin, but keeps its own 40-point height.
  EXPECT_EQ(bar->frame().minX(), back.maxX() + NavigationBar::kMargin);
  EXPECT_EQ(bar->frame().maxX(), 375 - NavigationBar::kMargin);
  EXPECT_EQ(bar->frame().height(), 40);
}

TEST_F(ControllerTest, TitleReachesTheBarsAndPushedScreensHideTheTabBar) {
  auto a = probe("A"), b = probe("B");
  a->setTabBarItem(make<TabBarItem>("首页", nullptr, nullptr));
  auto nav = make<NavigationController>(a);
  auto tabs = make<TabBarController>();
  tabs->setViewControllers({nav, make<NavigationController>(probe("C"))});
  driver.show(tabs);
  // The trailing space is kept exactly, both on the tab and in the navigation bar.
  a->setTitle("首页 ");
  driver.settle();
  EXPECT_EQ(tabs->tabBar()->items()[0]->title(), "首页 ");
  EXPECT_TRUE(driver.isTextVisible("首页 ")) << "in the navigation bar and on the tab";
  // The stack reports its root's tab bar item rather than one of its own.
  EXPECT_EQ(nav->tabBarItem(), a->tabBarItem()) << "a stack shows its root's tab item";

  b->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(b, false);
  driver.settle();
  EXPECT_TRUE(tabs->tabBar()->isHidden());
  // With the tab bar hidden, the stack's view takes the full 667-point height.
  EXPECT_EQ(nav->view()->frame().height(), 667);
  nav->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_FALSE(tabs->tabBar()->isHidden());
}

TEST_F(ControllerTest, ScreensStartBelowAnOpaqueBarAndAboveAnOpaqueTabBar) {
  auto a = probe("A");
  auto nav = make<NavigationController>(a);
  auto tabs = make<TabBarController>();
  tabs->setViewControllers({nav});
  driver.show(tabs);
  // Translucent bars lie over the screen, so it fills the 375 by 667 screen.
  EXPECT_EQ(a->view()->frame(), (Rect{0, 0, 375, 667})) << "translucent bars: the screen runs under both";
  nav->navigationBar()->setTranslucent(false);
  tabs->tabBar()->setTranslucent(false);
  driver.settle();
  // An opaque tab bar shortens the stack's view by 49 points, to 618.
  EXPECT_EQ(nav->view()->frame(), (Rect{0, 0, 375, 618}));
  // An opaque navigation bar moves the screen down to 64 and leaves it 618 - 64 = 554 points tall.
  EXPECT_EQ(a->view()->frame(), (Rect{0, 64, 375, 554}));
  nav->setNavigationBarHidden(true);
  driver.settle();
  // Hiding the navigation bar gives those 64 points back to the screen.
  EXPECT_EQ(a->view()->frame(), (Rect{0, 0, 375, 618}));
}

// A screen whose content is a scroll view, as the base scroll screen builds it.
class ScrollingScreen : public ViewController {
 public:
  // The root is a plain view with the scroll view as its first subview, which is where
  // setBottomBarOverlap looks when the root is not itself a scroll view.
  void loadView() override {
    ViewController::loadView();
    scroll = make<ScrollView>(view()->bounds());
    view()->addSubview(scroll);
  }
  std::shared_ptr<ScrollView> scroll;
};

TEST_F(ControllerTest, AScrollViewScrollsItsEndOutFromUnderATranslucentTabBar) {
  auto root = make<ScrollingScreen>();
  auto nav = make<NavigationController>(root);
  auto tabs = make<TabBarController>();
  tabs->setViewControllers({nav});
  driver.show(tabs);
  root->scroll->setContentSize({375, 1000});
  root->scroll->setContentInset({0, 0, 10, 0});  // the screen's own inset stays beside the bar's
  driver.settle();
  // The bar's share is kept apart from the screen's own content inset.
  EXPECT_EQ(root->scroll->barBottomInset(), TabBar::kHeight);
  // The furthest offset is the content height plus both bottom insets minus the 667-point view
  // height.
  EXPECT_EQ(root->scroll->maximumContentOffset().y, 1000 + 10 + TabBar::kHeight - 667);
  auto pushed = make<ScrollingScreen>();
  pushed->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(pushed, false);
  driver.settle();
  // A screen that hides the bottom bar gets no bar inset.
  EXPECT_EQ(pushed->scroll->barBottomInset(), 0) << "no bar over a screen that hides it";
  nav->popViewControllerAnimated(false);
  tabs->tabBar()->setTranslucent(false);
  // Changing the bar's translucency alone does not relayout the container, so the test asks for a
  // layout pass.
  tabs->view()->setNeedsLayout();
  driver.settle();
  EXPECT_EQ(root->scroll->barBottomInset(), 0) << "an opaque bar ends above the screen";
  // Dropping the bar's share leaves the screen's own inset of 10 untouched.
  EXPECT_EQ(root->scroll->contentInset().bottom, 10);
}

TEST_F(ControllerTest, MemoryWarningReachesEveryScreenMadeWithMake) {
  // B is never shown, yet it still hears the warning because it was made with make.
  auto shown = probe("A"), offscreen = probe("B");
  driver.show(make<NavigationController>(shown));
  take();
  driver.memoryWarning();
  auto lines = take();
  // Sorted because the test does not depend on the order in which screens are told.
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (Lines{"A memoryWarning", "B memoryWarning"}));
}

}  // namespace
}  // namespace ui
