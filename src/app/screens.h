#pragma once

// Which screen the application makes for each place: the tab roots, the login stack's root, the
// start-up advertisement, and every screen the kit's registry opens across folders (each feature
// folder registers its own).

#include <functional>
#include <string>
#include <vector>

#include "catalogue/ad_start_view.h"
#include "kit/screens.h"
#include "ui/view_controller.h"

namespace app {

// The start-up advertisement laid over the window at the first activation.
using AdStartView = catalogue::AdStartView;

// One tab: the bar item's title and images (by file name), and its root screen.
struct TabRoot {
  std::string title, image, selectedImage;
  std::function<ui::ViewControllerPtr()> make;
};

// "首页", "分类", "特惠", "附近", "我的", in that order.
const std::vector<TabRoot>& tabRoots();
// The root of the login stack.
ui::ViewControllerPtr makeLoginVC();
// Fills the registry: every screen one folder opens in another, and the login gate.
void registerScreens(kit::ScreenRegistry& registry);

}  // namespace app
