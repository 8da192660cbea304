/*
 * Connects screens' navigation bars to the registry's search, scanner and cart screens, and
 * provides the cart chooser overlay. The add functions fill a screen's navigation item with bar
 * items or a title search bar. Their actions hold the screen only weakly and, while it still
 * exists, call the push functions, which fetch a screen from ScreenRegistry::shared() and push it
 * with the tab bar hidden. The cart item first asks the registry's login check, then shows
 * ShoppingCartView over the key window. Its two buttons push the cash or 积分 cart and remove the
 * overlay, and a tap outside the panel removes it too.
 */
#include "kit/search_bar_title.h"

#include <string>

#include "base/log.h"
#include "kit/screens.h"
#include "kit/view_factories.h"
#include "services/camera.h"
#include "ui/application.h"
#include "ui/gesture.h"
#include "ui/navigation_controller.h"
#include "ui/navigation_item.h"
#include "ui/progress_hud.h"
#include "ui/tab_bar.h"
#include "ui/window.h"

namespace kit {

// ---------------------------------------------------------------- ShoppingCartView

ShoppingCartView::ShoppingCartView(std::function<void()> cashCart, std::function<void()> jifenCart)
    : cashCart_(std::move(cashCart)), jifenCart_(std::move(jifenCart)) {}

// Builds a full-window, half-transparent layer. A clear veil underneath catches taps outside the
// panel, and a fixed-size panel at the top right is split at its vertical centre by a line, with
// the 现金 button above and the 积分 button below.
void ShoppingCartView::didInit() {
  ui::View::didInit();
  setBackgroundColor(ui::Color::white(0.5f, 0.5f));
  // dismissView finds the overlay by this tag, not by pointer.
  setTag(kWindowOverlayTag);

  auto veil = UIView_AutoSize::newUIView(*this);
  veil->setBackgroundColor(ui::Color::clear());
  veil->makeConstraints({ui::pinEdges(veil.get(), this)});
  auto tap = ui::make<ui::TapGestureRecognizer>();
  tap->addTarget(this, &ShoppingCartView::SingleTap);
  veil->addGestureRecognizer(tap);

  panel_ = UIView_AutoSize::newUIViewWithBgColor(*this, ui::Color::whiteColor());
  panel_->makeConstraints({panel_->rightAnchor() == rightAnchor(), panel_->topAnchor() == topAnchor() + kPanelTop,
                           ui::pinSize(panel_.get(), {kPanelWidth, kPanelHeight})});
  auto line = UIView_AutoSize::newDefaultLineView(*panel_);
  line->makeConstraints({line->leftAnchor() == panel_->leftAnchor(), line->rightAnchor() == panel_->rightAnchor(),
                         line->heightAnchor() == 1, line->topAnchor() == panel_->centerYAnchor()});

  const ui::Color grey = ui::Color::gray();
  const ui::Font font = ui::Font::systemFont(13);
  auto cash = UIView_AutoSize::newUIButtonWithTarget(*panel_, this, &ShoppingCartView::cashTapped,
                                                     std::optional<std::string>("现金购物车"), grey, font);
  cash->makeConstraints({cash->topAnchor() == panel_->topAnchor(), cash->bottomAnchor() == line->topAnchor(),
                         cash->leftAnchor() == panel_->leftAnchor(), cash->rightAnchor() == panel_->rightAnchor()});
  auto jifen = UIView_AutoSize::newUIButtonWithTarget(*panel_, this, &ShoppingCartView::jifenTapped,
                                                      std::optional<std::string>("积分购物车"), grey, font);
  jifen->makeConstraints({jifen->topAnchor() == line->bottomAnchor(), jifen->bottomAnchor() == panel_->bottomAnchor(),
                          jifen->leftAnchor() == panel_->leftAnchor(), jifen->rightAnchor() == panel_->rightAnchor()});
}

void ShoppingCartView::cashTapped() {
  // The callback is copied before it runs because it may dismiss the overlay, which can destroy
  // this view and its member callback while the callback is still executing.
  auto action = cashCart_;
  if (action) action();
}

void ShoppingCartView::jifenTapped() {
  auto action = jifenCart_;
  if (action) action();
}

void ShoppingCartView::show() {
  ui::Window* window = ui::Application::shared().keyWindow();
  if (!window) return;
  setTag(kWindowOverlayTag);
  // The window takes shared ownership, so the overlay outlives the local pointer in pushToCart.
  window->addSubview(ui::shared(this));
  makeConstraints({ui::pinEdges(this, window)});
  window->layoutIfNeeded();
}

// This is static, so the cart methods can close the overlay without a pointer to it. It removes
// whatever view in the key window carries the tag, and does nothing when no overlay is shown.
void ShoppingCartView::dismissView() {
  ui::Window* window = ui::Application::shared().keyWindow();
  if (!window) return;
  if (auto overlay = window->viewWithTag(kWindowOverlayTag)) overlay->removeFromSuperview();
}

void ShoppingCartView::SingleTap(ui::TapGestureRecognizer* tap) {
  ui::Window* window = ui::Application::shared().keyWindow();
  // Keeps this view alive through dismissView, whose removal may drop the last owning reference.
  auto keep = ui::shared(this);
  dismissView();
  // The tab bar stays in sight under the veil: a tap on a tab is the tab's as well.
  if (!tap || !window) return;
  // The hit test runs after the overlay is gone, so it lands on the view below the tap. Walking up
  // its superviews finds the tab bar button the tap fell on, if there is one.
  for (ui::View* v = window->hitTest(tap->locationInView(nullptr)); v; v = v->superview()) {
    if (auto* tab = dynamic_cast<ui::TabBarButton*>(v)) {
      // Keeps the tab alive while its action runs.
      auto hold = tab->shared_from_this();
      tab->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
      return;
    }
  }
}

}  // namespace kit

