#pragma once

#include "kit/screens.h"

namespace catalogue {

// Puts the catalogue's screens into the registry in place of their stand-ins.
void registerCatalogueScreens(kit::ScreenRegistry& registry);

}  // namespace catalogue
