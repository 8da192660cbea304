/*
 * Maps each place in the application to the factory that builds its screen. The tab list is built
 * once and shared. registerScreens lets each feature folder fill the kit's registry in turn.
 */
#include "app/screens.h"

#include "account/login_vc.h"
#include "account/my_tvc.h"
#include "account/register.h"
#include "catalogue/class_vc.h"
#include "catalogue/near_tvc.h"
#include "catalogue/register.h"
#include "food/register.h"
#include "fuelcard/register.h"
#include "merchant/register.h"
#include "shop/register.h"

#include "model/user.h"
#include "ui/navigation_controller.h"

namespace app {

const std::vector<TabRoot>& tabRoots() {
  // A function-local static is built on the first call, which C++ makes thread-safe. Every later
  // call returns the same vector, so callers may keep the reference.
  static const std::vector<TabRoot> roots = {
      {"首页", "tab1.png", "tab1_select.png", catalogue::makeHomePageVC},
      {"分类", "tab2.png", "tab2_select.png", [] { return ui::ViewControllerPtr(ui::make<catalogue::ClassVC>()); }},
      {"特惠", "tab3.png", "tab3_select.png", catalogue::makeSaleTVC},
      {"附近", "tab4.png", "tab4_select.png", [] { return ui::ViewControllerPtr(ui::make<catalogue::NearTVC>()); }},
      {"我的", "tab5.png", "tab5_select.png",
       [] { return kit::QUTVC::initWithStyle<account::MyTVC>(ui::TableViewStyle::Grouped); }},
  };
  return roots;
}

ui::ViewControllerPtr makeLoginVC() { return ui::make<account::LoginVC>(); }

void registerScreens(kit::ScreenRegistry& registry) {
  // Each feature folder registers the screens it builds; an entry nobody fills stays the kit's stand-in.
  account::registerAccountScreens(registry);
  // Each call only adds that folder's entries. If two folders register the same place, the one
  // called later may decide which wins.
  catalogue::registerCatalogueScreens(registry);
  shop::registerShopScreens(registry);
  merchant::registerMerchantScreens(registry);
  food::registerFoodScreens(registry);
  fuelcard::registerFuelcardScreens(registry);
}

}  // namespace app
