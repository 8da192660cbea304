#pragma once

#include "kit/screens.h"

namespace fuelcard {

// Puts the fuel-card menu into the registry, in place of its stand-in.
void registerFuelcardScreens(kit::ScreenRegistry& registry);

}  // namespace fuelcard
