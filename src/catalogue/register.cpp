/*
 * Installs the catalogue's screen factories in the shared screen registry and builds the roots of
 * two tabs. Each factory makes a new controller on every call. The class-second factory sets the
 * title and type id on its screen before returning it, and the class-goods factory sets the type
 * id.
 */
#include "catalogue/register.h"

#include "catalogue/class_goods_tvc.h"
#include "catalogue/class_second_vc.h"
#include "catalogue/home_page_vc.h"
#include "catalogue/sale_tvc.h"
#include "catalogue/scanner_view_controller.h"
#include "catalogue/search_tvc.h"
#include "catalogue/tutecan_tvc.h"

namespace catalogue {

void registerCatalogueScreens(kit::ScreenRegistry& registry) {
  registry.setSearch([] { return ui::ViewControllerPtr(ui::make<SearchTVC>()); });
  registry.setScanner([] { return ui::ViewControllerPtr(ui::make<GSScannerViewController>()); });
  registry.setClassSecond([](const kit::Text& typeId, const kit::Text& title) {
    auto screen = ui::make<ClassSecondVC>();
    screen->setTitle(title);
    screen->setTypeId(typeId);
    return ui::ViewControllerPtr(screen);
  });
  registry.setClassGoods([](const kit::Text& typeId) {
    auto screen = ui::make<ClassGoodsTVC>();
    screen->setTypeId(typeId);
    return ui::ViewControllerPtr(screen);
  });
  registry.setTutecan([] { return ui::ViewControllerPtr(ui::make<TutecanTVC>()); });
}

ui::ViewControllerPtr makeHomePageVC() {
  // The home page is built on a grouped-style table and the sale tab on a plain one, both through
  // QUTVC::initWithStyle.
  return kit::QUTVC::initWithStyle<HomePageVC>(ui::TableViewStyle::Grouped);
}

ui::ViewControllerPtr makeSaleTVC() { return kit::QUTVC::initWithStyle<SaleTVC>(ui::TableViewStyle::Plain); }

}  // namespace catalogue
