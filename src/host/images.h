#pragma once

#include <QImage>

#include <memory>

#include "base/bitmap.h"
#include "ui/image.h"

namespace host {

// Decodes PNG, JPEG and GIF (its first frame) with Qt's readers. Pictures above 8192 pixels a side are
// refused before they are decoded, as the header decoder refuses them.
class QtImageDecoder final : public ui::ImageDecoder {
 public:
  std::shared_ptr<base::Bitmap> decode(std::string_view bytes) const override;
  static constexpr int kMaxSide = 8192;
};

// The bitmap as Qt draws it fastest (premultiplied ARGB). Converted once per bitmap and kept while the
// bitmap lives. Main thread only.
const QImage& qtImage(const std::shared_ptr<const base::Bitmap>& bitmap);

// A Qt image as the layer's bitmap (RGBA, not premultiplied) at the given scale.
std::shared_ptr<base::Bitmap> toBitmap(const QImage& image, double scale = 1);

}  // namespace host
