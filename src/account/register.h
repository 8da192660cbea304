#pragma once

#include "kit/screens.h"

namespace account {

// The login gate of the registry (LoginVC's) and the address book that other folders push.
void registerAccountScreens(kit::ScreenRegistry& registry);

}  // namespace account
