/*
 * Removes a screen and those just beneath it by editing a copy of its navigation stack and setting
 * it back.
 */
#include "shop/leave_levels.h"

#include <algorithm>
#include <vector>

#include "ui/navigation_controller.h"

namespace shop {

void leaveLevels(ui::ViewController& screen, size_t levels) {
  ui::NavigationController* nav = screen.navigationController();
  if (!nav || levels == 0) return;
  std::vector<ui::ViewControllerPtr> stack = nav->viewControllers();
  auto at = std::find_if(stack.begin(), stack.end(), [&](const auto& vc) { return vc.get() == &screen; });
  if (at == stack.end() || at == stack.begin()) return;
  size_t index = size_t(at - stack.begin());
  // Screen at index 3 with levels 2 gives first 2, so indices 2 and 3 go; levels 10 gives 0,
  // raised to 1 to keep the root.
  size_t first = index + 1 >= levels ? index + 1 - levels : 0;
  first = std::max<size_t>(first, 1);
  stack.erase(stack.begin() + std::ptrdiff_t(first), stack.begin() + std::ptrdiff_t(index + 1));
  nav->setViewControllers(std::move(stack), true);
}

}  // namespace shop
