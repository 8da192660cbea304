#include "shop/register.h"

namespace shop {

void registerShopScreens(kit::ScreenRegistry& registry) { (void)registry; }

}  // namespace shop
