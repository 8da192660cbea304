/*
 * Exercises the barcode scanner, the QR reader, the scan history and the QR generator through a
 * screen fixture that taps, types, advances the clock and answers recorded requests. Each test
 * gets a fake camera feed that the fixture installs as the shared feed and removes again, and an
 * OpenedScreens record of the screens the app asked to open. The history manager is a process-wide
 * singleton backed by user defaults, so its test resets it before and after use. The photo-album
 * tests install a fake album as the shared one and clear it at the end, so no state leaks between
 * tests.
 */
#include <gtest/gtest.h>

#include "base/user_defaults.h"
#include "catalogue/opened_screens_testing.h"
#include "catalogue/qr_builder_view_controller.h"
#include "catalogue/qrcode_vc.h"
#include "catalogue/scan_history_view_controller.h"
#include "catalogue/scanner_view_controller.h"
#include "kit/testing/screen_fixture.h"
#include "sandbox/test_support.h"
#include "services/capture.h"
#include "services/photo_album.h"
#include "services/qr_code.h"
#include "ui/pasteboard.h"
#include "ui/progress_hud.h"

namespace catalogue {
namespace {

using nlohmann::json;
using services::MetadataObjectType;

class ScannerTest : public kit::testing::ScreenTest {
 protected:
  // Installing the fake here comes before any screen is made, so every capture session a test
  // creates reads from this feed.
  ScannerTest() { services::CameraFeed::setShared(camera); }
  // Cleared so a later test never reaches a feed owned by a fixture that no longer exists.
  ~ScannerTest() override { services::CameraFeed::setShared(nullptr); }
  std::shared_ptr<services::FakeCameraFeed> camera = std::make_shared<services::FakeCameraFeed>();
  opened_testing::OpenedScreens opened;
};

TEST_F(ScannerTest, AScannedEan13OfTheSandboxOpensThatGoods) {
  sandbox();
  // Only a weak reference survives the block, so the final check can tell whether anything still
  // keeps the scanner alive.
  std::weak_ptr<GSScannerViewController> gone;
  {
    auto scanner = ui::make<GSScannerViewController>();
    gone = scanner;
    show(ui::make<kit::StandInVC>("根"));
    push(scanner);
    EXPECT_EQ(scanner->title(), "条形码扫描");
    ASSERT_TRUE(camera->isRunning());
    // The sweep timer fires every 0.02 s, so 0.2 s is 10 ticks: num is 10 and the line sits 2
    // points per tick below the window top, 120 + 20.
    driver().advance(0.02 * 10);
    EXPECT_EQ(scanner->num(), 10);
    EXPECT_EQ(scanner->line()->frame().y(), 120 + 20);

    // The first code the camera reports stops the session and the sweep timer and starts the code
    // lookup.
    ASSERT_TRUE(camera->showFrame(services::drawBarcode(MetadataObjectType::EAN13, "6927135000016")));
    EXPECT_FALSE(camera->isRunning());
    EXPECT_TRUE(scanner->preview()->image()) << "the picture shows what the camera saw";
    EXPECT_FALSE(scanner->timer()->isValid());
    EXPECT_EQ(driver().hudStatus(), "查找商品...");
    // What the camera still delivers now is not looked up again.
    scanner->captureOutput({{MetadataObjectType::EAN13, "6927135000023"}});
    ASSERT_TRUE(waitForRequests());
    driver().settle();
    // Exactly one code lookup went out, and it carries the first scanned code.
    auto codes = sent("select/select_code");
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0].fields.value("code", ""), "6927135000016");
    auto details = sent("products_app/product_detail");
    ASSERT_EQ(details.size(), 1u);
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.last().screen, "goods");
    EXPECT_EQ(opened.last().type, "700");
    // The goods screen is opened with the id the detail request was sent for, under type "700".
    EXPECT_EQ(opened.last().id, details[0].fields.value("productid", "?"));
    EXPECT_EQ(driver().hudState(), ui::ProgressHUD::State::Hidden);

