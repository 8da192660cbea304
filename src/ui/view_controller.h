#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/notification_center.h"
#include "ui/object.h"
#include "ui/view.h"

namespace ui {

class NavigationController;
class NavigationItem;
class TabBarController;
class TabBarItem;

enum class AppearanceState : uint8_t { Disappeared, Appearing, Appeared, Disappearing };
enum class ModalTransitionStyle : uint8_t { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2, PartialCurl = 3 };

// The application posts this on a memory warning; every view controller made with ui::make hears it.
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

// One screen: owns its view, made lazily (loadView, then viewDidLoad, once), and is told when it
// appears and disappears. Make it with ui::make so that it hears memory warnings.
//
// Appearance order, as the platform has it:
//  push B over A:   A willDisappear, B willAppear, A didDisappear, B didAppear
//  pop B to A:      B willDisappear, A willAppear, B didDisappear, A didAppear
//  tab switch:      old willDisappear, new willAppear, old didDisappear, new didAppear
//  present M on A:  A willDisappear, M willAppear, M didAppear, A didDisappear
//  dismiss M:       M willDisappear, A willAppear, A didAppear, M didDisappear
// Animated transitions make their changes at once and call the did-methods after kTransitionDuration on
// the main run loop; without animation everything happens in the call.
class ViewController : public Object {
 public:
  ViewController();
  ~ViewController() override;
  void didInit() override;

  // --- The view ---
  const std::shared_ptr<View>& view();
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);
  // Makes the view; the default is a plain view as large as the screen.
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) { (void)animated; }
  virtual void viewDidAppear(bool animated) { (void)animated; }
  virtual void viewWillDisappear(bool animated) { (void)animated; }
  virtual void viewDidDisappear(bool animated) { (void)animated; }
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void didReceiveMemoryWarning() {}

  // --- Titles and bar items ---
  const std::optional<std::string>& title() const { return title_; }
  // Also the title of the navigation item, and of the tab bar item when there is one.
  void setTitle(std::optional<std::string> title);
  NavigationItem& navigationItem();
  virtual std::shared_ptr<TabBarItem> tabBarItem() const { return tabBarItem_; }
  void setTabBarItem(std::shared_ptr<TabBarItem> item);
  bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
  void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }
  ModalTransitionStyle modalTransitionStyle() const { return modalTransitionStyle_; }
  void setModalTransitionStyle(ModalTransitionStyle style) { modalTransitionStyle_ = style; }
  // Asked when the member taps the back button while this screen is on top; false keeps it.
  virtual bool navigationShouldPopOnBackButton() { return true; }

  // --- Relations ---
  ViewController* parentViewController() const { return parent_; }
  NavigationController* navigationController() const;
  TabBarController* tabBarController() const;
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
  void addChildViewController(std::shared_ptr<ViewController> child);
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* parent) { (void)parent; }
  virtual void didMoveToParentViewController(ViewController* parent) { (void)parent; }

  // --- Full-screen presentation ---
  // Presents over the whole window, from the root of this controller's containers.
  void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                             std::function<void()> completion = {});
  // Dismisses what this controller (or a container of it) presented; sent to a presented controller,
  // it dismisses itself.
  void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
  // The controller presented by this one or by one of its containers.
  std::shared_ptr<ViewController> presentedViewController() const;
  ViewController* presentingViewController() const { return presenting_; }

  // --- Appearance (containers forward it to the children on screen) ---
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();
  AppearanceState appearanceState() const { return appearance_; }
  bool isAppearingOrAppeared() const {
    return appearance_ == AppearanceState::Appearing || appearance_ == AppearanceState::Appeared;
  }

  static constexpr double kTransitionDuration = 0.35;

  // The platform's automatic scroll-view insets: a bar lying translucent over the bottom of this screen
  // (the tab bar) gives the screen's scroll view (its root view, or else the root's first subview) that
  // much room below its content, so the end can be scrolled out from under it. Called by the container
  // with the overlap it has now.
  void setBottomBarOverlap(double overlap);

 protected:
  // The children that appear and disappear with this controller: all of them unless a container says.
  virtual std::vector<ViewController*> appearingChildren() const;
  // Runs `finish` with this controller after the transition (at once without animation). A transition
  // still running ends first, so transitions never overlap. `finish` is kept by this controller, so it
  // must not hold the controller itself.
  void runTransition(bool animated, std::function<void(ViewController&)> finish);
  void finishTransition();
  // Containers adopt and release children through these.
  void adoptChild(const std::shared_ptr<ViewController>& child);
  void releaseChild(ViewController* child);

 private:
  std::shared_ptr<View> view_;
  std::optional<std::string> title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  std::shared_ptr<TabBarItem> tabBarItem_;
  ViewController* parent_ = nullptr;
  std::vector<std::shared_ptr<ViewController>> children_;
  std::shared_ptr<ViewController> presented_;
  ViewController* presenting_ = nullptr;
  base::ObserverToken memoryWarning_;
  std::function<void(ViewController&)> pendingTransition_;
  uint64_t transitionTimer_ = 0;
  AppearanceState appearance_ = AppearanceState::Disappeared;
  bool appearanceAnimated_ = false;
  bool hidesBottomBarWhenPushed_ = false;
  ModalTransitionStyle modalTransitionStyle_ = ModalTransitionStyle::CoverVertical;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace ui
