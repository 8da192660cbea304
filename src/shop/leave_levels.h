#pragma once

#include <cstddef>

#include "ui/view_controller.h"

namespace shop {

// Takes the screen and the `levels` − 1 screens directly beneath it off its navigation stack, animated.
// The root always stays, and screens above it stay too; a screen no longer on a stack leaves nothing.
void leaveLevels(ui::ViewController& screen, size_t levels);

}  // namespace shop
