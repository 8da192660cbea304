#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace base {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

// Pixels in memory: rows of RGBA8 (not premultiplied), top row first, no padding. `scale` is the
// number of pixels per point, as a picture of the screen (scale 2) or of a camera (scale 1) has it.
class Bitmap {
 public:
  Bitmap() = default;
  // Negative sizes count as 0.
  Bitmap(int width, int height, Rgba fill = {}, double scale = 1);

  int width() const { return width_; }
  int height() const { return height_; }
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  // Coordinates outside the bitmap read as transparent black and are ignored when written.
  Rgba pixel(int x, int y) const;
  void setPixel(int x, int y, Rgba color);
  void fill(Rgba color);

  size_t stride() const { return size_t(width_) * 4; }
  uint8_t* data() { return pixels_.data(); }
  const uint8_t* data() const { return pixels_.data(); }

  bool operator==(const Bitmap&) const = default;

 private:
  int width_ = 0, height_ = 0;
  double scale_ = 1;
  std::vector<uint8_t> pixels_;
};

// Baseline JPEG of the bitmap at `quality` 0 (smallest) to 1 (best); alpha is dropped. Empty for an
// empty bitmap.
std::string encodeJPEG(const Bitmap& bitmap, double quality);

}  // namespace base
