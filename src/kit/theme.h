#pragma once

#include "ui/color.h"

namespace kit {

// The colour of navigation bars, selected segments and main buttons.
inline constexpr ui::Color kThemeColor = ui::Color::rgb(0.008f, 0.729f, 0.616f);
// The separator lines between rows and blocks.
inline constexpr ui::Color kLineColor = ui::Color::rgb(0.912f, 0.902f, 0.902f);

}  // namespace kit
