#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/image.h"
#include "ui/view.h"

namespace ui {

// Shows an image in its bounds by its content mode; sized by the image. Not interactive by default.
class ImageView : public View {
 public:
  using ImageLoaded = std::function<void(ImagePtr image, const std::optional<std::string>& error)>;

  explicit ImageView(Rect frame = {});
  // As large as the image.
  explicit ImageView(ImagePtr image);
  ~ImageView() override;

  // Loads the picture at the URL with the image loader (ui/image_loader.h), showing the placeholder
  // until it arrives (at once when it is in memory); a failed load keeps the placeholder. A later call,
  // or cancelImageLoad(), drops the earlier load, so a reused cell never shows its previous row's
  // picture. An absent or empty URL shows the placeholder and loads nothing. The view is held weakly.
  void setImageWithURL(const std::optional<std::string>& url, ImagePtr placeholder = nullptr,
                       ImageLoaded completed = {});
  // The same with header fields; with a success block the view leaves setting the image to the block.
  void setImageWithRequest(const std::string& url, const std::vector<std::pair<std::string, std::string>>& headers,
                           ImagePtr placeholder, std::function<void(ImagePtr image)> success,
                           std::function<void(const std::string& error)> failure);
  void cancelImageLoad();
  // The URL of the picture asked for last, while it loads or once shown.
  const std::optional<std::string>& imageURL() const { return imageURL_; }

  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image);
  // Where the image is drawn in the bounds for the content mode (empty without an image).
  Rect imageRect() const;

  Size intrinsicContentSize() const override;

 private:
  // This view, for the image loader to decode pictures at its size.
  std::weak_ptr<const View> shownIn() const;

  ImagePtr image_;
  std::optional<std::string> imageURL_;
  uint64_t loadId_ = 0;
};

}  // namespace ui
