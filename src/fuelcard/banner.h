#pragma once

#include <memory>

#include "ui/image_view.h"
#include "ui/view.h"

namespace fuelcard {

// The fuel company's banner across the top of a page, half as high as it is wide.
std::shared_ptr<ui::ImageView> addBanner(ui::View& page);

}  // namespace fuelcard
