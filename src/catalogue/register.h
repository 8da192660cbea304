#pragma once

#include "kit/screens.h"
#include "ui/view_controller.h"

namespace catalogue {

// Puts the catalogue's screens into the registry in place of their stand-ins.
void registerCatalogueScreens(kit::ScreenRegistry& registry);

// The roots of the "首页" (a grouped table) and "特惠" (a plain table) tabs.
ui::ViewControllerPtr makeHomePageVC();
ui::ViewControllerPtr makeSaleTVC();

}  // namespace catalogue
