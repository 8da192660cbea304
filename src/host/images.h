#pragma once

#include <QImage>

#include <memory>

#include "base/bitmap.h"
#include "ui/image.h"

namespace host {

// Decodes PNG, JPEG and GIF (its first frame) with Qt's readers. Pictures above 8192 pixels a side are
// refused before they are decoded, as the header decoder refuses them. A picture decoded smaller than
// it is is read at that size, so it is never held whole: a 48 MP photo wanted at the screen's width
// costs a few MB, not the 192 MB it has.
class QtImageDecoder final : public ui::ImageDecoder {
 public:
  std::shared_ptr<base::Bitmap> decode(std::string_view bytes, ui::Size cover) const override;
  // Qt turns the photo as its EXIF orientation says while it reads it.
  ui::DecodedPhoto decodePhoto(std::string_view bytes, ui::Size cover) const override;
  static constexpr int kMaxSide = 8192;
};

// The bitmap as Qt draws it fastest (premultiplied ARGB). Converted once per bitmap and kept while the
// bitmap lives. Main thread only.
const QImage& qtImage(const std::shared_ptr<const base::Bitmap>& bitmap);

// The same bitmap resampled to `size` device pixels. Only the last size asked for is kept, so a picture
// drawn at one size frame after frame is resampled once, and one that keeps changing size costs no
// more memory than one copy.
const QImage& qtImage(const std::shared_ptr<const base::Bitmap>& bitmap, QSize size);

// A Qt image as the layer's bitmap (RGBA, not premultiplied) at the given scale.
std::shared_ptr<base::Bitmap> toBitmap(const QImage& image, double scale = 1);

}  // namespace host