    // Back from the goods: scanning starts again where the line stopped.
    int stoppedAt = scanner->num();
    ASSERT_TRUE(driver().tapBack()) << driver().lastFailure();
    driver().advance(0.5);
    ASSERT_EQ(driver().topTitle(), "条形码扫描");
    EXPECT_TRUE(camera->isRunning());
    EXPECT_TRUE(scanner->timer()->isValid());
    EXPECT_GT(scanner->num(), stoppedAt);
    // Popping to the root makes the scanner disappear, which stops the session.
    navigation()->popToRootViewControllerAnimated(false);
    driver().settle();
    EXPECT_FALSE(camera->isRunning());
  }
  // Lets pending timer ticks and replies run out before checking that the popped scanner was
  // freed.
  driver().advance(1);
  EXPECT_TRUE(gone.expired());
}

TEST_F(ScannerTest, FailedLookupsAndEmptyCodesShowTheirErrorAndOpenNothing) {
  auto& transport = recording();
  auto scanner = ui::make<GSScannerViewController>();
  show(scanner);
  // An empty code is rejected before any request, so nothing reaches the transport.
  scanner->captureOutput({{MetadataObjectType::QRCode, ""}});
  EXPECT_EQ(driver().hudStatus(), "未扫描到正确的商品条形码");
  EXPECT_EQ(transport.count(), 0u);

  struct Case {
    json codeReply;
    std::optional<json> detailReply;
    std::string error;
  };
  // Each case walks one failing path: the code reply says no; the code reply succeeds but its
  // "product" is an object, not an id, so its info text is shown; the id 42 is found but the
  // detail reply says no.
  std::vector<Case> cases = {
      {{{"status", "n"}, {"info", "条形码不存在"}}, std::nullopt, "条形码不存在"},
      {{{"status", "y"}, {"info", "ok"}, {"product", {{"id", 1}}}}, std::nullopt, "ok"},
      {{{"status", "y"}, {"product", 42}}, json{{"status", "n"}, {"info", "商品不存在或已下架"}}, "商品不存在或已下架"},
  };
  for (const auto& c : cases) {
    // captureOutput stopped the session on the last case, so the camera must be set up again
    // before the next frame counts.
    scanner->setupCamera();
    ASSERT_TRUE(camera->showFrame(services::drawBarcode(MetadataObjectType::Code128, "X-1")));
    transport.answerJSON(transport.last().id, c.codeReply);
    driver().settle();
    if (c.detailReply) {
      // Only the 42 case reaches the second request, which must carry that id.
      EXPECT_EQ(transport.last().field("productid"), "42");
      transport.answerJSON(transport.last().id, *c.detailReply);
      driver().settle();
    }
    EXPECT_EQ(driver().hudStatus(), c.error);
    EXPECT_TRUE(opened.empty());
  }
  // A text id passes as it is, a whole float becomes its integer text, a fraction or null gives no
  // id.
  EXPECT_EQ(productIdFromReply(json("17")), "17");
  EXPECT_EQ(productIdFromReply(json(17.0)), "17");
  EXPECT_FALSE(productIdFromReply(json(1.5)));
  EXPECT_FALSE(productIdFromReply(json()));

  // Leaving dismisses a HUD still showing.
  ui::ProgressHUD::showWithStatus("查找商品...");
  scanner->viewDidDisappear(false);
  EXPECT_EQ(driver().hudState(), ui::ProgressHUD::State::Hidden);
}

TEST_F(ScannerTest, WithoutACameraTheScannerStillRunsAndTheQrReaderStopsAtItsFirstCode) {
  // With no camera device the session still reports running, while the fake feed itself never
  // starts.
  camera->device = false;
  auto scanner = ui::make<GSScannerViewController>();
  show(scanner);
  EXPECT_TRUE(scanner->session()->isRunning());
  EXPECT_FALSE(camera->isRunning());
  // 2.3 s is 115 ticks: the line goes down 110 ticks until 2 × 110 reaches the 220 side, then
  // climbs back 5, leaving num at 105.
  driver().advance(2.3);  // the line turns at the bottom and comes back
  EXPECT_TRUE(scanner->upOrdown());
  EXPECT_EQ(scanner->num(), 110 - (115 - 110));

  camera->device = true;
  camera->idle = "等画面";
  auto reader = ui::make<QRcodeVC>();
  show(reader);
  ASSERT_TRUE(camera->isRunning());
  EXPECT_TRUE(driver().isTextVisible("等画面")) << "what the camera says before its first frame";
  // Only a code inside the square under the bar counts.
  auto code = services::drawBarcode(MetadataObjectType::QRCode, "reader", 2);
  base::Bitmap screen(375, 667, {255, 255, 255, 255});
  for (int y = 0; y < code.height(); ++y)
    for (int x = 0; x < code.width(); ++x) screen.setPixel(x + 100, y + 150, code.pixel(x, y));
  camera->showFrame(screen);
  EXPECT_EQ(reader->lastCode(), "reader");
  ASSERT_TRUE(reader->preview()->image()) << "the preview shows what the camera saw";
  // The preview holds the whole frame, not just the square that was read.
  EXPECT_EQ(reader->preview()->image()->bitmap().width(), 375);
  EXPECT_FALSE(driver().isTextVisible("等画面"));
  EXPECT_FALSE(reader->session()->isRunning());
}

