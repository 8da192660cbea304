/*
 * Tests the Qt-backed decoder and the converted-image cache by feeding in pictures encoded in
 * memory and checking the size, scale, orientation and pixel colour that come back. `encoded` and
 * `picture` build the inputs; `redCorner` finds the marked quarter of a test photo, so each EXIF
 * orientation is checked by where the red lands. The qtImage tests compare addresses and pixel
 * buffers to show that a conversion or a resample is reused rather than redone.
 */
#include "host/images.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <tuple>

#include "services/testing/photos.h"

namespace host {
namespace {

// Saves through a QBuffer so the encoded bytes stay in memory, in whichever format Qt is given by
// name.
std::string encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes.toStdString();
}

// ARGB32 is not premultiplied, so a half-transparent fill keeps its exact channels for the PNG
// case to compare within 1.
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
    // How far each colour channel may stray: JPEG is lossy, so its case allows 8, while alpha is
    // always compared exactly.
    int tolerance;
  };
  base::Bitmap green(8, 4, {0, 200, 0, 255});
  const Case cases[] = {
      {"png", encoded(picture(3, 2, QColor(10, 20, 30, 128)), "PNG"), 3, 2, {10, 20, 30, 128}, 1},
      {"jpeg", base::encodeJPEG(green, 0.9), 8, 4, {0, 200, 0, 255}, 8},
      {"gif", std::string(reinterpret_cast<const char*>(kRedGif), sizeof kRedGif), 1, 1, {255, 0, 0, 255}, 0},
  };
  for (const Case& c : cases) {
    // An empty cover asks for no particular size, so each picture comes back at its own width and
    // height.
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
    // Covering 180 x 120 with a 3000 x 2000 picture needs exactly 180 x 120, a factor of 180 /
    // 3000 = 0.06, which the bitmap keeps as its scale so it is still drawn at the picture's size.
    auto bitmap = decoder.decode(bytes, {180, 120});
    ASSERT_NE(bitmap, nullptr) << name;
    EXPECT_EQ(bitmap->width(), 180) << name;
    EXPECT_EQ(bitmap->height(), 120) << name;
    EXPECT_DOUBLE_EQ(bitmap->scale(), 0.06) << name << ": the picture keeps its size";
    EXPECT_NEAR(bitmap->pixel(90, 60).b, 200, 8) << name;
    // Covering 6000 points would mean enlarging the picture, which the decoder does not do, so the
    // width stays 3000.
    auto whole = decoder.decode(bytes, {6000, 100});
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->width(), 3000) << name << ": never larger than the picture";
  }
}

TEST(QtImageDecoder, RefusesWhatIsNoPictureOrTooLarge) {
  QtImageDecoder decoder;
  // Empty input returns before Qt sees it.
  EXPECT_EQ(decoder.decode("", {}), nullptr);
  EXPECT_EQ(decoder.decode("<html>not found</html>", {}), nullptr);
  std::string png = encoded(picture(40, 40, Qt::blue), "PNG");
  // Only the first 30 bytes of a valid PNG: too little for Qt to read a picture from.
  EXPECT_EQ(decoder.decode(png.substr(0, 30), {}), nullptr) << "cut short";
  // Qt can read BMP, but the decoder's format check turns it away.
  EXPECT_EQ(decoder.decode(encoded(picture(1, 1, Qt::blue), "BMP"), {}), nullptr) << "not a format the app uses";
  // One pixel over the side limit is refused from the header size, before any decoding.
  EXPECT_EQ(decoder.decode(encoded(picture(QtImageDecoder::kMaxSide + 1, 1, Qt::blue), "PNG"), {}), nullptr);
}

// Which corner of a picture of services::testing::markedPicture the red quarter is in: "TL", "TR",
// "BL", "BR", or "" when not exactly one is red.
std::string redCorner(const base::Bitmap& b) {
  // Samples one point in each quarter, an eighth of the way in from the edges, so blurring at the
  // quarter borders does not matter; on 600 x 400 these are (75, 50), (525, 50), (75, 350) and
  // (525, 350).
  std::string found;
  int corners = 0;
  for (auto [name, x, y] : {std::tuple{"TL", b.width() / 8, b.height() / 8}, std::tuple{"TR", b.width() * 7 / 8, b.height() / 8},
                            std::tuple{"BL", b.width() / 8, b.height() * 7 / 8},
                            std::tuple{"BR", b.width() * 7 / 8, b.height() * 7 / 8}}) {
    base::Rgba p = b.pixel(x, y);
    // Red means strong red and little blue; the comma expression records the name and counts it in
    // one statement.
    if (p.r > 150 && p.b < 100) found = name, ++corners;
  }
  return corners == 1 ? found : "";
}

