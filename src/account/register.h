#pragma once

#include "kit/screens.h"

namespace account {

// The login gate of the registry: LoginVC's.
void registerAccountScreens(kit::ScreenRegistry& registry);

}  // namespace account
