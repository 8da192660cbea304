// Photos as phones and cameras leave them, picked on the profile and the fuel-card application and
// read by the host's decoder through the desktop's image source, as the program reads them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "account/field_cells.h"
#include "account/user_info_tvc.h"
#include "base/crypto/crypto.h"
#include "fuelcard/oil_register_tvc.h"
#include "host/images.h"
#include "kit/testing/screen_fixture.h"
#include "services/desktop_image_source.h"
#include "services/testing/photos.h"
#include "ui/image_cropper.h"
#include "ui/progress_hud.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using services::testing::photoJPEG;

// Which corner the red quarter of a marked picture is in ("TL", "TR", "BL", "BR"); "" unless exactly one.
std::string redCorner(const base::Bitmap& b) {
  // Samples one pixel in each quarter, at 1/8 and 7/8 of the width and height. For a 375 x 563
  // picture, TR is read at (328, 70) and BL at (46, 492).
  std::string found;
  int corners = 0;
  const int w = b.width(), h = b.height();
  for (auto [name, x, y] : {std::tuple{"TL", w / 8, h / 8}, std::tuple{"TR", w * 7 / 8, h / 8},
                            std::tuple{"BL", w / 8, h * 7 / 8}, std::tuple{"BR", w * 7 / 8, h * 7 / 8}}) {
    base::Rgba p = b.pixel(x, y);
    // Red means r above 150 and b below 100. Green is not checked.
    if (p.r > 150 && p.b < 100) found = name, ++corners;
  }
  // No red corner and several red corners both give "", so an all-red or unmarked picture fails
  // any corner expectation.
  return corners == 1 ? found : "";
}

class PhotoRoadTest : public kit::testing::ScreenTest {
 protected:
  // The decoder is installed before the image source, because a picked file is decoded through it.
  void SetUp() override {
    ui::setImageDecoder(std::make_shared<QtImageDecoder>());
    fs::create_directories(dir);
    // The host's file dialog, answering with the file the member chooses.
    services::ImageSource::setShared(std::make_shared<services::DesktopImageSource>(
        [this](auto chosen) { chosen(chosenFile); }, std::nullopt, std::nullopt));
    recording();
    signInLocally();
  }
  void TearDown() override {
    // Both shared services are cleared because the image source's lambda captures this fixture,
    // which ends with the test.
    services::ImageSource::setShared(nullptr);
    ui::setImageDecoder(nullptr);
  }

  fs::path write(const std::string& name, const std::string& bytes) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before its path is picked.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
  // The member taps the photo row and chooses the file in the album.
  void pickFile(ui::TableView& table, int row, const fs::path& file) {
    chosenFile = file;
    // An ASSERT here returns only from this helper. The calling test goes on and reports its own
    // failures after it.
    ASSERT_TRUE(driver().tapRow(table, {0, row})) << driver().lastFailure();
    ASSERT_TRUE(driver().tapPopupButton("从相册中选取")) << driver().lastFailure();
    driver().advance(1);
  }
  ui::ImagePtr rowImage(ui::TableView& table, int row) {
    // Null when the cast fails, so a comparison with a kept image fails instead of crashing.
    auto cell = std::dynamic_pointer_cast<account::QUFieldImgTableViewCell>(table.cellForRowAtIndexPath({0, row}));
    return cell ? cell->rightImgView->image() : nullptr;
  }
  // Each broken file says so in an error HUD and changes nothing of the row.
  void expectBrokenFilesKeep(ui::TableView& table, int row, const std::function<void()>& unchanged) {
    // Both broken files come from the same 1600 x 1200 photo: one is cut short, the other is plain
    // text. Each expects its own HUD message.
    const std::string whole = photoJPEG(1600, 1200);
    for (auto [name, bytes, said] : {std::tuple{"cut.jpg", services::testing::cutShort(whole, 0.5),
                                                services::kIncompletePictureText},
                                     std::tuple{"notes.jpg", std::string("notes, not a picture"),
                                                services::kUnreadablePictureText}}) {
      pickFile(table, row, write(name, bytes));
      EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Error) << name;
      EXPECT_EQ(ui::ProgressHUD::status(), said) << name;
      // The caller's check runs after every broken file, not only after the last one.
      unchanged();
    }
  }

  fs::path dir = home.path() / "album";
  std::optional<fs::path> chosenFile;
};

