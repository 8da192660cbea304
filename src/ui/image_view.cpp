/*
 * Implements ImageView: it holds an image, loads pictures through the shared ImageLoader, and
 * works out where the image is drawn for the content mode. Each URL or request call first cancels
 * the view's earlier load by its id. Load callbacks hold the view weakly and clear loadId_ only
 * while it still names their own load. setImage redraws on any change, and invalidates the
 * intrinsic size only when the size actually changes.
 */
#include "ui/image_view.h"

#include <algorithm>

#include "ui/image_loader.h"

namespace ui {

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

// The frame starts at the origin with the image's size, and the image is stored afterwards because
// a delegating constructor cannot also initialise members.
ImageView::ImageView(ImagePtr image) : ImageView(Rect{{}, image ? image->size() : Size{}}) { image_ = std::move(image); }

// Any load still in flight is cancelled when the view goes away.
ImageView::~ImageView() { ImageLoader::shared().cancel(loadId_); }

void ImageView::cancelImageLoad() {
  ImageLoader::shared().cancel(loadId_);
  // Zero means no load is in progress.
  loadId_ = 0;
}

std::weak_ptr<const View> ImageView::shownIn() const {
  return std::static_pointer_cast<const View>(shared_from_this());
}

void ImageView::setImageWithURL(const std::optional<std::string>& url, ImagePtr placeholder, ImageLoaded completed) {
  cancelImageLoad();
  // An empty string counts the same as no URL.
  imageURL_ = url && !url->empty() ? url : std::nullopt;
  if (!imageURL_) {
    setImage(std::move(placeholder));
    return;
  }
  // A memory hit shows at once. The load below still runs, so completed is called and a larger
  // copy can be decoded for this view's size.
  if (auto cached = ImageLoader::shared().cachedImage(*imageURL_)) {
    setImage(cached);
  } else {
    setImage(std::move(placeholder));
  }
  std::weak_ptr<Object> weak = weak_from_this();
  // The callback is built before load() returns the id, so it reads the id through this shared
  // cell, which is filled in right after.
  auto id = std::make_shared<uint64_t>(0);
  loadId_ = ImageLoader::shared().load(*imageURL_, [weak, id, completed](ImagePtr image, const std::optional<std::string>& error) {
    auto self = std::static_pointer_cast<ImageView>(weak.lock());
    if (!self) return;
    // A newer load's id is left alone. Only the load that is finishing clears loadId_.
    if (self->loadId_ == *id) self->loadId_ = 0;
    // On failure the current image, the placeholder, stays.
    if (image) self->setImage(image);
    if (completed) completed(image, error);
  }, {}, shownIn());
  *id = loadId_;
}

void ImageView::setImageWithRequest(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
                                    ImagePtr placeholder, std::function<void(ImagePtr)> success,
                                    std::function<void(const std::string&)> failure) {
  cancelImageLoad();
  imageURL_ = url;
  // Without a placeholder, the image already shown stays.
  if (placeholder) setImage(std::move(placeholder));
  std::weak_ptr<Object> weak = weak_from_this();
  auto id = std::make_shared<uint64_t>(0);
  loadId_ = ImageLoader::shared().load(url, [weak, id, success, failure](ImagePtr image, const std::optional<std::string>& error) {
    auto self = std::static_pointer_cast<ImageView>(weak.lock());
    if (!self) return;
    if (self->loadId_ == *id) self->loadId_ = 0;
    // A failure with no message is reported as "no picture".
    if (!image) {
      if (failure) failure(error.value_or("no picture"));
    } else if (success) {
      success(image);
    } else {
      self->setImage(image);
    }
  }, headers, shownIn());
  *id = loadId_;
}

void ImageView::setImage(ImagePtr image) {
  if (image == image_) return;
  // A change to or from null always counts as a size change.
  bool sizeChanged = !image || !image_ || image->size() != image_->size();
  image_ = std::move(image);
  setNeedsDisplay();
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
  // Centres a rect of the image size times the factor in the bounds.
  auto scaled = [&](double factor) {
    Size f{s.width * factor, s.height * factor};
    return Rect{b.midX() - f.width / 2, b.midY() - f.height / 2, f.width, f.height};
  };
  // A zero side gives a factor of 0 instead of dividing by zero.
  double sx = s.width > 0 ? b.width() / s.width : 0, sy = s.height > 0 ? b.height() / s.height : 0;
  // right and bottom line up the image's far edge with the bounds' far edge.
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
  // Reached only by a value outside the listed modes.
  return b;
}

}  // namespace ui