// A photo is read as the member is to see it: turned as its EXIF orientation says and no larger than
// it is wanted, a 48 MP one too; one that breaks off is read and reported so. Pictures of the servers
// are shown as they are stored.
TEST(QtImageDecoder, ReadsPhotosUprightAtTheSizeWantedAndSaysWhenOneBreaksOff) {
  using services::testing::photoJPEG;
  QtImageDecoder decoder;
  struct Case {
    int orientation;
    ui::Size cover;
    int width, height;
    const char* red;
  } cases[] = {
      {1, {}, 600, 400, "TL"},         {2, {}, 600, 400, "TR"},         {3, {}, 600, 400, "BR"},
      {4, {}, 600, 400, "BL"},         {5, {}, 400, 600, "TL"},         {6, {}, 400, 600, "TR"},
      {7, {}, 400, 600, "BR"},         {8, {}, 400, 600, "BL"},         {6, {200, 200}, 200, 300, "TR"},
  };
  for (const Case& c : cases) {
    // Each photo is stored 600 x 400 with the given orientation tag; orientations 5 to 8 involve a
    // quarter turn, so those come back 400 x 600.
    ui::DecodedPhoto photo = decoder.decodePhoto(photoJPEG(600, 400, c.orientation), c.cover);
    ASSERT_TRUE(photo.bitmap) << c.orientation;
    EXPECT_TRUE(photo.complete);
    EXPECT_EQ(photo.bitmap->width(), c.width) << c.orientation;
    EXPECT_EQ(photo.bitmap->height(), c.height) << c.orientation;
    EXPECT_EQ(redCorner(*photo.bitmap), c.red) << c.orientation;
    // The scale is the decoded width over the width as shown, 600 for landscape and 400 for
    // portrait; orientation 6 with a {200, 200} cover gives 200 / 400 = 0.5.
    EXPECT_DOUBLE_EQ(photo.bitmap->scale(), c.width / (c.width > c.height ? 600.0 : 400.0)) << c.orientation;
  }
  // decode does not turn the picture, so an orientation-6 photo keeps its stored 600 width.
  auto stored = decoder.decode(photoJPEG(600, 400, 6), {});
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->width(), 600) << "a server's picture is drawn as it is stored";

  // 8000 x 6000 turned is 6000 x 8000, and covering 375 x 375 needs 375 x 500; readPicture asks Qt
  // for 500 x 375 in the stored orientation.
  ui::DecodedPhoto large = decoder.decodePhoto(photoJPEG(8000, 6000, 6), {375, 375});
  ASSERT_TRUE(large.bitmap) << "48 MP";
  EXPECT_EQ(large.bitmap->width(), 375);
  EXPECT_EQ(large.bitmap->height(), 500);
  EXPECT_EQ(redCorner(*large.bitmap), "TR");

  const std::string whole = photoJPEG(1600, 1200);
  // Half the bytes: Qt still yields a bitmap, so only the end check can mark it incomplete.
  ui::DecodedPhoto cut = decoder.decodePhoto(services::testing::cutShort(whole, 0.5), {375, 375});
  ASSERT_TRUE(cut.bitmap) << "Qt fills in the rest";
  EXPECT_FALSE(cut.complete);
  EXPECT_TRUE(decoder.decodePhoto(whole + "trailing bytes", {}).complete) << "what follows the picture is no part of it";
  EXPECT_FALSE(decoder.decodePhoto("not a picture", {}).bitmap);
  std::string png = encoded(picture(40, 40, Qt::blue), "PNG");
  ui::DecodedPhoto cutPng = decoder.decodePhoto(png.substr(0, png.size() - 20), {});
  // Qt may either refuse a truncated PNG or decode it; either passes, as long as a decoded one is
  // not called complete.
  EXPECT_TRUE(!cutPng.bitmap || !cutPng.complete) << "a PNG cut short";
  EXPECT_TRUE(decoder.decodePhoto(png, {}).complete);
}

TEST(QtImage, ConvertsOncePerBitmap) {
  // Half-transparent red, stored as straight RGBA.
  auto bitmap = std::make_shared<const base::Bitmap>(2, 2, base::Rgba{255, 0, 0, 128});
  const QImage& first = qtImage(bitmap);
  EXPECT_EQ(first.size(), QSize(2, 2));
  EXPECT_EQ(qAlpha(first.pixel(1, 1)), 128);
  // Premultiplied, red 255 at alpha 128 is stored as 128.
  EXPECT_EQ(qRed(first.pixel(1, 1)), 128) << "premultiplied";
  EXPECT_EQ(&qtImage(bitmap), &first);
  // Converting back to straight ARGB32 first lets toBitmap return the original channels exactly.
  auto back = toBitmap(first.convertToFormat(QImage::Format_ARGB32), 2);
  EXPECT_EQ(back->scale(), 2);
  EXPECT_EQ(back->pixel(0, 0), (base::Rgba{255, 0, 0, 128}));
}

TEST(QtImage, KeepsOneResampledCopyPerBitmap) {
  auto bitmap = std::make_shared<const base::Bitmap>(8, 4, base::Rgba{0, 0, 255, 255});
  const QImage& own = qtImage(bitmap);
  // At the bitmap's own size no copy is made; the converted image itself comes back.
  EXPECT_EQ(&qtImage(bitmap, QSize(8, 4)), &own) << "its own size needs no copy";
  const QImage& half = qtImage(bitmap, QSize(4, 2));
  EXPECT_EQ(half.size(), QSize(4, 2));
  EXPECT_EQ(half.pixel(3, 1), qRgb(0, 0, 255));
  // The reference always points at the one cached copy, so the pixel buffers are compared instead:
  // the same buffer means nothing was resampled again.
  EXPECT_EQ(half.constBits(), qtImage(bitmap, QSize(4, 2)).constBits()) << "resampled once for frame after frame";
  // A new size replaces the single kept copy; the image at its own size is left alone.
  EXPECT_EQ(qtImage(bitmap, QSize(16, 8)).size(), QSize(16, 8));
  EXPECT_EQ(&qtImage(bitmap), &own) << "the converted picture stays";
}

}  // namespace
}  // namespace host
