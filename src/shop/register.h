#pragma once

#include "kit/screens.h"

namespace shop {

// Goods detail, the three carts and the order list, in place of their stand-ins.
void registerShopScreens(kit::ScreenRegistry& registry);

}  // namespace shop
