/*
 * Keeps RGBA pixels in one flat vector, with bounds-checked access and filling. It also encodes
 * them as JPEG through libjpeg. libjpeg reports errors by calling error_exit, so onError longjmps
 * back into compress. encodeJPEG owns every resource outside that frame and releases it on both
 * the success and failure paths.
 */
#include "base/bitmap.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "base/log.h"

namespace base {

Bitmap::Bitmap(int width, int height, Rgba fillColor, double scale)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), scale_(scale), pixels_(stride() * size_t(height_)) {
  fill(fillColor);
}

Rgba Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  // Rows follow one another with no padding. Pixel (1,1) in a 3-wide bitmap starts at 1*12 + 1*4 =
  // 16.
  const uint8_t* p = pixels_.data() + size_t(y) * stride() + size_t(x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

void Bitmap::setPixel(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = pixels_.data() + size_t(y) * stride() + size_t(x) * 4;
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Bitmap::fill(Rgba c) {
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = c.r, pixels_[i + 1] = c.g, pixels_[i + 2] = c.b, pixels_[i + 3] = c.a;
  }
}

namespace {

// pub comes first, so the jpeg_error_mgr pointer libjpeg passes back can be cast to the whole
// ErrorManager to reach jump.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// libjpeg's default error_exit ends the process; jumping back instead lets compress return false.
[[noreturn]] void onError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

void onMessage(j_common_ptr) {}  // warnings are not worth a console line

// Everything that owns memory lives outside the setjmp frame, so a longjmp skips no destructor.
bool compress(const Bitmap& bitmap, int quality, jpeg_compress_struct& info, ErrorManager& err,
              unsigned char*& out, unsigned long& size) {
  info.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = onError;
  err.pub.output_message = onMessage;
  // setjmp returns nonzero only when onError jumps back here. The struct is then destroyed by
  // encodeJPEG, not here.
  if (setjmp(err.jump)) return false;
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = JDIMENSION(bitmap.width());
  info.image_height = JDIMENSION(bitmap.height());
  info.input_components = 4;
  info.in_color_space = JCS_EXT_RGBX;  // the fourth byte (alpha) is skipped
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg's row type is non-const, but the compressor only reads the row.
    JSAMPROW row = const_cast<JSAMPROW>(bitmap.data() + size_t(info.next_scanline) * bitmap.stride());
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  return true;
}

}  // namespace

std::string encodeJPEG(const Bitmap& bitmap, double quality) {
  if (bitmap.empty()) return {};
  const double q = std::isfinite(quality) ? std::clamp(quality, 0.0, 1.0) : 1.0;
  jpeg_compress_struct info{};
  ErrorManager err{};
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const bool ok = compress(bitmap, std::max(1, int(std::lround(q * 100))), info, err, out, size);
  // This runs whether or not compress succeeded, and also when it jumped before
  // jpeg_create_compress, with info still zeroed.
  jpeg_destroy_compress(&info);
  std::string bytes;
  if (ok && out) bytes.assign(reinterpret_cast<const char*>(out), size);
  if (!ok) logLine("JPEG encoding failed");
  // jpeg_mem_dest allocates the output with malloc, so it is freed here even when encoding failed.
  std::free(out);
  return bytes;
}

}  // namespace base
