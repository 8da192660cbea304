#include "ui/image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace ui {

namespace {

constexpr int kMaxSide = 8192;

uint32_t bigEndian(std::string_view b, size_t at, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

uint32_t littleEndian16(std::string_view b, size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}

std::optional<std::pair<int, int>> jpegSize(std::string_view b) {
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (static_cast<unsigned char>(b[i]) != 0xFF) return std::nullopt;
    unsigned char marker = static_cast<unsigned char>(b[i + 1]);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    size_t length = bigEndian(b, i + 2, 2);
    bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) {
      if (i + 9 > b.size()) return std::nullopt;
      return std::make_pair(int(bigEndian(b, i + 7, 2)), int(bigEndian(b, i + 5, 2)));
    }
    if (length < 2) return std::nullopt;
    i += 2 + length;
  }
  return std::nullopt;
}

std::shared_ptr<const ImageDecoder>& installedDecoder() {
  static std::shared_ptr<const ImageDecoder> decoder = std::make_shared<HeaderImageDecoder>();
  return decoder;
}

std::optional<std::filesystem::path>& assetDirOverride() {
  static std::optional<std::filesystem::path> dir;
  return dir;
}

std::map<std::string, ImagePtr>& namedCache() {
  static std::map<std::string, ImagePtr> cache;
  return cache;
}

}  // namespace

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return std::move(out).str();
}

std::optional<std::pair<int, int>> HeaderImageDecoder::pictureSize(std::string_view b) {
  if (b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) && b.substr(12, 4) == "IHDR") {
    return std::make_pair(int(bigEndian(b, 16, 4)), int(bigEndian(b, 20, 4)));
  }
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) {
    return std::make_pair(int(littleEndian16(b, 6)), int(littleEndian16(b, 8)));
  }
  if (b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8) {
    return jpegSize(b);
  }
  return std::nullopt;
}

std::pair<int, int> decodedSize(int width, int height, Size cover) {
  if (width <= 0 || height <= 0 || cover.width <= 0 || cover.height <= 0) return {width, height};
  // Filling cover in any mode takes at most the larger of the two ratios, as the aspect fill does.
  double factor = std::max(cover.width / width, cover.height / height);
  if (factor >= 1) return {width, height};
  // Rounded up, but not for the last digits of a product meant to be whole.
  auto side = [factor](int n) { return std::max(1, int(std::ceil(n * factor - 1e-6))); };
  return {side(width), side(height)};
}

std::shared_ptr<base::Bitmap> HeaderImageDecoder::decode(std::string_view bytes, Size cover) const {
  auto size = pictureSize(bytes);
  if (!size) return nullptr;
  auto [w, h] = *size;
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  auto [dw, dh] = decodedSize(w, h, cover);
  return std::make_shared<base::Bitmap>(dw, dh, base::Rgba{128, 128, 128, 255}, double(dw) / w);
}

const ImageDecoder& imageDecoder() { return *installedDecoder(); }

std::shared_ptr<const ImageDecoder> sharedImageDecoder() { return installedDecoder(); }

void setImageDecoder(std::shared_ptr<const ImageDecoder> decoder) {
  installedDecoder() = decoder ? std::move(decoder) : std::make_shared<HeaderImageDecoder>();
}

void setAssetDirectory(std::filesystem::path dir) {
  assetDirOverride() = std::move(dir);
  Image::clearCache();
}

std::filesystem::path assetDirectory() {
  if (assetDirOverride()) return *assetDirOverride();
  if (const char* source = std::getenv("QUILLMAX_SOURCE_DIR"); source && *source) {
    return std::filesystem::path(source) / "assets";
  }
  return "assets";
}

Image::Image(std::shared_ptr<const base::Bitmap> bitmap, std::string name)
    : bitmap_(bitmap ? std::move(bitmap) : std::make_shared<const base::Bitmap>()), name_(std::move(name)) {}

Size Image::size() const {
  double s = bitmap_->scale() > 0 ? bitmap_->scale() : 1;
  return {bitmap_->width() / s, bitmap_->height() / s};
}

ImagePtr Image::named(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos || name.front() == '/') return nullptr;
  auto& cache = namedCache();
  if (auto it = cache.find(name); it != cache.end()) return it->second;

  std::filesystem::path file(name);
  std::string stem = file.stem().string(), ext = file.has_extension() ? file.extension().string() : ".png";
  std::filesystem::path dir = assetDirectory() / file.parent_path();
  bool named2x = stem.size() > 3 && stem.ends_with("@2x");
  // Prefer the picture drawn for the scale-2 screen.
  for (auto [candidate, scale] : {std::pair{stem + "@2x" + ext, 2.0}, std::pair{stem + ext, named2x ? 2.0 : 1.0}}) {
    if (named2x && scale == 2.0 && candidate != stem + ext) continue;
    auto bytes = readFileBytes(dir / candidate);
    if (!bytes) continue;
    auto bitmap = imageDecoder().decode(*bytes, {});
    if (!bitmap) return nullptr;
    bitmap->setScale(scale);
    auto image = std::make_shared<const Image>(std::move(bitmap), name);
    cache.emplace(name, image);
    return image;
  }
  return nullptr;
}

ImagePtr Image::withBitmap(std::shared_ptr<const base::Bitmap> bitmap) {
  if (!bitmap) return nullptr;
  return std::make_shared<const Image>(std::move(bitmap));
}

ImagePtr Image::withData(std::string_view bytes, double scale, Size cover) {
  auto bitmap = imageDecoder().decode(bytes, cover);
  if (!bitmap) return nullptr;
  bitmap->setScale(bitmap->scale() * (scale > 0 ? scale : 1));
  return std::make_shared<const Image>(std::move(bitmap));
}

void Image::clearCache() { namedCache().clear(); }

}  // namespace ui
