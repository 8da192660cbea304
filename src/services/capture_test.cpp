/*
 * Tests for the capture services as the desktop build runs them: barcode and QR detection on drawn
 * bitmaps, and the capture session's delivery from a shared camera feed. They also cover the
 * folder-backed feed and the preview that shows it, the settings-driven location provider with the
 * offline geocoder, and the folder photo album. Most tests create a ui::testing::Driver and
 * advance or settle its clock to run timers and posted work. The tests that install a shared feed
 * remove it again at the end, so later tests start without it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "base/testing/temp_home.h"
#include "services/camera_preview.h"
#include "services/capture.h"
#include "services/location_provider.h"
#include "services/photo_album.h"
#include "services/qr_code.h"
#include "services/testing/photos.h"
#include "ui/testing/driver.h"

namespace services {
namespace {

// Every kind must come back with its own type and exact text when all types are asked for, and
// must vanish when only a different type is asked for.
TEST(BarcodeTest, EachKindDrawnIsReadBackAndOnlyKindsAskedForAreReported) {
  struct Case {
    MetadataObjectType type;
    std::string text;
  };
  for (const auto& c : std::vector<Case>{{MetadataObjectType::EAN13, "6927135000016"},
                                         {MetadataObjectType::EAN8, "96385074"},
                                         {MetadataObjectType::Code128, "QX-1029"},
                                         {MetadataObjectType::QRCode, "http://example.test/a?b=1"}}) {
    auto frame = drawBarcode(c.type, c.text);
    ASSERT_FALSE(frame.empty()) << c.text;
    auto found = detectMetadataObjects(frame, CaptureSession::availableMetadataObjectTypes());
    ASSERT_EQ(found.size(), 1u) << c.text;
    EXPECT_EQ(found[0], (MetadataObject{c.type, c.text}));
    // The type asked for always differs from the drawn one: EAN13 for the QR code, QRCode for the
    // three linear kinds.
    EXPECT_TRUE(detectMetadataObjects(frame, {c.type == MetadataObjectType::QRCode ? MetadataObjectType::EAN13
                                                                                  : MetadataObjectType::QRCode})
                    .empty());
  }
  // A plain white frame holds no code of any kind.
  EXPECT_TRUE(detectMetadataObjects(base::Bitmap(200, 100, {255, 255, 255, 255}),
                                    CaptureSession::availableMetadataObjectTypes())
                  .empty());
  // Outside the area of interest a code is not seen.
  auto frame = drawBarcode(MetadataObjectType::QRCode, "left");
  // The code is copied into the left third of a white frame three times as wide, so each area
  // below holds either all of the code or none of it.
  base::Bitmap wide(frame.width() * 3, frame.height(), {255, 255, 255, 255});
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) wide.setPixel(x, y, frame.pixel(x, y));
  // This area starts at the left edge and spans 0.4 of the width, past the third that holds the
  // code.
  EXPECT_EQ(detectMetadataObjects(wide, {MetadataObjectType::QRCode}, {0, 0, 0.4, 1}).size(), 1u);
  // This area starts halfway across, where the frame is only white.
  EXPECT_TRUE(detectMetadataObjects(wide, {MetadataObjectType::QRCode}, {0.5, 0, 0.5, 1}).empty());
}

TEST(QRCodeTest, LevelHCodesDecodeBackAndOnlyLatin1TextIsEncoded) {
  // UTF-8 input is turned into one byte per character, so the two-byte sequence here becomes the
  // single byte expected below.
  auto bytes = latin1Bytes("caf\xC3\xA9 42");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, "caf\xE9 42");
  // Characters outside Latin-1 give no bytes at all rather than a lossy encoding.
  EXPECT_FALSE(latin1Bytes("家用"));
  // Input that breaks off inside a multi-byte sequence is refused too.
  EXPECT_FALSE(latin1Bytes("\xC3"));
  // Empty text yields no code.
  EXPECT_FALSE(qrCodeBitmap(""));

  auto code = qrCodeBitmap("https://example.test/q");
  ASSERT_TRUE(code);
  // Nearest-neighbour scaling by 4 maps pixel (x, y) to module (x / 4, y / 4), so pixel (5, 5)
  // comes from module (1, 1).
  auto big = scaleNearest(*code, 4);
  EXPECT_EQ(big.width(), code->width() * 4);
  EXPECT_EQ(big.pixel(5, 5), code->pixel(1, 1));  // hard module edges: every pixel of a block is its module
  // The enlarged code must still decode to exactly the text it was made from.
  auto found = detectMetadataObjects(big, {MetadataObjectType::QRCode});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].stringValue, "https://example.test/q");
}

TEST(CaptureSessionTest, DeliversDetectionsOnlyWhileRunningAndNeverWithoutACamera) {
  ui::testing::Driver driver;
  auto feed = std::make_shared<FakeCameraFeed>();
  CameraFeed::setShared(feed);
  auto session = std::make_shared<CaptureSession>();
  // Only EAN-13 is asked for, matching the frame drawn below.
  session->setMetadataObjectTypes({MetadataObjectType::EAN13});
  std::vector<std::string> seen;
  // The delegate keeps the text of the first object of each delivery, and records an absent text
  // as empty.
  session->setMetadataObjectsDelegate([&](const std::vector<MetadataObject>& objects) {
    seen.push_back(objects.at(0).stringValue.value_or(""));
  });
  auto frame = drawBarcode(MetadataObjectType::EAN13, "6927135000023");
  // showFrame reports whether the frame reached a running session, so it is false before
  // startRunning.
  EXPECT_FALSE(feed->showFrame(frame));
  session->startRunning();
  EXPECT_TRUE(feed->showFrame(frame));
  session->stopRunning();
  EXPECT_FALSE(feed->showFrame(frame));
  // Fed straight to the session after it stopped, this frame must produce no detection, so `seen`
  // still holds only the one delivered while running.
  session->captureFrame(frame);  // a frame that was under way when it stopped
  EXPECT_EQ(seen, std::vector<std::string>{"6927135000023"});

  // With no camera device the session still counts as running, yet no frame gets through.
  feed->device = false;
  session->startRunning();
  EXPECT_TRUE(session->isRunning());
  EXPECT_FALSE(feed->showFrame(frame));
  session->stopRunning();
  // The feed is uninstalled so the next test does not inherit it.
  CameraFeed::setShared(nullptr);
}

TEST(FolderCameraFeedTest, EachPictureFileIsOneFrameUntilItChanges) {
  ui::testing::Driver driver;
  base::testing::TempHome home;
  auto folder = home.path() / "camera";
  std::filesystem::create_directories(folder);
  {
    std::ofstream out(folder / "code.png", std::ios::binary);
    out << encodePNG(base::Bitmap(8, 6, {0, 0, 0, 255}));
    // The text file is a non-picture the feed must skip: only the PNG's width 8 is expected.
    std::ofstream(folder / "notes.txt") << "not a picture";
  }
  FolderCameraFeed feed(folder);
  std::vector<int> widths;
  // Starting delivers the picture already there at once, inside the call.
  feed.start([&](const base::Bitmap& frame) { widths.push_back(frame.width()); });
  EXPECT_EQ(widths, std::vector<int>{8});
  // Three polls of an unchanged folder repeat nothing.
  driver.advance(FolderCameraFeed::kPollInterval * 3);
  EXPECT_EQ(widths.size(), 1u);
  feed.stop();
  // After stop, advancing the clock delivers nothing more.
  driver.advance(1);
  EXPECT_EQ(widths.size(), 1u);
}

// A phone's photo is a frame as the camera's video gives one: upright and 1080 pixels on its shorter
// side. One still being written is a frame once it is whole.
TEST(FolderCameraFeedTest, PhotosBecomeUprightVideoSizedFramesOnceWhole) {
  ui::testing::Driver driver;
  base::testing::TempHome home;
  auto folder = home.path() / "camera";
  std::filesystem::create_directories(folder);
  // A 2000 x 1500 photo that must come out upright as 1080 x 1440: turned to portrait, with its
  // shorter side 1500 scaled by 0.72 to 1080 and its longer side 2000 to 1440.
  const std::string photo = testing::photoJPEG(2000, 1500, 6);
  // Only the first 60% of the bytes exist when the feed starts.
  std::ofstream(folder / "photo.jpg", std::ios::binary) << testing::cutShort(photo, 0.6);
  FolderCameraFeed feed(folder);
  std::vector<std::pair<int, int>> frames;
  feed.start([&](const base::Bitmap& frame) { frames.emplace_back(frame.width(), frame.height()); });
  EXPECT_TRUE(frames.empty()) << "half a photo is no frame";
  std::ofstream(folder / "photo.jpg", std::ios::binary) << photo;
  // The modification time is moved a second ahead so the rewritten file does not share the stamp
  // of the partial write.
  std::filesystem::last_write_time(folder / "photo.jpg",
                                   std::filesystem::last_write_time(folder / "photo.jpg") + std::chrono::seconds(1));
  driver.advance(FolderCameraFeed::kPollInterval);
  EXPECT_EQ(frames, (std::vector<std::pair<int, int>>{{1080, 1440}}));
  feed.stop();
}

TEST(FolderCameraFeedTest, APictureAfterOneThatStoppedTheFeedWaitsForTheNextStart) {
  ui::testing::Driver driver;
  base::testing::TempHome home;
  auto folder = home.path() / "camera";
  std::filesystem::create_directories(folder);
  // The three pictures are named by their widths 3, 4 and 5, so each frame's width tells which
  // file it came from.
  for (int width : {3, 4, 5}) {
    std::ofstream(folder / ("frame" + std::to_string(width) + ".png"), std::ios::binary)
        << encodePNG(base::Bitmap(width, 2, {0, 0, 0, 255}));
  }
  FolderCameraFeed feed(folder);
  std::vector<int> widths;
  // The first frame is a detected code: the scanner stops the camera at once.
  feed.start([&](const base::Bitmap& frame) {
    widths.push_back(frame.width());
    // Stopping inside the callback must keep the other two pictures from being delivered during
    // this start.
    feed.stop();
  });
  EXPECT_EQ(widths, std::vector<int>{3});
  // The restart delivers the two that waited, and not the first one again, in the order the
  // expectation fixes.
  feed.start([&](const base::Bitmap& frame) { widths.push_back(frame.width()); });
  EXPECT_EQ(widths, (std::vector<int>{3, 4, 5})) << "each picture is one frame, none lost";
  feed.stop();
}

TEST(CameraPreviewTest, ShowsItsSessionsFramesAndUntilThenWhichFolderTheDesktopCameraReads) {
  ui::testing::Driver driver;
  base::testing::TempHome home;
  // The folder is not created here, so writing the picture into it below relies on it existing by
  // then.
  auto folder = home.path() / "camera";
  CameraFeed::setShared(std::make_shared<FolderCameraFeed>(folder));
  auto session = std::make_shared<CaptureSession>();
  auto screen = ui::make<ui::ViewController>();
  auto preview = ui::make<CameraPreviewView>(ui::Rect{77, 120, 220, 220});
  preview->setBackgroundColor(ui::Color::white(0.15f));
  preview->setSession(session);
  screen->view()->addSubview(preview);
  driver.show(screen);
  session->startRunning();
  driver.advance(FolderCameraFeed::kPollInterval);

  // An empty folder: the box says where pictures go.
  const std::string said = "摄像头读取文件夹\n" + folder.string() + "\n放进去的每张图片是一帧画面";
  EXPECT_TRUE(driver.isTextVisible(said));
  EXPECT_FALSE(preview->image());

  std::ofstream(folder / "frame.png", std::ios::binary) << encodePNG(base::Bitmap(40, 30, {0, 0, 0, 255}));
  driver.advance(FolderCameraFeed::kPollInterval);
  ASSERT_TRUE(preview->image());
  EXPECT_EQ(preview->image()->bitmap().width(), 40);
  // Once a frame is shown, the hint is gone.
  EXPECT_FALSE(driver.isTextVisible(said));
  session->stopRunning();
  CameraFeed::setShared(nullptr);
}

TEST(LocationTest, TheDesktopReadsItsPositionFromTheSettings) {
  ui::testing::Driver driver;
  base::testing::TempHome home;
  struct Case {
    const char* setting;
    bool enabled;
    LocationAuthorization status;
    std::optional<LocationCoordinate2D> fix;
  };
  // The cases are the setting unset, a coordinate pair, "denied", "off", and text that is no
  // position; only the first two yield a fix.
  for (const auto& c : std::vector<Case>{
           {nullptr, true, LocationAuthorization::AuthorizedAlways, DesktopLocationProvider::kDistrictCentre},
           {"31.5, 121.25", true, LocationAuthorization::AuthorizedAlways, LocationCoordinate2D{31.5, 121.25}},
           {"denied", true, LocationAuthorization::Denied, std::nullopt},
           {"off", false, LocationAuthorization::AuthorizedAlways, std::nullopt},
           {"nowhere", true, LocationAuthorization::AuthorizedAlways, std::nullopt}}) {
    // Settings are reloaded after each write so the provider built next sees this case's value.
    home.setSetting("location", c.setting ? c.setting : "");
    base::Settings::reload();
    DesktopLocationProvider provider;
    EXPECT_EQ(provider.locationServicesEnabled(), c.enabled);
    EXPECT_EQ(provider.authorizationStatus(), c.status);
    std::optional<LocationCoordinate2D> fix;
    int failures = 0;
    provider.startUpdatingLocation(100, [&](const Location& l) { fix = l.coordinate; }, [&] { ++failures; });
    EXPECT_FALSE(fix);  // never inside the call
    driver.settle();
    EXPECT_EQ(fix, c.fix) << (c.setting ? c.setting : "(unset)");
    // No fix must mean exactly one call of the failure callback, and a fix must mean none.
    EXPECT_EQ(failures, c.fix ? 0 : 1);
  }
  // Stopped before the fix: nothing comes.
  home.setSetting("location", "");
  base::Settings::reload();
  DesktopLocationProvider provider;
  bool called = false;
  provider.startUpdatingLocation(100, [&](const Location&) { called = true; }, [&] { called = true; });
  // Stopping right after starting cancels the pending answer, so neither callback runs even once
  // the loop settles.
  provider.stopUpdatingLocation();
  driver.settle();
  EXPECT_FALSE(called);
}

TEST(LocationTest, TheOfflineGeocoderNamesTheNearestShippedPlace) {
  ui::testing::Driver driver;
  OfflineGeocoder geocoder;  // the shipped data
  std::vector<Placemark> found;
  // A point near the shipped data must name the expected first placemark, while the point (0, 0)
  // has no place near it.
  geocoder.reverseGeocodeLocation({30.2741, 120.1551}, [&](std::vector<Placemark> p) { found = std::move(p); });
  driver.settle();
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].name, "青禾区人民政府");
  EXPECT_TRUE(geocoder.placesNear({0, 0}).empty());
}

TEST(PhotoAlbumTest, SavesANewPNGFileEachTimeInThePicturesFolder) {
  ui::testing::Driver driver;
  base::testing::TempHome home;
  FolderPhotoAlbum album(home.path() / "Pictures");
  std::vector<std::optional<std::string>> results;
  album.saveImage(base::Bitmap(4, 4, {255, 0, 0, 255}), [&](auto error) { results.push_back(error); });
  // This is read before the loop runs, so lastSaved must already name the first file when
  // saveImage returns.
  auto first = album.lastSaved();
  album.saveImage(base::Bitmap(4, 4, {0, 255, 0, 255}), [&](auto error) { results.push_back(error); });
  // An empty bitmap must fail with an error, while the two real ones succeed.
  album.saveImage(base::Bitmap(), [&](auto error) { results.push_back(error); });
  driver.settle();
  ASSERT_EQ(results.size(), 3u);
  EXPECT_FALSE(results[0]);
  EXPECT_FALSE(results[1]);
  EXPECT_TRUE(results[2]);
  ASSERT_TRUE(first && album.lastSaved());
  // Each save writes a new file rather than overwriting the first.
  EXPECT_NE(*first, *album.lastSaved());
  auto bytes = ui::readFileBytes(*first);
  ASSERT_TRUE(bytes);
  // Bytes 1 to 3 of a PNG file's signature spell PNG.
  EXPECT_EQ(bytes->substr(1, 3), "PNG");
}

}  // namespace
}  // namespace services
