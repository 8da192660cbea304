/*
 * Checks Bitmap's indexing and bounds. It also checks encodeJPEG by decoding its output with
 * libjpeg and comparing size, markers and colour. It compares quality levels on fixed noise and
 * covers the empty bitmap.
 */
#include "base/bitmap.h"

#include <cstdio>
#include <random>

#include <jpeglib.h>
#include <gtest/gtest.h>

namespace base {
namespace {

// Decodes with libjpeg directly, so the test does not trust our own code to read what it wrote.
Bitmap decode(const std::string& jpeg) {
  jpeg_decompress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  // Asks libjpeg for four bytes per pixel, so each decoded row fits the Bitmap's stride.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  Bitmap out(int(info.output_width), int(info.output_height));
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.data() + size_t(info.output_scanline) * out.stride();
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

Bitmap noise(int w, int h) {
  Bitmap b(w, h);
  // The fixed seed makes the noise, and so the encoded sizes, the same on every run.
  std::mt19937 rng(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.setPixel(x, y, {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255});
  return b;
}

TEST(Bitmap, FillAndPixelAccess) {
  Bitmap b(3, 2, {10, 20, 30, 255}, 2);
  EXPECT_EQ(b.width(), 3);
  EXPECT_EQ(b.height(), 2);
  EXPECT_EQ(b.scale(), 2);
  EXPECT_EQ(b.pixel(2, 1), (Rgba{10, 20, 30, 255}));
  b.setPixel(1, 1, {1, 2, 3, 4});
  EXPECT_EQ(b.pixel(1, 1), (Rgba{1, 2, 3, 4}));
  // Byte (1*3 + 1)*4 + 3 = 19 is the alpha of pixel (1,1), so this checks the row-major layout
  // directly.
  EXPECT_EQ(b.data()[(1 * 3 + 1) * 4 + 3], 4);
  b.setPixel(3, 0, {9, 9, 9, 9});  // outside: ignored
  EXPECT_EQ(b.pixel(3, 0), Rgba{});
  EXPECT_EQ(b.pixel(-1, 0), Rgba{});
  EXPECT_TRUE(Bitmap(-4, 3).empty());
}

TEST(JPEG, EncodesAWellFormedFileOfTheSameSize) {
  Bitmap red(37, 21, {220, 30, 40, 255});
  const std::string jpeg = encodeJPEG(red, 0.8);
  ASSERT_GT(jpeg.size(), 4u);
  // FF D8 is JPEG's start-of-image marker and FF D9, checked at the end, its end-of-image marker.
  EXPECT_EQ(uint8_t(jpeg[0]), 0xFF);
  EXPECT_EQ(uint8_t(jpeg[1]), 0xD8);
  EXPECT_EQ(uint8_t(jpeg[jpeg.size() - 2]), 0xFF);
  EXPECT_EQ(uint8_t(jpeg.back()), 0xD9);
  const Bitmap back = decode(jpeg);
  EXPECT_EQ(back.width(), 37);
  EXPECT_EQ(back.height(), 21);
  const Rgba c = back.pixel(18, 10);
  // JPEG is lossy, so a flat colour only comes back within a small tolerance.
  EXPECT_NEAR(c.r, 220, 6);
  EXPECT_NEAR(c.g, 30, 6);
  EXPECT_NEAR(c.b, 40, 6);
}

TEST(JPEG, HigherQualityKeepsMoreOfANoisyPicture) {
  const Bitmap b = noise(64, 48);
  const size_t low = encodeJPEG(b, 0.2).size(), high = encodeJPEG(b, 0.9).size();
  // Random pixels compress poorly, so the size clearly depends on quality.
  EXPECT_GT(high, low);
  EXPECT_EQ(decode(encodeJPEG(b, 0)).width(), 64);  // out-of-range qualities are clamped
  // A quality of 5 is clamped to 1, so it gives the same output as 1.
  EXPECT_EQ(encodeJPEG(b, 5).size(), encodeJPEG(b, 1).size());
}

TEST(JPEG, EmptyBitmapGivesNoBytes) { EXPECT_TRUE(encodeJPEG(Bitmap(), 0.5).empty()); }

}  // namespace
}  // namespace base
