/*
 * Tests header-only decoding, EXIF orientation and truncation checks, named asset loading, and
 * where ImageView places its image for each content mode. The helpers build byte strings that hold
 * only PNG, JPEG or EXIF structure, so each case controls exactly the fields the parser meets.
 * Inputs that are cut off, too large or malformed must give no bitmap or the default orientation
 * instead of a failure.
 */
#include "ui/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ui/image_view.h"

namespace ui {
namespace {

std::string png(uint32_t w, uint32_t h) {
  std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {w, h}) {
    for (int shift = 24; shift >= 0; shift -= 8) b += char((v >> shift) & 0xFF);
  }
  // Pads the header past the size fields.
  return b + std::string(5, '\0');
}

std::string jpeg(uint16_t w, uint16_t h) {
  // Start of image, an application segment, then the start of frame with height and width.
  std::string b("\xFF\xD8\xFF\xE0\x00\x04xx\xFF\xC0\x00\x11\x08", 13);
  // JPEG sizes are two big-endian bytes each, with the height before the width.
  b += char(h >> 8), b += char(h & 0xFF), b += char(w >> 8), b += char(w & 0xFF);
  return b + std::string(10, '\0');
}

TEST(HeaderImageDecoder, ReadsSizesAndRefusesTheRest) {
  HeaderImageDecoder d;
  EXPECT_EQ(HeaderImageDecoder::pictureSize(png(640, 320)), (std::pair{640, 320}));
  EXPECT_EQ(HeaderImageDecoder::pictureSize(jpeg(300, 200)), (std::pair{300, 200}));
  // GIF sizes are little-endian, so the bytes 0x10, 0x00 read as 16 and 0x20, 0x00 read as 32.
  EXPECT_EQ(HeaderImageDecoder::pictureSize(std::string("GIF89a\x10\x00\x20\x00", 10)), (std::pair{16, 32}));
  auto bitmap = d.decode(png(3, 2), {});
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->width(), 3);
  // Expects the decoder to fill the bitmap with an opaque mid-grey.
  EXPECT_EQ(bitmap->pixel(2, 1), (base::Rgba{128, 128, 128, 255}));
  EXPECT_EQ(d.decode("not a picture", {}), nullptr);
  EXPECT_EQ(d.decode(png(100000, 10), {}), nullptr) << "too large to allocate";
  EXPECT_EQ(d.decode(png(0, 10), {}), nullptr);
  EXPECT_EQ(d.decode(jpeg(10, 10).substr(0, 12), {}), nullptr) << "cut off before the frame";

  // Scale 2 halves the point size: 640 x 320 pixels become 320 x 160.
  auto image = Image::withData(png(640, 320), 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (Size{320, 160}));
}

// A JPEG's start with one EXIF segment holding the TIFF structure, then a frame and a scan with
// `scanData` after it; the marker that ends the picture follows unless `cut`.
std::string exifJpeg(const std::string& tiff, bool cut = false, const std::string& scanData = "\x12\xFF\x00\x34") {
  // The segment length counts its own two length bytes, hence the added 2.
  std::string payload = std::string("Exif\0\0", 6) + tiff;
  size_t length = payload.size() + 2;
  std::string b("\xFF\xD8\xFF\xE1", 4);
  b += char(length >> 8), b += char(length & 0xFF);
  b += payload;
  b += std::string("\xFF\xC0\x00\x0B\x08\x00\x02\x00\x03\x01\x01\x11\x00", 13);  // 3 x 2, one component
  b += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10) + scanData;
  // Leaving off the end marker stands for a download that stopped early.
  return cut ? b : b + "\xFF\xD9";
}

