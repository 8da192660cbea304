#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/bitmap.h"
#include "ui/geometry.h"

namespace ui {

// A photo of the camera or the album as the decoder read it.
struct DecodedPhoto {
  std::shared_ptr<base::Bitmap> bitmap;  // nullptr: the bytes are no picture the decoder can read
  bool complete = true;                  // false: the file ends before the picture does
};

// Turns encoded picture bytes into pixels. The host decodes with its image library; without a host
// the header decoder answers.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;
  // The pixels of a PNG, JPEG or GIF picture; nullptr when the bytes are not a picture it can read.
  // Given a size in pixels to cover, a picture larger than it takes is decoded smaller (see
  // decodedSize) and never held whole; the bitmap's scale is then its pixels per pixel of the picture,
  // so the picture keeps its size in points. An empty size decodes the picture whole.
  virtual std::shared_ptr<base::Bitmap> decode(std::string_view bytes, Size cover) const = 0;
  // A photo as a camera stores it: turned as its EXIF orientation says, so that it stands upright, and
  // decoded as decode() does, `cover` being in the upright picture's pixels. A photo cut short is
  // reported so (see pictureEndsEarly), whatever the decoder made of the part it had.
  virtual DecodedPhoto decodePhoto(std::string_view bytes, Size cover) const = 0;
};

// The EXIF orientation of a JPEG, 1 to 8: how the stored picture is to be turned to stand upright (1,
// as stored, when it says nothing or cannot be read). 5 to 8 turn it a quarter, so width and height
// swap.
int exifOrientation(std::string_view bytes);
// Whether the bytes are a JPEG or PNG that breaks off: a JPEG whose picture data is not followed by the
// marker that ends it, a PNG without its end chunk. Such a file is what a copy or a download cut short
// leaves; its decoder fills in what is missing.
bool pictureEndsEarly(std::string_view bytes);

// The pixels a width x height picture is decoded at to cover `cover`: with its proportions, as small
// as it can be and still fill that size in any content mode; never larger than the picture.
std::pair<int, int> decodedSize(int width, int height, Size cover);

// Reads only the size from a PNG, JPEG or GIF header and answers a bitmap of that size in one grey:
// what layout needs, the same on every machine. Pictures above 8192 pixels a side are refused.
class HeaderImageDecoder final : public ImageDecoder {
 public:
  std::shared_ptr<base::Bitmap> decode(std::string_view bytes, Size cover) const override;
  // The upright size (orientations 5 to 8 swap the header's sides).
  DecodedPhoto decodePhoto(std::string_view bytes, Size cover) const override;
  // The pixel size written in the header, if the bytes start like a picture.
  static std::optional<std::pair<int, int>> pictureSize(std::string_view bytes);
};

const ImageDecoder& imageDecoder();
// The same decoder, held: what decodes off the main thread keeps it alive while it works.
std::shared_ptr<const ImageDecoder> sharedImageDecoder();
// Installs the decoder used for named images and image data; nullptr restores the header decoder.
void setImageDecoder(std::shared_ptr<const ImageDecoder> decoder);

// The application's image files ("tab1.png"). Defaults to $QUILLMAX_SOURCE_DIR/assets when that is
// set, else ./assets; the program sets it at start-up.
void setAssetDirectory(std::filesystem::path dir);
std::filesystem::path assetDirectory();
// The bytes of a file; nullopt when it cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// An immutable picture: pixels and the number of pixels per point. Shared between views.
class Image {
 public:
  Image(std::shared_ptr<const base::Bitmap> bitmap, std::string name = {});

  // A picture of the assets folder by file name; "name@2x.png" is preferred to "name.png" on the
  // scale-2 screen. Cached for the life of the process; nullptr when the file is missing or unreadable.
  static std::shared_ptr<const Image> named(const std::string& name);
  // A picture of a bitmap; its scale gives the size in points.
  static std::shared_ptr<const Image> withBitmap(std::shared_ptr<const base::Bitmap> bitmap);
  // A picture decoded from bytes with the installed decoder; nullptr when they are no picture. With a
  // size to cover (pixels), no larger than it takes to fill that size.
  static std::shared_ptr<const Image> withData(std::string_view bytes, double scale = 1, Size cover = {});
  // Forgets the named-image cache (tests that change the assets folder).
  static void clearCache();

  Size size() const;  // in points
  double scale() const { return bitmap_->scale(); }
  const base::Bitmap& bitmap() const { return *bitmap_; }
  const std::shared_ptr<const base::Bitmap>& sharedBitmap() const { return bitmap_; }
  // The file name of a named image, empty otherwise.
  const std::string& name() const { return name_; }

 private:
  std::shared_ptr<const base::Bitmap> bitmap_;
  std::string name_;
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace ui
