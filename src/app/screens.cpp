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
namespace {

template <class T, class... Args>
ui::ViewControllerPtr standIn(Args&&... args) {
  return ui::make<T>(std::forward<Args>(args)...);
}

}  // namespace

const std::vector<TabRoot>& tabRoots() {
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
  registry.setSearch([] { return standIn<StandInScreen>("搜索"); });
  registry.setScanner([] { return standIn<StandInScreen>("条形码扫描"); });
  registry.setSellerList([](const Text& type) { return standIn<SellerListStandIn>(type); });
  registry.setSellerDetail([](std::shared_ptr<model::Seller> seller, const Text& bespeakid) {
    auto screen = ui::make<SellerDetailStandIn>();
    screen->seller = std::move(seller);
    screen->bespeakid = bespeakid;
    return ui::ViewControllerPtr(screen);
  });
  registry.setFuwu([] { return standIn<StandInScreen>("预约服务"); });
  registry.setFoodList([] { return standIn<StandInScreen>("美食"); });
  registry.setFoodMenu([](std::shared_ptr<model::Shop> shop) { return standIn<FoodMenuStandIn>(std::move(shop)); });
  registry.setOilMenu([] { return standIn<StandInScreen>("中国石油"); });

  // Each feature folder replaces the stand-ins of the screens it builds.
  account::registerAccountScreens(registry);
  catalogue::registerCatalogueScreens(registry);
  shop::registerShopScreens(registry);
  merchant::registerMerchantScreens(registry);
  food::registerFoodScreens(registry);
  fuelcard::registerFuelcardScreens(registry);
}

}  // namespace app