TEST_F(PhotoRoadTest, TheAvatarOfAPortraitPhotoIsCroppedAndUploadedUprightAndBrokenFilesKeepTheRow) {
  auto profile = kit::QUTVC::initWithStyle<account::UserInfoTVC>(ui::TableViewStyle::Grouped);
  show(profile);
  driver().settle();

  // 600 x 400 as stored, to be turned a quarter clockwise (EXIF orientation 6): 400 x 600 upright.
  pickFile(*profile->tableView(), 0, write("portrait.jpg", photoJPEG(600, 400, 6)));
  auto cropper = std::dynamic_pointer_cast<ui::ImageCropperViewController>(profile->presentedViewController());
  ASSERT_TRUE(cropper);
  const base::Bitmap& shown = cropper->originalImage()->bitmap();
  // Upright, the photo is 400 x 600. Scaling to the 375-point width gives 600 * 375 / 400 = 562.5,
  // rounded to 563.
  EXPECT_EQ(shown.width(), 375) << "the screen's width";
  EXPECT_EQ(shown.height(), 563);
  EXPECT_EQ(redCorner(shown), "TR") << "upright";
  EXPECT_EQ(cropper->pictureFrame().width(), 375) << "shown portrait, as large as fills the frame";
  EXPECT_EQ(cropper->pictureFrame().height(), 563);
  ASSERT_TRUE(driver().tapText("确定"));
  driver().advance(1);
  // The only recorded request so far is the upload that "确定" sends.
  ASSERT_EQ(recording().count(), 1u);
  // A photo field that is missing or is not base64 fails this ASSERT and ends the test.
  auto photo = base::crypto::base64Decode(recording().last().field("photo").value_or(""));
  ASSERT_TRUE(photo);
  auto sent = QtImageDecoder().decode(*photo, {});
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->width(), 375);
  // The frame crops a square as wide as the shown picture, 375 x 375, out of the 375 x 563 image.
  EXPECT_EQ(sent->height(), 375);
  EXPECT_EQ(redCorner(*sent), "TR") << "the square under the frame, upright";
  // Only after the upload is answered does the profile keep the avatar that the broken-file checks
  // compare against.
  ASSERT_TRUE(recording().answerNext(base::http::Answer::json({{"status", "y"}, {"info", "上传成功"}})));
  driver().settle();
  const ui::ImagePtr avatar = profile->portraitImage;
  ASSERT_TRUE(avatar);

  // A broken file must neither present the cropper nor replace the row's picture.
  expectBrokenFilesKeep(*profile->tableView(), 0, [&] {
    EXPECT_FALSE(profile->presentedViewController()) << "no cropper";
    EXPECT_EQ(rowImage(*profile->tableView(), 0), avatar);
  });

  // A 48 MP photo opens in the cropper at the screen's width, read no larger.
  pickFile(*profile->tableView(), 0, write("large.jpg", photoJPEG(8000, 6000)));
  cropper = std::dynamic_pointer_cast<ui::ImageCropperViewController>(profile->presentedViewController());
  ASSERT_TRUE(cropper);
  // Scaling 8000 x 6000 down by 16 brings its shorter side to 375, which gives 500 x 375.
  EXPECT_EQ(cropper->originalImage()->bitmap().width(), 500);
  EXPECT_EQ(cropper->originalImage()->bitmap().height(), 375);
  // Opening the cropper sends nothing, so the count stays at the single earlier upload.
  EXPECT_EQ(recording().count(), 1u);
}

// Stray bytes before a marker end nothing: the decoder reads the photo whole, so it is taken.
TEST_F(PhotoRoadTest, APhotoWithStrayBytesBeforeAMarkerIsCroppedAsAnyOther) {
  const std::string photo = services::testing::withStrayBytes(photoJPEG(600, 400));
  // Proves the helper really changed the bytes, so the test is not just a plain photo.
  ASSERT_NE(photo, photoJPEG(600, 400));
  // The decoder is checked on its own first, so a failure here is told apart from a failure in the
  // profile's path.
  const ui::DecodedPhoto read = QtImageDecoder().decodePhoto(photo, {});
  ASSERT_TRUE(read.bitmap);
  // With no orientation tag, the red quarter stays top-left.
  EXPECT_EQ(redCorner(*read.bitmap), "TL") << "read whole";

  auto profile = kit::QUTVC::initWithStyle<account::UserInfoTVC>(ui::TableViewStyle::Grouped);
  show(profile);
  driver().settle();
  pickFile(*profile->tableView(), 0, write("stray.jpg", photo));
  // The picture must not be reported as incomplete even though its bytes were altered.
  EXPECT_NE(ui::ProgressHUD::status(), services::kIncompletePictureText);
  auto cropper = std::dynamic_pointer_cast<ui::ImageCropperViewController>(profile->presentedViewController());
  ASSERT_TRUE(cropper);
  EXPECT_EQ(redCorner(cropper->originalImage()->bitmap()), "TL");
}

TEST_F(PhotoRoadTest, TheFuelCardApplicationSendsPortraitDocumentPhotosUprightAndBrokenFilesKeepTheRow) {
  auto form = ui::make<fuelcard::OilRegisterTVC>();
  show(form);
  driver().settle();
  ui::TableView& table = *form->tableView();
  // All three document rows get the same upright-turned file. The file is rewritten with identical
  // bytes each time.
  for (int row = 4; row <= 6; ++row) pickFile(table, row, write("document.jpg", photoJPEG(600, 400, 6)));
  ASSERT_TRUE(form->image1());
  EXPECT_EQ(form->image1()->bitmap().width(), 375);
  // Same scaling as the avatar: 400 x 600 upright gives 375 x 563.
  EXPECT_EQ(form->image1()->bitmap().height(), 563);
  EXPECT_EQ(redCorner(form->image1()->bitmap()), "TR");

  const ui::ImagePtr kept = form->image1();
  // Row 4's broken files must leave both the form's image1 and the row's cell picture as they
  // were.
  expectBrokenFilesKeep(table, 4, [&] {
    EXPECT_EQ(form->image1(), kept);
    EXPECT_EQ(rowImage(table, 4), kept);
  });

  for (int row = 0; row < 4; ++row) {
    auto cell = std::dynamic_pointer_cast<account::QUFieldImgTableViewCell>(table.cellForRowAtIndexPath({0, row}));
    // Row 2 gets a phone-style number and the other rows get an identity-style number, so the form
    // can be submitted.
    ASSERT_TRUE(cell && driver().typeText(*cell->textField, row == 2 ? "13700137000" : "330106199001011234"));
  }
  ASSERT_TRUE(driver().tapText("提交"));
  ASSERT_EQ(recording().count(), 1u);
  // The submission carries exactly one file part.
  ASSERT_EQ(recording().last().files().size(), 1u);
  auto sent = QtImageDecoder().decode(recording().last().files()[0].data, {});
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->width(), 375);
  // Not cropped: the document photo is sent at its shown 375 x 563 size.
  EXPECT_EQ(sent->height(), 563);
  EXPECT_EQ(redCorner(*sent), "TR") << "the identity card's front, upright";
}

}  // namespace
}  // namespace host
