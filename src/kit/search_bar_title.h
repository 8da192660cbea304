#pragma once

// The navigation-bar furniture of the tab roots and the catalogue lists: a search bar as the bar's title
// that opens the search screen, a search item, an item back to the stack's root, a scan item that
// checks the camera permission and opens the scanner, and a cart item that passes the login gate and
// then lays the cash/points cart chooser over the window. The items hold their screen weakly.

#include <functional>
#include <memory>

#include "ui/desktop_keys.h"
#include "ui/gesture.h"
#include "ui/search_bar.h"
#include "ui/view.h"
#include "ui/view_controller.h"

namespace kit {

// Full-window overlays (the cart chooser, the goods chooser) are added to the window under this tag
// and removed by it.
inline constexpr int kWindowOverlayTag = 1322;

// The cart chooser: a dim veil over the window with a small white panel at its top right offering
// "现金购物车" and "积分购物车". A tap on a button runs its action; a tap anywhere else closes it, and on
// a tab of the tab bar under the veil opens that tab too. Esc at the desk closes it.
class ShoppingCartView : public ui::View, public ui::AnswersKeys {
 public:
  // The actions must hold what they use weakly.
  ShoppingCartView(std::function<void()> cashCart, std::function<void()> jifenCart);
  void didInit() override;

  // Adds it to the key window under the overlay tag, its edges at the window's.
  void show();
  // Removes the first view of the key window with the overlay tag (this chooser or another overlay).
  static void dismissView();

  const std::shared_ptr<ui::View>& panel() const { return panel_; }
  static constexpr double kPanelWidth = 100, kPanelHeight = 70, kPanelTop = 60;

  void escapePressed() override { dismissView(); }

 private:
  void SingleTap(ui::TapGestureRecognizer* tap);
  void cashTapped();
  void jifenTapped();

  std::function<void()> cashCart_, jifenCart_;
  std::shared_ptr<ui::View> panel_;
};

}  // namespace kit

namespace UISearchBar_Custom {

// A translucent search bar with the placeholder "搜索".
std::shared_ptr<ui::SearchBar> searchCustom();

}  // namespace UISearchBar_Custom

namespace UIViewController_SearchBarTitleView {

// The title search bar: a tap opens the search screen and never starts typing on the screen itself.
void addNavigationItemTitleViewWithSearchBar(ui::ViewController& self);
// The platform's search item at the right: opens the search screen.
void addNavigationItemRightWithSearch(ui::ViewController& self);
// "item_dian.png" at the right: back to the stack's root.
void addNavigationItemRightWithPopRootVC(ui::ViewController& self);
// Scan at the left, cart at the right and the title search bar: the tab roots' bar.
void addNavigationItemCustomAll(ui::ViewController& self);

// Pushes the search screen, the tab bar hidden.
void pushToSearchVC(ui::ViewController& self);
void popToRootMethod(ui::ViewController& self);
// By the camera's authorisation: not yet asked, asks (and opens nothing on this tap); refused or
// restricted, says so; authorised, pushes the scanner with the tab bar hidden.
void pushToScan(ui::ViewController& self);
// The login gate, then the cart chooser over the window.
void pushToCart(ui::ViewController& self);
// The chooser's two buttons: push the cash cart, or the points cart ("669"), with the tab bar hidden,
// and close the chooser.
void cashCartMethod(ui::ViewController& self);
void jifenCartMethod(ui::ViewController& self);

}  // namespace UIViewController_SearchBarTitleView
