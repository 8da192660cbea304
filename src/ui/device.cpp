/*
 * Each accessor hands out one function-local static built on first use; systemVersion reads the
 * setting on every call.
 */
#include "ui/device.h"

#include "base/settings.h"

namespace ui {

const Screen& Screen::mainScreen() {
  static const Screen screen;
  return screen;
}

const Device& Device::currentDevice() {
  static const Device device;
  return device;
}

std::string Device::systemVersion() const { return base::Settings::shared().text("systemVersion", "8.0"); }

}  // namespace ui