// IFD0 with one entry: tag, type, count and a value in the first two bytes of its value field.
std::string tiff(bool little, uint16_t tag, uint16_t type, uint32_t count, uint16_t value, uint32_t ifd = 8) {
  // Writes v in `bytes` bytes. Little-endian puts byte i at index i; big-endian puts it at the
  // mirrored index.
  auto n = [little](uint32_t v, int bytes) {
    std::string out(size_t(bytes), '\0');
    for (int i = 0; i < bytes; ++i) out[size_t(little ? i : bytes - 1 - i)] = char((v >> (8 * i)) & 0xFF);
    return out;
  };
  std::string t = little ? "II" : "MM";
  // The byte-order mark, 42 and the offset of IFD0. An offset above 8 adds zero padding first,
  // then the entry count of 1 and the entry's tag, type and count.
  t += n(42, 2) + n(ifd, 4) + std::string(ifd - 8, '\0') + n(1, 2) + n(tag, 2) + n(type, 2) + n(count, 4);
  t += little ? n(value, 2) + n(0, 2) : n(value, 2) + n(0, 2);
  // A next-IFD offset of zero ends the chain.
  return t + n(0, 4);
}

// EXIF comes from the member's files: every reading of it is bounded, and what it cannot read is as
// stored (1).
TEST(PhotoHeaders, TheOrientationIsReadWhereACameraWritesItAndNowhereElse) {
  struct Case {
    const char* name;
    std::string bytes;
    int orientation;
  } cases[] = {
      {"big-endian", exifJpeg(tiff(false, 0x0112, 3, 1, 6)), 6},
      {"little-endian", exifJpeg(tiff(true, 0x0112, 3, 1, 8)), 8},
      {"IFD further on", exifJpeg(tiff(true, 0x0112, 3, 1, 3, 20)), 3},
      {"another tag", exifJpeg(tiff(false, 0x0110, 3, 1, 6)), 1},
      {"not a short", exifJpeg(tiff(false, 0x0112, 4, 1, 6)), 1},
      {"beyond 8", exifJpeg(tiff(false, 0x0112, 3, 1, 9)), 1},
      {"IFD outside", exifJpeg(tiff(false, 0x0112, 3, 1, 6).substr(0, 4) + std::string("\x00\x00\xFF\xF0", 4)), 1},
      {"entry cut off", exifJpeg(tiff(false, 0x0112, 3, 1, 6).substr(0, 16)), 1},
      {"no TIFF mark", exifJpeg("XX" + tiff(false, 0x0112, 3, 1, 6).substr(2)), 1},
      {"segment longer than the file", exifJpeg(tiff(false, 0x0112, 3, 1, 6)).substr(0, 30), 1},
      {"no EXIF", jpeg(3, 2), 1},
      {"a PNG", png(3, 2), 1},
  };
  // Any case the parser cannot read must give 1, the stored-as-is orientation.
  for (const Case& c : cases) EXPECT_EQ(exifOrientation(c.bytes), c.orientation) << c.name;

  // Orientation 6 turns the picture a quarter, so the 3 x 2 frame decodes as 2 x 3.
  auto turned = HeaderImageDecoder().decodePhoto(exifJpeg(tiff(false, 0x0112, 3, 1, 6)), {});
  ASSERT_TRUE(turned.bitmap);
  EXPECT_EQ(turned.bitmap->width(), 2) << "upright: the sides swap";
  EXPECT_EQ(turned.bitmap->height(), 3);
  EXPECT_TRUE(turned.complete);
}