TEST_F(ScannerTest, TheHistoryKeepsTenNewestFirstAndReadsBadStorageAsEmpty) {
  auto& manager = GSScannerHistoryManager::defaultManager();
  // Drops what an earlier test may have loaded, so the next read comes from user defaults.
  manager.reset();
  EXPECT_TRUE(manager.history().empty());
  // Reading with nothing stored writes an empty array straight away.
  EXPECT_EQ(base::UserDefaults::standard().value("kGSScannerHistory"), json::array());
  // Eleven adds against a limit of ten: code0 falls off the end and code10 is first.
  for (int i = 0; i < 11; ++i) manager.addHistoryItem("code" + std::to_string(i));
  ASSERT_EQ(manager.history().size(), 10u);
  EXPECT_EQ(manager.history().front(), "code10");
  EXPECT_EQ(manager.history().back(), "code1");
  // Both indexes lie outside 0…9, so nothing is removed and the stored array keeps ten texts.
  manager.removeHistoryAtIndex(-1);
  manager.removeHistoryAtIndex(10);
  EXPECT_EQ(base::UserDefaults::standard().value("kGSScannerHistory").size(), 10u);

  // A plain text, an array mixing a text with a number, and an object all read as an empty
  // history.
  for (const json& bad : {json("text"), json::array({"a", 1}), json{{"a", "b"}}}) {
    base::UserDefaults::standard().setValue("kGSScannerHistory", bad);
    manager.reset();
    EXPECT_TRUE(manager.history().empty()) << bad.dump();
  }

  base::UserDefaults::standard().setValue("kGSScannerHistory", json::array({"http://example.test/a", "tel:10086"}));
  manager.reset();
  auto screen = ui::make<GSScannerHistoryViewController>();
  show(screen);
  EXPECT_EQ(screen->title(), "历史记录");
  // Tapping a row shows its text on the detail panel.
  EXPECT_TRUE(driver().tapText("tel:10086"));
  EXPECT_EQ(screen->tv()->text(), "tel:10086");
  // tel: is not an http or https link, so opening it fails with an alert and no number is dialled.
  EXPECT_TRUE(driver().tapText("打开"));
  EXPECT_EQ(driver().popups().at(0).message, "目标链接无法打开");
  EXPECT_TRUE(driver().calledNumbers().empty());
  driver().tapPopupButton("知道了");
  EXPECT_TRUE(driver().tapText("http://example.test/a"));
  EXPECT_TRUE(driver().tapText("复制"));
  EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "http://example.test/a");
  driver().tapPopupButton("知道了");
  driver().advance(0.5);
  EXPECT_TRUE(driver().tapText("http://example.test/a"));
  EXPECT_TRUE(driver().tapText("打开"));
  EXPECT_EQ(driver().openedURLs(), std::vector<std::string>{"http://example.test/a"});

  // Row 1 is the tel: entry; deleting it leaves only the link.
  ASSERT_TRUE(driver().swipeToDelete(*screen->tb(), {0, 1}));
  EXPECT_TRUE(driver().tapText("删除"));
  EXPECT_EQ(manager.history(), std::vector<std::string>{"http://example.test/a"});
  EXPECT_TRUE(driver().tapText("清空"));
  EXPECT_TRUE(manager.history().empty());
  EXPECT_EQ(base::UserDefaults::standard().value("kGSScannerHistory"), json::array());
  // Leaves the singleton empty so later tests read user defaults afresh.
  manager.reset();
}

