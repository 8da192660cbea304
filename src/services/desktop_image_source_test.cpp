#include "services/desktop_image_source.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/bitmap.h"
#include "base/testing/temp_home.h"
#include "ui/testing/driver.h"

namespace services {
namespace {

namespace fs = std::filesystem;

// A real JPEG of the size.
void writePicture(const fs::path& file, int width, int height) {
  std::ofstream(file, std::ios::binary) << base::encodeJPEG(base::Bitmap(width, height, {10, 20, 30, 255}), 0.9);
}

class DesktopImageSourceTest : public ::testing::Test {
 protected:
  // Picks and runs the loop until the answer came.
  ui::ImagePtr pick(DesktopImageSource& source, ImagePickerSourceType type) {
    bool answered = false;
    ui::ImagePtr result;
    ImagePickRequest request;
    request.sourceType = type;
    source.pickImage(request, [&](ui::ImagePtr image) {
      answered = true;
      result = std::move(image);
    });
    EXPECT_FALSE(answered) << "a pick answers later, never inside the call";
    driver.settle();
    EXPECT_TRUE(answered);
    return result;
  }

  base::testing::TempHome home{"image-source"};
  ui::testing::Driver driver;
  fs::path dir = home.path();
};

TEST_F(DesktopImageSourceTest, WithoutADisplayTheAlbumIsTheFileTheSettingsName) {
  writePicture(dir / "album.jpg", 64, 48);
  home.setSetting("albumImage", (dir / "album.jpg").string());
  auto source = DesktopImageSource::fromSettings();
  EXPECT_TRUE(source->isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
  EXPECT_FALSE(source->isSourceTypeAvailable(ImagePickerSourceType::Camera)) << "no capture folder, no camera";
  EXPECT_FALSE(source->isCameraDeviceAvailable(ImagePickerCameraDevice::Front));
  EXPECT_TRUE(cameraSupportsMedia(*source, kMediaTypeImage, ImagePickerSourceType::PhotoLibrary));
  EXPECT_FALSE(cameraSupportsMedia(*source, kMediaTypeMovie, ImagePickerSourceType::PhotoLibrary));
  auto image = pick(*source, ImagePickerSourceType::PhotoLibrary);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (ui::Size{64, 48}));

  std::ofstream(dir / "album.jpg") << "not a picture";
  EXPECT_FALSE(pick(*source, ImagePickerSourceType::PhotoLibrary)) << "an unreadable file answers like a cancel";
  DesktopImageSource none(nullptr, dir / "missing.jpg", std::nullopt);
  EXPECT_FALSE(none.isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
}

TEST_F(DesktopImageSourceTest, TheCameraTakesTheNewestPictureOfItsFolder) {
  fs::create_directories(dir / "captures");
  writePicture(dir / "captures" / "old.jpg", 10, 10);
  fs::last_write_time(dir / "captures" / "old.jpg", fs::file_time_type::clock::now() - std::chrono::hours(1));
  writePicture(dir / "captures" / "new.JPG", 20, 30);
  std::ofstream(dir / "captures" / "notes.txt") << "text";
  DesktopImageSource source(nullptr, std::nullopt, dir / "captures");
  EXPECT_TRUE(source.isSourceTypeAvailable(ImagePickerSourceType::Camera));
  EXPECT_TRUE(source.isCameraDeviceAvailable(ImagePickerCameraDevice::Rear));
  EXPECT_FALSE(source.isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
  EXPECT_EQ(DesktopImageSource::newestPicture(dir / "captures"), dir / "captures" / "new.JPG");
  auto image = pick(source, ImagePickerSourceType::Camera);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (ui::Size{20, 30}));
}

TEST_F(DesktopImageSourceTest, TheHostsFileDialogChoosesTheAlbumPicture) {
  writePicture(dir / "chosen.jpg", 8, 8);
  std::optional<fs::path> answer = dir / "chosen.jpg";
  int asked = 0;
  DesktopImageSource source([&](auto chosen) {
    ++asked;
    chosen(answer);
  }, std::nullopt, std::nullopt);
  EXPECT_TRUE(source.isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
  EXPECT_TRUE(pick(source, ImagePickerSourceType::PhotoLibrary));
  answer.reset();
  EXPECT_FALSE(pick(source, ImagePickerSourceType::PhotoLibrary)) << "the member closed the dialog";
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace services
