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

// Walks a JPEG's segments up to its first scan, handing `visit` each one's marker, the offset of its
// contents and their length (which may reach past the bytes there are); `visit` answers true to stop.
// Bytes between segments that start no marker are passed over, as decoders pass them over (with a
// warning) and read the picture whole. Returns the offset of the first scan's data, or npos when the
// file ended first, the walk was told to stop or a segment's length is impossible.
template <class Visit>
size_t walkJpeg(std::string_view b, Visit visit) {
  size_t i = 2;
  while (i + 4 <= b.size()) {
    unsigned char marker = static_cast<unsigned char>(b[i + 1]);
    if (static_cast<unsigned char>(b[i]) != 0xFF || marker == 0x00) {  // a stray byte, or a stray 0xFF
      ++i;
      continue;
    }
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    size_t length = bigEndian(b, i + 2, 2);
    if (length < 2) return std::string_view::npos;
    if (visit(marker, i + 4, length - 2)) return std::string_view::npos;
    i += 2 + length;
    if (marker == 0xDA) return i <= b.size() ? i : std::string_view::npos;  // start of scan
  }
  return std::string_view::npos;
}

std::optional<std::pair<int, int>> jpegSize(std::string_view b) {
  std::optional<std::pair<int, int>> size;
  walkJpeg(b, [&](unsigned char marker, size_t at, size_t) {
    bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (!startOfFrame) return false;
    if (at + 5 <= b.size()) size = std::make_pair(int(bigEndian(b, at + 3, 2)), int(bigEndian(b, at + 1, 2)));
    return true;
  });
  return size;
}

bool isJpeg(std::string_view b) {
  return b.size() >= 4 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8;
}

bool isPng(std::string_view b) { return b.size() >= 24 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }

// The orientation tag of IFD0 of a TIFF structure (the body of an EXIF segment), if it holds one.
std::optional<int> tiffOrientation(std::string_view t) {
  if (t.size() < 8) return std::nullopt;
  const bool little = t.substr(0, 2) == "II";
  if (!little && t.substr(0, 2) != "MM") return std::nullopt;
  auto number = [&](size_t at, size_t n) -> uint64_t {
    uint64_t v = 0;
    for (size_t k = 0; k < n; ++k) {
      auto byte = static_cast<unsigned char>(t[little ? at + n - 1 - k : at + k]);
      v = (v << 8) | byte;
    }
    return v;
  };
  if (number(2, 2) != 42) return std::nullopt;
  const uint64_t ifd = number(4, 4);
  if (ifd + 2 > t.size()) return std::nullopt;
  const uint64_t entries = number(size_t(ifd), 2);
  for (uint64_t k = 0; k < entries; ++k) {
    const uint64_t entry = ifd + 2 + 12 * k;
    if (entry + 12 > t.size()) break;
    if (number(size_t(entry), 2) != 0x0112) continue;
    constexpr uint64_t kShort = 3;
    if (number(size_t(entry) + 2, 2) != kShort || number(size_t(entry) + 4, 4) != 1) return std::nullopt;
    const auto value = int(number(size_t(entry) + 8, 2));
    return value >= 1 && value <= 8 ? std::optional<int>(value) : std::nullopt;
  }
  return std::nullopt;
}

constexpr base::Rgba kHeaderGrey{128, 128, 128, 255};

// A picture of the header decoder: one grey, `width` x `height` decoded to cover `cover`.
std::shared_ptr<base::Bitmap> greyPicture(int width, int height, Size cover) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  auto [dw, dh] = decodedSize(width, height, cover);
  return std::make_shared<base::Bitmap>(dw, dh, kHeaderGrey, double(dw) / width);
}

}  // namespace

int exifOrientation(std::string_view bytes) {
  if (!isJpeg(bytes)) return 1;
  std::optional<int> orientation;
  walkJpeg(bytes, [&](unsigned char marker, size_t at, size_t length) {
    constexpr std::string_view kExif("Exif\0\0", 6);
    std::string_view contents = bytes.substr(at, length);
    if (marker != 0xE1 || !contents.starts_with(kExif)) return false;
    orientation = tiffOrientation(contents.substr(kExif.size()));
    return true;  // the first EXIF segment is the picture's own
  });
  return orientation.value_or(1);
}

bool pictureEndsEarly(std::string_view bytes) {
  if (isPng(bytes)) {
    // The end chunk's type, after the header chunk, with its check value after it.
    size_t end = bytes.rfind("IEND");
    return end == std::string_view::npos || end < 33 || end + 8 > bytes.size();
  }
  if (!isJpeg(bytes)) return false;
  size_t scan = walkJpeg(bytes, [](unsigned char, size_t, size_t) { return false; });
  // Scan data never holds the end-of-image marker: inside it every 0xFF byte is followed by 0 or a
  // restart marker.
  return scan == std::string_view::npos || bytes.find("\xFF\xD9", scan) == std::string_view::npos;
}

namespace {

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
  if (isPng(b) && b.substr(12, 4) == "IHDR") {
    return std::make_pair(int(bigEndian(b, 16, 4)), int(bigEndian(b, 20, 4)));
  }
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a")) {
    return std::make_pair(int(littleEndian16(b, 6)), int(littleEndian16(b, 8)));
  }
  if (isJpeg(b)) return jpegSize(b);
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
  return size ? greyPicture(size->first, size->second, cover) : nullptr;
}

DecodedPhoto HeaderImageDecoder::decodePhoto(std::string_view bytes, Size cover) const {
  auto size = pictureSize(bytes);
  if (!size) return {};
  auto [w, h] = *size;
  if (exifOrientation(bytes) >= 5) std::swap(w, h);
  return {greyPicture(w, h, cover), !pictureEndsEarly(bytes)};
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
