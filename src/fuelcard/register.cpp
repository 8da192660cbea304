/*
 * Registers a factory that builds a fresh grouped OilTVC on each call, hiding the bottom bar once
 * pushed.
 */
#include "fuelcard/register.h"

#include "fuelcard/oil_tvc.h"

namespace fuelcard {

void registerFuelcardScreens(kit::ScreenRegistry& registry) {
  registry.setOilMenu([] {
    auto menu = kit::QUTVC::initWithStyle<OilTVC>(ui::TableViewStyle::Grouped);
    menu->setHidesBottomBarWhenPushed(true);
    return ui::ViewControllerPtr(menu);
  });
}

}  // namespace fuelcard
