#include "catalogue/register.h"

#include "catalogue/home_page_vc.h"

namespace catalogue {

void registerCatalogueScreens(kit::ScreenRegistry& registry) {
  (void)registry;
}

ui::ViewControllerPtr makeHomePageVC() {
  return kit::QUTVC::initWithStyle<HomePageVC>(ui::TableViewStyle::Grouped);
}

}  // namespace catalogue