namespace UISearchBar_Custom {

std::shared_ptr<ui::SearchBar> searchCustom() {
  auto bar = ui::make<ui::SearchBar>();
  bar->setPlaceholder("搜索");
  bar->setTranslucent(true);
  return bar;
}

}  // namespace UISearchBar_Custom

namespace UIViewController_SearchBarTitleView {
namespace {

using ScreenRef = std::weak_ptr<ui::ViewController>;

ScreenRef weakScreen(ui::ViewController& self) { return ui::shared(&self); }

// Runs an operation on the screen if it is still there.
std::function<void(ui::BarButtonItem&)> onScreen(ui::ViewController& self, void (*operation)(ui::ViewController&)) {
  // Because of the weak capture, the item held by the screen's navigation item does not keep the
  // screen alive; once the screen is gone, a tap does nothing.
  return [screen = weakScreen(self), operation](ui::BarButtonItem&) {
    if (auto s = screen.lock()) operation(*s);
  };
}

ui::BarButtonItemPtr imageItem(const char* image, ui::ViewController& self, void (*operation)(ui::ViewController&)) {
  auto item = ui::make<ui::BarButtonItem>(ui::Image::named(image), ui::BarButtonItemStyle::Plain);
  item->setAction(onScreen(self, operation));
  return item;
}

// The title search bar, its own delegate: a tap opens the search screen instead of starting to type.
class TitleSearchBar : public ui::SearchBar, public ui::SearchBarDelegate {
 public:
  explicit TitleSearchBar(ScreenRef screen) : screen_(std::move(screen)) {}
  void didInit() override {
    ui::SearchBar::didInit();
    setPlaceholder("搜索");
    setTranslucent(true);
    // The delegate is set through a weak reference, so the bar does not own itself.
    setDelegate(ui::weakAs<ui::SearchBarDelegate>(this));
  }
  bool searchBarShouldBeginEditing(ui::SearchBar&) override {
    if (auto s = screen_.lock()) pushToSearchVC(*s);
    // Answering false keeps the keyboard closed; the tap only pushes the search screen.
    return false;
  }

