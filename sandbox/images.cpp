#include "images.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <zlib.h>

namespace sandbox {

namespace {

struct Rgb {
  uint8_t r, g, b;
};

// Soft colours for the background and strong ones for the shape, so the shape always stands out.
constexpr std::array<Rgb, 10> kBackgrounds = {{{250, 236, 214}, {222, 241, 232}, {226, 236, 250}, {248, 225, 231},
                                               {238, 232, 250}, {252, 246, 214}, {224, 246, 246}, {242, 242, 236},
                                               {250, 228, 214}, {230, 244, 214}}};
constexpr std::array<Rgb, 8> kShapes = {{{2, 186, 157}, {230, 80, 60}, {60, 120, 220}, {240, 170, 30},
                                         {150, 80, 200}, {40, 160, 70}, {220, 60, 140}, {90, 90, 100}}};

enum class Shape { kCircle, kSquare, kDiamond, kTriangle, kRing, kStripes };
constexpr int kShapeCount = 6;

bool inside(Shape shape, double x, double y, double cx, double cy, double r, int w) {
  double dx = x - cx, dy = y - cy;
  switch (shape) {
    case Shape::kCircle: return dx * dx + dy * dy <= r * r;
    case Shape::kSquare: return std::fabs(dx) <= r * 0.85 && std::fabs(dy) <= r * 0.85;
    case Shape::kDiamond: return std::fabs(dx) + std::fabs(dy) <= r;
    case Shape::kTriangle: return dy >= -r && dy <= r && std::fabs(dx) <= (dy + r) * 0.58;
    case Shape::kRing: {
      double d2 = dx * dx + dy * dy;
      return d2 <= r * r && d2 >= r * r * 0.36;
    }
    case Shape::kStripes: {
      int band = std::max(4, w / 10);
      return (static_cast<int>(x + y) / band) % 2 == 0;
    }
  }
  return false;
}

void putU32(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

void putChunk(std::string& out, const char type[4], const std::string& data) {
  putU32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  putU32(out,
         static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

bool plainName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.find("..") != std::string_view::npos || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

}  // namespace

uint32_t pictureSeed(std::string_view path) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : path) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

std::string renderPng(const PictureLook& look) {
  const int w = std::clamp(look.width, 1, 2048), h = std::clamp(look.height, 1, 2048);
  const Rgb bg = kBackgrounds[look.seed % kBackgrounds.size()];
  const Rgb fg = kShapes[(look.seed / 16) % kShapes.size()];
  const auto shape = static_cast<Shape>((look.seed / 256) % kShapeCount);
  const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) * 0.32;

  // Each row starts with its filter type (0: none).
  std::string raw;
  raw.reserve(static_cast<size_t>(h) * (static_cast<size_t>(w) * 3 + 1));
  for (int y = 0; y < h; ++y) {
    raw += '\0';
    for (int x = 0; x < w; ++x) {
      const Rgb& c = inside(shape, x + 0.5, y + 0.5, cx, cy, r, w) ? fg : bg;
      raw += static_cast<char>(c.r);
      raw += static_cast<char>(c.g);
      raw += static_cast<char>(c.b);
    }
  }

  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 6) != Z_OK)
    throw std::runtime_error("cannot compress picture");
  packed.resize(packedSize);

  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  putU32(ihdr, static_cast<uint32_t>(w));
  putU32(ihdr, static_cast<uint32_t>(h));
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace
  putChunk(png, "IHDR", ihdr);
  putChunk(png, "IDAT", packed);
  putChunk(png, "IEND", "");
  return png;
}

bool isPictureFolder(std::string_view folder) {
  static constexpr std::string_view kFolders[] = {"gift_imgs", "shop_imgs",  "ptype_imgs", "product_imgs",
                                                  "app_imgs",  "food_imgs",  "start_imgs", kAvatarFolder};
  return std::find(std::begin(kFolders), std::end(kFolders), folder) != std::end(kFolders);
}

std::optional<std::pair<std::string, std::string>> splitImagePath(std::string_view path) {
  // Paths relative to the API base arrive as "/app//folder/name" or "/app/folder/name".
  if (path.substr(0, 5) == "/app/") path.remove_prefix(4);
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view folder = path.substr(0, slash), name = path.substr(slash + 1);
  if (!isPictureFolder(folder) || !plainName(name)) return std::nullopt;
  return std::make_pair(std::string(folder), std::string(name));
}

}  // namespace sandbox
