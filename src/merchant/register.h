#pragma once

#include "kit/screens.h"

namespace merchant {

// Makes the merchant list, merchant detail and the reservation-services grid the registry's.
void registerMerchantScreens(kit::ScreenRegistry& registry);

}  // namespace merchant
