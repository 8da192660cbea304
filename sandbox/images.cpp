/*
 * Draws the sandbox's placeholder pictures as PNG, maps image request paths to a folder and file
 * name, and checks uploaded bytes. pictureSeed hashes a path into a seed. renderPng spends
 * different parts of that seed on the background, the shape colour and the shape, tests each pixel
 * with inside, deflates the rows with zlib and wraps them in chunks built by putChunk.
 * decodePicture picks a decoder from the leading bytes and accepts only a picture that reads to
 * its last row.
 */
#include "images.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>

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

// w is used only by the stripes. The triangle's apex is at the top (dy = -r) and it widens to a
// half-width of 1.16r at the bottom. The ring keeps points between 0.6r and r from the centre,
// since 0.36 is 0.6 squared. The stripes ignore the centre and form diagonal bands; for example, w
// = 200 gives bands 20 pixels wide.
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

// Big-endian, the byte order PNG uses for lengths, sizes and CRCs.
void putU32(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

// The length counts only the data, but the CRC covers the four type bytes plus the data, which is
// why body is built first.
void putChunk(std::string& out, const char type[4], const std::string& data) {
  putU32(out, static_cast<uint32_t>(data.size()));
  std::string body(type, 4);
  body += data;
  out += body;
  putU32(out,
         static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// For example, "g1.png" passes, while ".png", "a..b" and anything with a '/' fail, so the name can
// never reach into another folder.
bool plainName(std::string_view name) {
  if (name.empty() || name.size() > 128 || name.find("..") != std::string_view::npos || name[0] == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

}  // namespace

// The same path always yields the same seed, which keeps a drawn picture stable across requests
// and restarts.
uint32_t pictureSeed(std::string_view path) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (unsigned char c : path) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

std::string renderPng(const PictureLook& look) {
  // Clamping means a zero, negative or huge size still gives a bounded, valid picture.
  const int w = std::clamp(look.width, 1, 2048), h = std::clamp(look.height, 1, 2048);
  // For example, seed 1000 gives background 1000 % 10 = 0, colour 62 % 8 = 6 and shape 3 % 6 = 3,
  // the triangle.
  const Rgb bg = kBackgrounds[look.seed % kBackgrounds.size()];
  const Rgb fg = kShapes[(look.seed / 16) % kShapes.size()];
  const auto shape = static_cast<Shape>((look.seed / 256) % kShapeCount);
  const double cx = w / 2.0, cy = h / 2.0, r = std::min(w, h) * 0.32;

  // Each row starts with its filter type (0: none).
  std::string raw;
  // Each row holds one filter byte plus three bytes per pixel, so 200 by 200 gives 200 * 601 =
  // 120200 bytes.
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

  // compressBound is deflate's worst-case size, so a single compress2 call always has room; the
  // string is then cut to what was written.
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

// For example, "/app//food_imgs/s1.png" loses "/app" and then its leading slashes, and splits into
// food_imgs and s1.png. Only the first slash splits, so deeper paths leave a '/' in the name,
// which plainName rejects.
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

namespace {

// mgr must stay the first member: the callbacks cast libjpeg's err pointer, which points at mgr,
// back to the whole struct.
struct JpegErrors {
  jpeg_error_mgr mgr;
  jmp_buf jump;
  bool warned = false;
};

void jpegFail(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->jump, 1); }

// libjpeg reads a cut stream as a warning and draws the rest grey; here any warning refuses.
void jpegMessage(j_common_ptr c, int level) {
  if (level < 0) reinterpret_cast<JpegErrors*>(c->err)->warned = true;
}

bool decodesAsJpeg(std::string_view bytes, int maxSide) {
  jpeg_decompress_struct info{};
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.mgr);
  errors.mgr.error_exit = jpegFail;
  errors.mgr.emit_message = jpegMessage;
  // The jump target is set before any libjpeg call that can fail. Every later error lands here,
  // frees the decoder and refuses.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  // The size limit is checked from the header, before any pixel memory is allocated.
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0 ||
      info.image_width > static_cast<unsigned>(maxSide) || info.image_height > static_cast<unsigned>(maxSide)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Every coefficient is still read and checked; only the drawing is done at an eighth of the size.
  info.scale_num = 1;
  info.scale_denom = 8;
  jpeg_start_decompress(&info);
  JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                             info.output_width * static_cast<unsigned>(info.output_components), 1);
  while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, row, 1);
  jpeg_finish_decompress(&info);
  bool whole = !errors.warned;
  jpeg_destroy_decompress(&info);
  return whole;
}

bool decodesAsPng(std::string_view bytes, int maxSide) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  if (image.width == 0 || image.height == 0 || image.width > static_cast<unsigned>(maxSide) ||
      image.height > static_cast<unsigned>(maxSide)) {
    png_image_free(&image);
    return false;
  }
  // Gray output needs one byte per pixel, the smallest buffer that still makes libpng decode every
  // row.
  image.format = PNG_FORMAT_GRAY;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  bool ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  ok = ok && (image.warning_or_error & PNG_IMAGE_ERROR) == 0;
  png_image_free(&image);
  return ok;
}

}  // namespace

std::optional<PictureKind> decodePicture(std::string_view bytes, int maxSide) {
  // A stream that starts like a JPEG but fails is never tried as a PNG. Empty or short input
  // matches neither branch.
  if (bytes.substr(0, 3) == "\xFF\xD8\xFF") {
    if (decodesAsJpeg(bytes, maxSide)) return PictureKind::kJpeg;
  } else if (bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
    if (decodesAsPng(bytes, maxSide)) return PictureKind::kPng;
  }
  return std::nullopt;
}

}  // namespace sandbox
