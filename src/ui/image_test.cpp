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
  return b + std::string(5, '\0');
}

std::string jpeg(uint16_t w, uint16_t h) {
  // Start of image, an application segment, then the start of frame with height and width.
  std::string b("\xFF\xD8\xFF\xE0\x00\x04xx\xFF\xC0\x00\x11\x08", 13);
  b += char(h >> 8), b += char(h & 0xFF), b += char(w >> 8), b += char(w & 0xFF);
  return b + std::string(10, '\0');
}

TEST(HeaderImageDecoder, ReadsSizesAndRefusesTheRest) {
  HeaderImageDecoder d;
  EXPECT_EQ(HeaderImageDecoder::pictureSize(png(640, 320)), (std::pair{640, 320}));
  EXPECT_EQ(HeaderImageDecoder::pictureSize(jpeg(300, 200)), (std::pair{300, 200}));
  EXPECT_EQ(HeaderImageDecoder::pictureSize(std::string("GIF89a\x10\x00\x20\x00", 10)), (std::pair{16, 32}));
  auto bitmap = d.decode(png(3, 2), {});
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->width(), 3);
  EXPECT_EQ(bitmap->pixel(2, 1), (base::Rgba{128, 128, 128, 255}));
  EXPECT_EQ(d.decode("not a picture", {}), nullptr);
  EXPECT_EQ(d.decode(png(100000, 10), {}), nullptr) << "too large to allocate";
  EXPECT_EQ(d.decode(png(0, 10), {}), nullptr);
  EXPECT_EQ(d.decode(jpeg(10, 10).substr(0, 12), {}), nullptr) << "cut off before the frame";

  auto image = Image::withData(png(640, 320), 2);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (Size{320, 160}));
}

TEST(Image, NamedImagesPreferTheScaleTwoFile) {
  namespace fs = std::filesystem;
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
  EXPECT_EQ(tab->scale(), 2);
  EXPECT_EQ(tab->size(), (Size{30, 30}));
  EXPECT_EQ(Image::named("tab1.png"), tab) << "cached";
  EXPECT_EQ(Image::named("bj.png")->size(), (Size{100, 50}));
  EXPECT_EQ(Image::named("missing.png"), nullptr);
  EXPECT_EQ(Image::named("broken.png"), nullptr);
  EXPECT_EQ(Image::named("../etc/passwd"), nullptr);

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
