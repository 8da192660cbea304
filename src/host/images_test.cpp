#include "host/images.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace host {
namespace {

std::string encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

QImage picture(int w, int h, QColor colour) {
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(colour);
  return image;
}

// One red pixel: a GIF with a two-colour table.
const unsigned char kRedGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF,
                                 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00,
                                 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

TEST(QtImageDecoder, DecodesPngJpegAndGif) {
  QtImageDecoder decoder;
  struct Case {
    const char* name;
    std::string bytes;
    int width, height;
    base::Rgba pixel;
    int tolerance;
  };
  base::Bitmap green(8, 4, {0, 200, 0, 255});
  const Case cases[] = {
      {"png", encoded(picture(3, 2, QColor(10, 20, 30, 128)), "PNG"), 3, 2, {10, 20, 30, 128}, 1},
      {"jpeg", base::encodeJPEG(green, 0.9), 8, 4, {0, 200, 0, 255}, 8},
      {"gif", std::string(reinterpret_cast<const char*>(kRedGif), sizeof kRedGif), 1, 1, {255, 0, 0, 255}, 0},
  };
  for (const Case& c : cases) {
    auto bitmap = decoder.decode(c.bytes, {});
    ASSERT_NE(bitmap, nullptr) << c.name;
    EXPECT_EQ(bitmap->width(), c.width) << c.name;
    EXPECT_EQ(bitmap->height(), c.height) << c.name;
    base::Rgba p = bitmap->pixel(0, 0);
    EXPECT_NEAR(p.r, c.pixel.r, c.tolerance) << c.name;
    EXPECT_NEAR(p.g, c.pixel.g, c.tolerance) << c.name;
    EXPECT_NEAR(p.b, c.pixel.b, c.tolerance) << c.name;
    EXPECT_EQ(p.a, c.pixel.a) << c.name;
  }
}

TEST(QtImageDecoder, ReadsALargePictureOnlyAsLargeAsItIsShown) {
  QtImageDecoder decoder;
  base::Bitmap big(3000, 2000, {0, 120, 200, 255});
  for (const auto& [name, bytes] : {std::pair{"png", encoded(picture(3000, 2000, QColor(0, 120, 200)), "PNG")},
                                    std::pair{"jpeg", base::encodeJPEG(big, 0.9)}}) {
    auto bitmap = decoder.decode(bytes, {180, 120});
    ASSERT_NE(bitmap, nullptr) << name;
    EXPECT_EQ(bitmap->width(), 180) << name;
    EXPECT_EQ(bitmap->height(), 120) << name;
    EXPECT_DOUBLE_EQ(bitmap->scale(), 0.06) << name << ": the picture keeps its size";
    EXPECT_NEAR(bitmap->pixel(90, 60).b, 200, 8) << name;
    auto whole = decoder.decode(bytes, {6000, 100});
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->width(), 3000) << name << ": never larger than the picture";
  }
}

TEST(QtImageDecoder, RefusesWhatIsNoPictureOrTooLarge) {
  QtImageDecoder decoder;
  EXPECT_EQ(decoder.decode("", {}), nullptr);
  EXPECT_EQ(decoder.decode("<html>not found</html>", {}), nullptr);
  std::string png = encoded(picture(40, 40, Qt::blue), "PNG");
  EXPECT_EQ(decoder.decode(png.substr(0, 30), {}), nullptr) << "cut short";
  EXPECT_EQ(decoder.decode(encoded(picture(1, 1, Qt::blue), "BMP"), {}), nullptr) << "not a format the app uses";
  EXPECT_EQ(decoder.decode(encoded(picture(QtImageDecoder::kMaxSide + 1, 1, Qt::blue), "PNG"), {}), nullptr);
}

TEST(QtImage, ConvertsOncePerBitmap) {
  auto bitmap = std::make_shared<const base::Bitmap>(2, 2, base::Rgba{255, 0, 0, 128});
  const QImage& first = qtImage(bitmap);
  EXPECT_EQ(first.size(), QSize(2, 2));
  EXPECT_EQ(qAlpha(first.pixel(1, 1)), 128);
  EXPECT_EQ(qRed(first.pixel(1, 1)), 128) << "premultiplied";
  EXPECT_EQ(&qtImage(bitmap), &first);
  auto back = toBitmap(first.convertToFormat(QImage::Format_ARGB32), 2);
  EXPECT_EQ(back->scale(), 2);
  EXPECT_EQ(back->pixel(0, 0), (base::Rgba{255, 0, 0, 128}));
}

TEST(QtImage, KeepsOneResampledCopyPerBitmap) {
  auto bitmap = std::make_shared<const base::Bitmap>(8, 4, base::Rgba{0, 0, 255, 255});
  const QImage& own = qtImage(bitmap);
  EXPECT_EQ(&qtImage(bitmap, QSize(8, 4)), &own) << "its own size needs no copy";
  const QImage& half = qtImage(bitmap, QSize(4, 2));
  EXPECT_EQ(half.size(), QSize(4, 2));
  EXPECT_EQ(half.pixel(3, 1), qRgb(0, 0, 255));
  EXPECT_EQ(half.constBits(), qtImage(bitmap, QSize(4, 2)).constBits()) << "resampled once for frame after frame";
  EXPECT_EQ(qtImage(bitmap, QSize(16, 8)).size(), QSize(16, 8));
  EXPECT_EQ(&qtImage(bitmap), &own) << "the converted picture stays";
}

}  // namespace
}  // namespace host