 private:
  ScreenRef screen_;
};

void pushHidingTabBar(ui::ViewController& self, ui::ViewControllerPtr next) {
  ui::NavigationController* nav = self.navigationController();
  // With no navigation controller or no screen to push, nothing happens.
  if (!nav || !next) return;
  next->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(std::move(next), true);
}

}  // namespace

void addNavigationItemTitleViewWithSearchBar(ui::ViewController& self) {
  self.navigationItem().setTitleView(ui::make<TitleSearchBar>(weakScreen(self)));
}

void addNavigationItemRightWithSearch(ui::ViewController& self) {
  auto item = ui::make<ui::BarButtonItem>(ui::BarButtonSystemItem::Search);
  item->setAction(onScreen(self, &pushToSearchVC));
  self.navigationItem().setRightBarButtonItem(item);
}

void addNavigationItemRightWithPopRootVC(ui::ViewController& self) {
  self.navigationItem().setRightBarButtonItem(imageItem("item_dian.png", self, &popToRootMethod));
}

void addNavigationItemCustomAll(ui::ViewController& self) {
  self.navigationItem().setLeftBarButtonItem(imageItem("item_saomiao.png", self, &pushToScan));
  self.navigationItem().setRightBarButtonItem(imageItem("item_cart.png", self, &pushToCart));
  addNavigationItemTitleViewWithSearchBar(self);
}

void pushToSearchVC(ui::ViewController& self) { pushHidingTabBar(self, kit::ScreenRegistry::shared().search()); }

void popToRootMethod(ui::ViewController& self) {
  if (ui::NavigationController* nav = self.navigationController()) nav->popToRootViewControllerAnimated(true);
}

void pushToScan(ui::ViewController& self) {
  auto& camera = services::CameraAuthorization::shared();
  const std::string media = services::kMediaTypeVideo;
  switch (camera.authorizationStatus()) {
    case services::AuthorizationStatus::NotDetermined:
      // The first request only logs the answer; even when access is granted, the scanner opens
      // only on a later tap.
      camera.requestAccess([media](bool granted) {
        base::logLine((granted ? "Granted access to " : "Not granted access to ") + media);
      });
      return;
    case services::AuthorizationStatus::Restricted:
      base::logLine("Restricted");
      ui::ProgressHUD::showInfoWithStatus("此应用程序没有被授权访问的照片数据。可能是家长控制权限");
      return;
    case services::AuthorizationStatus::Denied:
      base::logLine("Denied");
      ui::ProgressHUD::showInfoWithStatus("您已禁止本APP使用照相功能，请于 设置->隐私->相机 允许访问相机");
      return;
    case services::AuthorizationStatus::Authorized:
      base::logLine("Authorized");
      pushHidingTabBar(self, kit::ScreenRegistry::shared().scanner());
      return;
  }
  // Reached only when the status is none of the four handled values.
  base::logLine("Unknown authorization status");
  ui::ProgressHUD::showInfoWithStatus("该设备不支持照相功能");
}

void pushToCart(ui::ViewController& self) {
  // When the login check answers true, the caller stops here and no chooser is shown.
  if (kit::ScreenRegistry::shared().needPushLoginVC(self)) return;
  auto screen = weakScreen(self);
  // Both callbacks hold the screen weakly, so the overlay kept by the window does not keep the
  // screen alive.
  auto chooser = ui::make<kit::ShoppingCartView>(
      [screen] {
        if (auto s = screen.lock()) cashCartMethod(*s);
      },
      [screen] {
        if (auto s = screen.lock()) jifenCartMethod(*s);
      });
  chooser->show();
}

void cashCartMethod(ui::ViewController& self) {
  // No type selects the cash cart, and the overlay is removed after the push.
  pushHidingTabBar(self, kit::ScreenRegistry::shared().cart(std::nullopt));
  kit::ShoppingCartView::dismissView();
}

void jifenCartMethod(ui::ViewController& self) {
  // "669" selects the cart that cartTitle names 积分购物车.
  pushHidingTabBar(self, kit::ScreenRegistry::shared().cart("669"));
  kit::ShoppingCartView::dismissView();
}

}  // namespace UIViewController_SearchBarTitleView
