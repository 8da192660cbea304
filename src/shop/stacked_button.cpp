/*
 * Lays out the image centred across the button at imageTop_ and the title centred below it,
 * spacing_ under the image. A missing image counts as 0 × 0, and a title wider than the button is
 * narrowed to the button's width.
 */
#include "shop/stacked_button.h"

#include <algorithm>

#include "ui/image_view.h"
#include "ui/label.h"

namespace shop {

void StackedButton::layoutSubviews() {
  ui::Button::layoutSubviews();
  ui::Rect b = bounds();
  ui::Size image = imageView()->image() ? imageView()->image()->size() : ui::Size{0, 0};
  ui::Size title = titleLabel()->intrinsicContentSize();
  title.width = std::min(title.width, b.width());
  imageView()->setFrame({b.midX() - image.width / 2, imageTop_, image.width, image.height});
  titleLabel()->setFrame({b.midX() - title.width / 2, imageTop_ + image.height + spacing_, title.width, title.height});
}

}  // namespace shop
