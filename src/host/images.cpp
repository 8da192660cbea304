#include "host/images.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cstring>
#include <unordered_map>

namespace host {

std::shared_ptr<base::Bitmap> QtImageDecoder::decode(std::string_view bytes) const {
  if (bytes.empty()) return nullptr;
  QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QByteArray format = reader.format();
  if (format != "png" && format != "jpeg" && format != "jpg" && format != "gif") return nullptr;
  QSize size = reader.size();
  if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide) return nullptr;
  QImage image = reader.read();  // the first frame of an animation
  if (image.isNull()) return nullptr;
  return toBitmap(image);
}

std::shared_ptr<base::Bitmap> toBitmap(const QImage& image, double scale) {
  QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
  auto bitmap = std::make_shared<base::Bitmap>(rgba.width(), rgba.height(), base::Rgba{}, scale);
  for (int y = 0; y < rgba.height(); ++y) {
    std::memcpy(bitmap->data() + size_t(y) * bitmap->stride(), rgba.constScanLine(y), bitmap->stride());
  }
  return bitmap;
}

const QImage& qtImage(const std::shared_ptr<const base::Bitmap>& bitmap) {
  struct Entry {
    std::weak_ptr<const base::Bitmap> bitmap;
    QImage image;
  };
  static std::unordered_map<const base::Bitmap*, Entry> cache;
  static size_t sweepAt = 64;
  auto it = cache.find(bitmap.get());
  if (it != cache.end() && it->second.bitmap.lock() == bitmap) return it->second.image;
  if (cache.size() >= sweepAt) {
    // Forget the pictures nobody shows any more.
    std::erase_if(cache, [](const auto& e) { return e.second.bitmap.expired(); });
    sweepAt = std::max<size_t>(64, cache.size() * 2);
  }
  QImage wrapped(bitmap->data(), bitmap->width(), bitmap->height(), qsizetype(bitmap->stride()),
                 QImage::Format_RGBA8888);
  Entry& entry = cache[bitmap.get()];
  entry.bitmap = bitmap;
  entry.image = wrapped.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return entry.image;
}

}  // namespace host
