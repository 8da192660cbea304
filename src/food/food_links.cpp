/*
 * Hands on the address-list screen from the shared screen registry.
 */
#include "food/food_links.h"

#include "kit/screens.h"

namespace food::links {

ui::ViewControllerPtr addressList() { return kit::ScreenRegistry::shared().addressList(); }

}  // namespace food::links
