#pragma once

#include "ui/image.h"
#include "ui/view.h"

namespace ui {

// Shows an image in its bounds by its content mode; sized by the image. Not interactive by default.
class ImageView : public View {
 public:
  explicit ImageView(Rect frame = {});
  // As large as the image.
  explicit ImageView(ImagePtr image);

  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image);
  // Where the image is drawn in the bounds for the content mode (empty without an image).
  Rect imageRect() const;

  Size intrinsicContentSize() const override;

 private:
  ImagePtr image_;
};

}  // namespace ui
