#pragma once

#include "kit/screens.h"

namespace food {

// The food list, a food shop's menu and the way-of-dining screen of the food cart.
void registerFoodScreens(kit::ScreenRegistry& registry);

}  // namespace food
