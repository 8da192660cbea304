#include "ui/image_view.h"

#include <algorithm>

namespace ui {

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

ImageView::ImageView(ImagePtr image) : ImageView(Rect{{}, image ? image->size() : Size{}}) { image_ = std::move(image); }

void ImageView::setImage(ImagePtr image) {
  if (image == image_) return;
  bool sizeChanged = !image || !image_ || image->size() != image_->size();
  image_ = std::move(image);
  if (sizeChanged) invalidateIntrinsicContentSize();
}

Size ImageView::intrinsicContentSize() const {
  if (!image_) return {NoIntrinsicMetric, NoIntrinsicMetric};
  return image_->size();
}

Rect ImageView::imageRect() const {
  if (!image_) return {};
  Rect b = bounds();
  Size s = image_->size();
  auto scaled = [&](double factor) {
    Size f{s.width * factor, s.height * factor};
    return Rect{b.midX() - f.width / 2, b.midY() - f.height / 2, f.width, f.height};
  };
  double sx = s.width > 0 ? b.width() / s.width : 0, sy = s.height > 0 ? b.height() / s.height : 0;
  double left = b.minX(), right = b.maxX() - s.width, top = b.minY(), bottom = b.maxY() - s.height;
  double midX = b.midX() - s.width / 2, midY = b.midY() - s.height / 2;
  switch (contentMode()) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return b;
    case ContentMode::ScaleAspectFit: return scaled(std::min(sx, sy));
    case ContentMode::ScaleAspectFill: return scaled(std::max(sx, sy));
    case ContentMode::Center: return {midX, midY, s.width, s.height};
    case ContentMode::Top: return {midX, top, s.width, s.height};
    case ContentMode::Bottom: return {midX, bottom, s.width, s.height};
    case ContentMode::Left: return {left, midY, s.width, s.height};
    case ContentMode::Right: return {right, midY, s.width, s.height};
    case ContentMode::TopLeft: return {left, top, s.width, s.height};
    case ContentMode::TopRight: return {right, top, s.width, s.height};
    case ContentMode::BottomLeft: return {left, bottom, s.width, s.height};
    case ContentMode::BottomRight: return {right, bottom, s.width, s.height};
  }
  return b;
}

}  // namespace ui
