/*
 * Adds the banner image pinned to the top and sides of the page, and returns it.
 */
#include "fuelcard/banner.h"

#include "fuelcard/pictures.h"
#include "kit/view_factories.h"
#include "ui/image.h"

namespace fuelcard {

std::shared_ptr<ui::ImageView> addBanner(ui::View& page) {
  using namespace UIView_AutoSize;
  auto banner = newUIImageViewWithImg(page, ui::Image::named(kBannerImage));
  // The height is tied to half the width, so a page 320 points wide gets a banner 160 points high.
  banner->makeConstraints({banner->topAnchor() == page.topAnchor(), banner->leftAnchor() == page.leftAnchor(),
                           banner->rightAnchor() == page.rightAnchor(),
                           banner->heightAnchor() == banner->widthAnchor() * 0.5});
  return banner;
}

}  // namespace fuelcard
