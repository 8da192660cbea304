#pragma once

#include <string>

#include "ui/geometry.h"

namespace ui {

// The phone screen the program shows: 375 x 667 points at two pixels a point.
class Screen {
 public:
  static const Screen& mainScreen();
  Rect bounds() const { return {0, 0, 375, 667}; }
  double scale() const { return 2; }
};

class Device {
 public:
  static const Device& currentDevice();
  // The platform version the program behaves as: the setting "systemVersion", "8.0" by default.
  std::string systemVersion() const;
  std::string model() const { return "iPhone"; }
};

}  // namespace ui
