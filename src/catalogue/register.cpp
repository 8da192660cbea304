#include "catalogue/register.h"

#include "catalogue/home_page_vc.h"
#include "catalogue/sale_tvc.h"

namespace catalogue {

void registerCatalogueScreens(kit::ScreenRegistry& registry) {
  (void)registry;
}

ui::ViewControllerPtr makeHomePageVC() {
  return kit::QUTVC::initWithStyle<HomePageVC>(ui::TableViewStyle::Grouped);
}

}  // namespace catalogue

namespace catalogue {

ui::ViewControllerPtr makeSaleTVC() { return kit::QUTVC::initWithStyle<SaleTVC>(ui::TableViewStyle::Plain); }

}  // namespace catalogue