TEST_F(ScannerTest, TheGeneratorsImageDecodesBackToItsTextAndIsSaved) {
  auto album = std::make_shared<services::FakePhotoAlbum>();
  services::PhotoAlbum::setShared(album);
  auto builder = ui::make<GSBuilderViewController>();
  show(builder);
  // Generating from the empty field makes no image, and saving with no image alerts instead of
  // touching the album.
  EXPECT_TRUE(driver().tapText("生成"));
  EXPECT_FALSE(builder->iv()->image());
  EXPECT_TRUE(driver().tapText("保存到相册"));
  EXPECT_EQ(driver().popups().at(0).message, "未发现二维码");
  driver().tapPopupButton("知道了");

  ASSERT_TRUE(driver().typeText(*builder->tf(), "https://example.test/qr?x=1"));
  ASSERT_TRUE(driver().pressReturn());
  auto image = builder->iv()->image();
  ASSERT_TRUE(image);
  // The generated image is decoded back to check it holds exactly the typed text.
  auto found = services::detectMetadataObjects(image->bitmap(), {MetadataObjectType::QRCode});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].stringValue, "https://example.test/qr?x=1");
  auto plain = services::qrCodeBitmap("https://example.test/qr?x=1");
  EXPECT_EQ(image->bitmap().width(), plain->width() * 4);  // 2 x the screen's scale, hard edges

  EXPECT_TRUE(driver().tapText("保存到相册"));
  driver().settle();
  EXPECT_EQ(driver().popups().at(0).message, "保存成功");
  EXPECT_EQ(album->saved.size(), 1u);
  driver().tapPopupButton("知道了");
  // The fake album fails the next save, which must report failure.
  album->failure = "磁盘已满";
  EXPECT_TRUE(driver().tapText("保存到相册"));
  driver().settle();
  EXPECT_EQ(driver().popups().at(0).message, "保存失败");
  driver().tapPopupButton("知道了");

  // Text outside Latin-1 and a value that is not a string both give no image.
  EXPECT_FALSE(GSBuilderViewController::qrCodeImageWithString(std::string("家用")));
  EXPECT_FALSE(GSBuilderViewController::qrCodeImageWithString(42));
  EXPECT_TRUE(driver().tapText("重置图片"));
  EXPECT_FALSE(builder->iv()->image());
  // Clears the shared album so no later test saves into this fake.
  services::PhotoAlbum::setShared(nullptr);
}

// An earlier image must not survive when the field's new content cannot be encoded.
TEST_F(ScannerTest, WhenTheFieldGivesNoCodeTheGeneratorShowsNoneAndSavesNone) {
  auto album = std::make_shared<services::FakePhotoAlbum>();
  services::PhotoAlbum::setShared(album);
  auto builder = ui::make<GSBuilderViewController>();
  show(builder);
  auto& field = *builder->tf();
  // The clear button is always offered, which is how the field gets emptied below.
  EXPECT_EQ(field.clearButtonMode(), ui::TextFieldViewMode::Always);
  // The field emptied by its clear button, or text outside Latin-1.
  for (const char* typed : {"", "茶"}) {
    SCOPED_TRACE(typed);
    ASSERT_TRUE(driver().typeText(field, "first"));
    ASSERT_TRUE(driver().tapText("生成"));
    ASSERT_TRUE(builder->iv()->image());
    ASSERT_TRUE(driver().tap(*field.clearButton())) << driver().lastFailure();
    EXPECT_EQ(field.text(), "");
    ASSERT_TRUE(driver().typeText(typed));
    ASSERT_TRUE(driver().tapText("生成"));
    EXPECT_FALSE(builder->iv()->image()) << "the earlier code does not encode what was typed";
    EXPECT_TRUE(driver().tapText("保存到相册"));
    EXPECT_EQ(driver().popups().at(0).message, "未发现二维码");
    driver().tapPopupButton("知道了");
    driver().advance(0.5);
  }
  // Neither pass reached the album, since there was never an image to save.
  EXPECT_TRUE(album->saved.empty());
  services::PhotoAlbum::setShared(nullptr);
}

}  // namespace
}  // namespace catalogue
