/*
 * Tests DesktopImageSource against real files in a temporary home. They cover availability from
 * the settings and constructor paths, the camera's choice of the newest picture, and the host's
 * file dialog as the album. They also cover how photos of different shapes and damage are read.
 * The fixture's pickedFrom checks that each pick answers only once the driver settles the loop,
 * and pick additionally requires that no failure came back.
 */
#include "services/desktop_image_source.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/bitmap.h"
#include "base/testing/temp_home.h"
#include "services/testing/photos.h"
#include "ui/testing/driver.h"

namespace services {
namespace {

namespace fs = std::filesystem;

// A real JPEG of the size.
void writePicture(const fs::path& file, int width, int height) {
  // The picture is one flat colour encoded at quality 0.9, so only its size matters to the tests.
  std::ofstream(file, std::ios::binary) << base::encodeJPEG(base::Bitmap(width, height, {10, 20, 30, 255}), 0.9);
}

// Members initialise in declaration order, and `dir` is read from `home`, so `home` must stay
// declared before it.
class DesktopImageSourceTest : public ::testing::Test {
 protected:
  // Picks and runs the loop until the answer came.
  PickedImage pickedFrom(DesktopImageSource& source, ImagePickerSourceType type, ui::Size size = {}) {
    bool answered = false;
    PickedImage result;
    ImagePickRequest request;
    request.sourceType = type;
    request.size = size;
    source.pickImage(request, [&](PickedImage picked) {
      answered = true;
      result = std::move(picked);
    });
    EXPECT_FALSE(answered) << "a pick answers later, never inside the call";
    driver.settle();
    EXPECT_TRUE(answered);
    return result;
  }
  ui::ImagePtr pick(DesktopImageSource& source, ImagePickerSourceType type) {
    PickedImage picked = pickedFrom(source, type);
    EXPECT_FALSE(picked.failure) << *picked.failure;
    return picked.original;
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

  // With no chooser and an album file that does not exist, the album is unavailable.
  DesktopImageSource none(nullptr, dir / "missing.jpg", std::nullopt);
  EXPECT_FALSE(none.isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
}

TEST_F(DesktopImageSourceTest, TheCameraTakesTheNewestPictureOfItsFolder) {
  fs::create_directories(dir / "captures");
  writePicture(dir / "captures" / "old.jpg", 10, 10);
  // The old file is set an hour back so new.JPG is clearly newer; its upper-case extension must
  // still count, and notes.txt must not.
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
  // The chooser answers inside its own call, yet the pick still answers later through the loop.
  DesktopImageSource source([&](auto chosen) {
    ++asked;
    chosen(answer);
  }, std::nullopt, std::nullopt);
  EXPECT_TRUE(source.isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary));
  EXPECT_TRUE(pick(source, ImagePickerSourceType::PhotoLibrary));
  // A cancelled dialog gives no image and, as pick checks, no failure.
  answer.reset();
  EXPECT_FALSE(pick(source, ImagePickerSourceType::PhotoLibrary)) << "the member closed the dialog";
  // The dialog opens once per pick.
  EXPECT_EQ(asked, 2);
}

// Photos as phones write them: large, stored on their side, cut short, or no picture at all. Each is
// read upright and no larger than the request asks, or answers with what to tell the member; the
// camera's newest picture is read as the album's.
TEST_F(DesktopImageSourceTest, PhotosAreReadUprightAtTheSizeAskedForOrSayWhyNot) {
  using testing::photoJPEG;
  const std::string whole = photoJPEG(1600, 1200);
  // Worked rows: large.jpg, asked to cover 375 x 375, scales by 375 / 1200 = 0.3125 to 500 x 375
  // pixels yet keeps 1600 x 1200 points. mirrored.jpg turns 600 x 400 into 400 x 600 and, to cover
  // 200 x 200, halves to 200 x 300. cut.jpg keeps half its bytes and is incomplete, while the
  // 100-byte file and plain text are unreadable.
  struct Case {
    const char* name;
    std::string bytes;
    ui::Size size;
    ui::Size points;  // of the picture read
    int pixelWidth, pixelHeight;
    const char* failure;
  } cases[] = {
      {"large.jpg", whole, {375, 375}, {1600, 1200}, 500, 375, nullptr},
      {"whole.jpg", whole, {}, {1600, 1200}, 1600, 1200, nullptr},
      {"portrait.jpg", photoJPEG(600, 400, 6), {}, {400, 600}, 400, 600, nullptr},
      {"mirrored.jpg", photoJPEG(600, 400, 5), {200, 200}, {400, 600}, 200, 300, nullptr},
      {"upside-down.jpg", photoJPEG(600, 400, 3), {}, {600, 400}, 600, 400, nullptr},
      {"cut.jpg", testing::cutShort(whole, 0.5), {375, 375}, {}, 0, 0, kIncompletePictureText},
      {"no-size.jpg", whole.substr(0, 100), {}, {}, 0, 0, kUnreadablePictureText},
      {"notes.jpg", "not a picture", {}, {}, 0, 0, kUnreadablePictureText},
  };
  fs::create_directories(dir / "captures");
  for (const Case& c : cases) {
    // The folder is emptied for each case so the camera's newest picture is this case's file
    // alone.
    fs::remove_all(dir / "captures");
    fs::create_directories(dir / "captures");
    std::ofstream(dir / "captures" / c.name, std::ios::binary) << c.bytes;
    DesktopImageSource album(nullptr, dir / "captures" / c.name, std::nullopt);
    DesktopImageSource camera(nullptr, std::nullopt, dir / "captures");
    // Each case is read both as the album file and as the camera's newest picture, and both
    // readings must give the same result.
    for (auto [source, type] : {std::pair{&album, ImagePickerSourceType::PhotoLibrary},
                                std::pair{&camera, ImagePickerSourceType::Camera}}) {
      PickedImage picked = pickedFrom(*source, type, c.size);
      if (c.failure) {
        EXPECT_FALSE(picked.original) << c.name;
        EXPECT_EQ(picked.failure, c.failure) << c.name;
        continue;
      }
      ASSERT_TRUE(picked.original) << c.name << ": " << picked.failure.value_or("");
      EXPECT_FALSE(picked.failure);
      EXPECT_EQ(picked.original->size(), c.points) << c.name;
      EXPECT_EQ(picked.original->bitmap().width(), c.pixelWidth) << c.name;
      EXPECT_EQ(picked.original->bitmap().height(), c.pixelHeight) << c.name;
    }
  }
  // readFileBytes fails on the missing file, so readPicture answers with the unreadable text
  // rather than a cancel.
  DesktopImageSource missing(nullptr, dir / "missing.jpg", std::nullopt);
  EXPECT_EQ(pickedFrom(missing, ImagePickerSourceType::PhotoLibrary).failure, kUnreadablePictureText)
      << "a file gone since it was chosen";
}

}  // namespace
}  // namespace services