TEST(PhotoHeaders, AFileEndsEarlyWithoutItsEndMarker) {
  const std::string upright = tiff(false, 0x0112, 3, 1, 1);
  EXPECT_FALSE(pictureEndsEarly(exifJpeg(upright)));
  // Bytes after the end marker do not make the file incomplete.
  EXPECT_FALSE(pictureEndsEarly(exifJpeg(upright) + "trailing bytes"));
  EXPECT_TRUE(pictureEndsEarly(exifJpeg(upright, true)));
  EXPECT_TRUE(pictureEndsEarly(exifJpeg(upright).substr(0, 40))) << "cut before its scan";
  EXPECT_TRUE(pictureEndsEarly(exifJpeg(upright, true, "\x12\xFF\xD0\x34")))
      << "a restart marker in the scan is no end";
  // Stray bytes before a marker are skipped, as decoders skip them; the file still has to reach its end.
  std::string stray = exifJpeg(tiff(false, 0x0112, 3, 1, 6));
  // Inserts two stray bytes just before the frame marker.
  stray.insert(stray.find("\xFF\xC0"), "\x0D\x0A");
  EXPECT_FALSE(pictureEndsEarly(stray));
  // insert() returns the modified string itself, so the two zero bytes after the start marker
  // remain for the checks below.
  EXPECT_EQ(exifOrientation(stray.insert(2, "\x00\x00")), 6);
  EXPECT_EQ(HeaderImageDecoder::pictureSize(stray), (std::pair{3, 2}));
  // Cut before the scan and ending in stray bytes, so it is judged incomplete.
  EXPECT_TRUE(pictureEndsEarly(stray.substr(0, stray.find("\xFF\xDA")) + "\x0D\x0A\x0D\x0A"));
  std::string embedded = exifJpeg(tiff(false, 0x0112, 3, 1, 1) + "\xFF\xD8\xFF\xD9", true);
  EXPECT_TRUE(pictureEndsEarly(embedded)) << "a thumbnail's end before the scan is not the picture's";
  // A cut-off file still decodes, but it is flagged as not complete.
  EXPECT_TRUE(HeaderImageDecoder().decodePhoto(exifJpeg(upright, true), {}).bitmap);
  EXPECT_FALSE(HeaderImageDecoder().decodePhoto(exifJpeg(upright, true), {}).complete);

  // Appends the closing chunk that the end check looks for.
  std::string wholePng = png(3, 2) + std::string("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
  EXPECT_FALSE(pictureEndsEarly(wholePng));
  EXPECT_TRUE(pictureEndsEarly(png(3, 2)));
  EXPECT_FALSE(pictureEndsEarly("GIF89a")) << "only JPEG and PNG are judged";
}

TEST(Image, NamedImagesPreferTheScaleTwoFile) {
  namespace fs = std::filesystem;
  // The directory is named per process, so concurrent runs do not share files.
  fs::path dir = fs::temp_directory_path() / ("quill-ui-assets-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [&](const std::string& name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; };
  write("tab1.png", png(30, 30));
  write("tab1@2x.png", png(60, 60));
  write("bj.png", png(100, 50));
  write("broken.png", "junk");
  setAssetDirectory(dir);

  auto tab = Image::named("tab1.png");
  ASSERT_TRUE(tab);
  // The @2x file wins: 60 x 60 pixels at scale 2 is 30 x 30 points.
  EXPECT_EQ(tab->scale(), 2);
  EXPECT_EQ(tab->size(), (Size{30, 30}));
  EXPECT_EQ(Image::named("tab1.png"), tab) << "cached";
  EXPECT_EQ(Image::named("bj.png")->size(), (Size{100, 50}));
  EXPECT_EQ(Image::named("missing.png"), nullptr);
  EXPECT_EQ(Image::named("broken.png"), nullptr);
  // A name that climbs out of the asset directory gives nothing.
  EXPECT_EQ(Image::named("../etc/passwd"), nullptr);

  // Points away from the temporary files so later lookups do not find them.
  setAssetDirectory(fs::path("/nonexistent"));
  fs::remove_all(dir);
}

TEST(ImageView, PlacesTheImageByContentMode) {
  auto view = make<ImageView>(Image::withBitmap(std::make_shared<base::Bitmap>(40, 20)));
  EXPECT_EQ(view->frame(), (Rect{0, 0, 40, 20})) << "as large as its image";
  EXPECT_EQ(view->intrinsicContentSize(), (Size{40, 20}));
  view->setFrame({0, 0, 100, 100});
  struct Case {
    ContentMode mode;
    Rect rect;
  } cases[] = {
      {ContentMode::ScaleToFill, {0, 0, 100, 100}}, {ContentMode::ScaleAspectFit, {0, 25, 100, 50}},
      {ContentMode::ScaleAspectFill, {-50, 0, 200, 100}}, {ContentMode::Center, {30, 40, 40, 20}},
      {ContentMode::Top, {30, 0, 40, 20}}, {ContentMode::BottomRight, {60, 80, 40, 20}},
  };
  for (const Case& c : cases) {
    view->setContentMode(c.mode);
    EXPECT_EQ(view->imageRect(), c.rect) << int(c.mode);
  }
  view->setImage(nullptr);
  EXPECT_EQ(view->intrinsicContentSize().width, NoIntrinsicMetric);
  EXPECT_TRUE(view->imageRect().isEmpty());
}

}  // namespace
}  // namespace ui
