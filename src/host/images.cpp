#include "host/images.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstring>
#include <unordered_map>

namespace host {

namespace {

// Reads the picture, upright when `upright` (turned as its EXIF orientation says), no larger than it
// takes to cover `cover` in the pixels of the picture as it is shown.
std::shared_ptr<base::Bitmap> readPicture(std::string_view bytes, ui::Size cover, bool upright) {
  if (bytes.empty()) return nullptr;
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QByteArray format = reader.format();
  if (format != "png" && format != "jpeg" && format != "jpg" && format != "gif") return nullptr;
  QSize size = reader.size();  // as stored, before any turn
  if (!size.isValid() || size.width() > QtImageDecoder::kMaxSide || size.height() > QtImageDecoder::kMaxSide)
    return nullptr;
  reader.setAutoTransform(upright);
  const bool quarterTurn = upright && (reader.transformation() & QImageIOHandler::TransformationRotate90);
  const QSize shown = quarterTurn ? size.transposed() : size;
  auto [width, height] = ui::decodedSize(shown.width(), shown.height(), cover);
  if (width != shown.width()) {
    // Read row by row into the smaller size, which Qt takes in the picture's stored orientation.
    reader.setScaledSize(quarterTurn ? QSize(height, width) : QSize(width, height));
  }
  QImage image = reader.read();  // the first frame of an animation
  if (image.isNull()) return nullptr;
  return toBitmap(image, double(image.width()) / shown.width());
}

}  // namespace

std::shared_ptr<base::Bitmap> QtImageDecoder::decode(std::string_view bytes, ui::Size cover) const {
  return readPicture(bytes, cover, false);
}

ui::DecodedPhoto QtImageDecoder::decodePhoto(std::string_view bytes, ui::Size cover) const {
  auto bitmap = readPicture(bytes, cover, true);
  if (!bitmap) return {};
  // Qt's JPEG reader fills a picture that breaks off with grey and only warns on the console.
  return {std::move(bitmap), !ui::pictureEndsEarly(bytes)};
}

std::shared_ptr<base::Bitmap> toBitmap(const QImage& image, double scale) {
  QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  auto bitmap = std::make_shared<base::Bitmap>(rgba.width(), rgba.height(), base::Rgba{}, scale);
  for (int y = 0; y < rgba.height(); ++y) {
    std::memcpy(bitmap->data() + size_t(y) * bitmap->stride(), rgba.constScanLine(y), bitmap->stride());
  }
  return bitmap;
}

namespace {

struct Converted {
  std::weak_ptr<const base::Bitmap> bitmap;
  QImage image;
  QImage scaled;  // the last size it was drawn at, when that is not its own
};

Converted& converted(const std::shared_ptr<const base::Bitmap>& bitmap) {
  static std::unordered_map<const base::Bitmap*, Converted> cache;
  static size_t sweepAt = 64;
  auto it = cache.find(bitmap.get());
  if (it != cache.end() && it->second.bitmap.lock() == bitmap) return it->second;
  if (cache.size() >= sweepAt) {
    // Forget the pictures nobody shows any more.
    std::erase_if(cache, [](const auto& e) { return e.second.bitmap.expired(); });
    sweepAt = std::max<size_t>(64, cache.size() * 2);
  }
  QImage wrapped(bitmap->data(), bitmap->width(), bitmap->height(), qsizetype(bitmap->stride()),
                 QImage::Format_RGBA8888);
  Converted& entry = cache[bitmap.get()];
  entry.bitmap = bitmap;
  entry.image = wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  entry.scaled = {};
  return entry;
}

}  // namespace

const QImage& qtImage(const std::shared_ptr<const base::Bitmap>& bitmap) { return converted(bitmap).image; }

const QImage& qtImage(const std::shared_ptr<const base::Bitmap>& bitmap, QSize size) {
  Converted& entry = converted(bitmap);
  if (size.isEmpty() || size == entry.image.size()) return entry.image;
  if (entry.scaled.size() != size) {
    entry.scaled = entry.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return entry.scaled;
}

}  // namespace host
