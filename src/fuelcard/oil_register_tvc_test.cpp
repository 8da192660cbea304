#include "fuelcard/oil_register_tvc.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "account/field_cells.h"
#include "base/bitmap.h"
#include "fuelcard/fuelcard_test_support.h"
#include "fuelcard/oil_card_register_success_vc.h"
#include "fuelcard/oil_card_tvc.h"
#include "fuelcard/pictures.h"
#include "shop/order_pay_session.h"
#include "services/image_source.h"

namespace fuelcard {
namespace {

using nlohmann::json;

ui::ImagePtr photo(int width, int height) {
  return ui::Image::withBitmap(std::make_shared<base::Bitmap>(width, height, base::Rgba{200, 10, 10, 255}, 1));
}

// The screen is 375 points wide: a photo at least that wide gets 375 pixels on its shorter side.
TEST(OilRegisterScaling, KeepsNarrowPhotosAndGivesWideOnesTheScreenWidthOnTheShorterSide) {
  struct Case {
    int width, height;
    int expectedWidth, expectedHeight;
  } cases[] = {
      {300, 900, 300, 900},    // narrower than the screen: as it is
      {3000, 4000, 375, 500},  // portrait
      {4000, 3000, 500, 375},  // landscape
      {375, 200, 703, 375},    // wide but low: enlarged until its height is the screen width
      {800, 800, 375, 375},
  };
  for (const Case& c : cases) {
    auto original = photo(c.width, c.height);
    auto scaled = OilRegisterTVC::imageByScalingToMaxSize(original);
    ASSERT_TRUE(scaled) << c.width << "x" << c.height;
    EXPECT_EQ(scaled->bitmap().width(), c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(scaled->bitmap().height(), c.expectedHeight) << c.width << "x" << c.height;
    EXPECT_EQ(scaled->scale(), 1);
    if (c.width < 375) {
      EXPECT_EQ(scaled, original);
    }
  }
}

class ApplicationTest : public testing::FuelcardScreenTest {
 protected:
  void SetUp() override {
    FuelcardScreenTest::SetUp();
    pictures->availableSources = {services::ImagePickerSourceType::PhotoLibrary};
    services::ImageSource::setShared(pictures);
  }

  // The form over the card list, as the card list opens it.
  std::shared_ptr<OilRegisterTVC> showForm() {
    auto form = ui::make<OilRegisterTVC>();
    nav = showStack({ui::make<kit::QUVC>(), ui::make<OilCardTVC>(), form});
    return form;
  }
  ui::TextField& fieldOfRow(OilRegisterTVC& form, int row) {
    auto cell = std::dynamic_pointer_cast<account::QUFieldImgTableViewCell>(
        form.tableView()->cellForRowAtIndexPath({0, row}));
    EXPECT_TRUE(cell);
    return *cell->textField;
  }
  void type(OilRegisterTVC& form, int row, const std::string& text) {
    ASSERT_TRUE(driver().typeText(fieldOfRow(form, row), text)) << driver().lastFailure();
  }
  // Picks a photo from the album for the photo row (4, 5 or 6).
  void pick(OilRegisterTVC& form, int row, ui::ImagePtr image) {
    ASSERT_TRUE(driver().tapRow(*form.tableView(), {0, row})) << driver().lastFailure();
    ASSERT_TRUE(driver().tapPopupButton("从相册中选取")) << driver().lastFailure();
    ASSERT_TRUE(pictures->finishPick(std::move(image)));
    driver().settle();
  }
  // Every text and photo; the driving-licence number is still being edited at the end.
  void fillIn(OilRegisterTVC& form, const std::string& idCard = "330106199001011234") {
    type(form, 0, "青禾居民");
    type(form, 1, idCard);
    type(form, 2, "13700137000");
    pick(form, 4, photo(3000, 4000));
    pick(form, 5, photo(300, 200));
    pick(form, 6, photo(400, 300));
    type(form, 3, "330100123456");
  }
  bool submit() { return driver().tapText("提交"); }
  // A filled-in form of a member kept locally, whose requests the test answers by hand.
  std::shared_ptr<OilRegisterTVC> showFilledFormAnsweredByHand() {
    transport = &recording();
    signInLocally();
    auto form = showForm();
    fillIn(*form);
    return form;
  }
  // Answers the request sent last.
  void answer(const json& reply) {
    ASSERT_FALSE(transport->pending().empty());
    ASSERT_TRUE(transport->answerJSON(transport->pending().back(), reply));
    driver().settle();
  }

  std::shared_ptr<ui::NavigationController> nav;
  base::http::RecordingTransport* transport = nullptr;
  std::shared_ptr<services::FakeImageSource> pictures = std::make_shared<services::FakeImageSource>();
};

TEST_F(ApplicationTest, AnApplicationUploadsTheThreePhotosOneAtATimeAndTheSuccessPageReturnsToTheCards) {
  signInDemo();
  auto form = showForm();
  EXPECT_EQ(driver().topTitle(), "加油卡申请");
  for (const char* text : {"本人姓名:", "证件号码:", "手机号码:", "行驶证号:", "身份证正面:", "身份证反面:", "行驶证正面:"})
    EXPECT_TRUE(driver().isTextVisible(text)) << text;
  fillIn(*form);
  ASSERT_TRUE(form->image1());
  EXPECT_EQ(form->image1()->bitmap().width(), 375);
  EXPECT_EQ(form->image1()->bitmap().height(), 500);

  fault("/app/imgupload", "late", "", 60000);  // held while the HUD is checked
  ASSERT_TRUE(submit()) << driver().lastFailure();
  EXPECT_EQ(form->carStr(), "330100123456");  // the field being edited counts
  EXPECT_EQ(hud(), "正在上传身份证正面照");
  ASSERT_TRUE(sandbox().releaseHeld());
  ASSERT_TRUE(waitFor([&] { return driver().topClassName() == "OilCardRegisterSuccessVC"; }))
      << hud().value_or("");
  EXPECT_EQ(sent("imgupload").size(), 3u);
  size_t stored = 0;
  for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(sandbox().dataDir() / "uploads")) ++stored;
  EXPECT_EQ(stored, 3u);
  auto sent = lastSent("jyk/add_jyk");
  EXPECT_EQ(sent.value("name", ""), "青禾居民");
  EXPECT_EQ(sent.value("cardno", ""), "330106199001011234");
  EXPECT_EQ(sent.value("mobile", ""), "13700137000");
  EXPECT_EQ(sent.value("car_cardno", ""), "330100123456");
  for (const char* path : {"card_img_1", "card_img_2", "car_card_img"})
    EXPECT_EQ(sent.value(path, "").rfind("uploads/", 0), 0u) << path;
  EXPECT_EQ(cardsOnServer().size(), 2u);

  driver().advance(1);
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Success);
  EXPECT_EQ(hud(), OilCardRegisterSuccessVC::kMessage);
  ASSERT_TRUE(driver().tapBack());
  driver().advance(1);
  ASSERT_EQ(nav->viewControllers().size(), 2u);
  EXPECT_EQ(driver().topClassName(), "OilCardTVC");
}

// Two taps a second apart while the server is slow to take the application send it once; when the
// reply to an application broke off after the server took it, the card may exist: a later "提交" says
// so and sends nothing.
TEST_F(ApplicationTest, AnApplicationIsSentOnceWhateverTheNetworkDoes) {
  signInDemo();
  size_t cards = cardsOnServer().size();
  for (std::string kind : {"delay", "cut"}) {
    auto form = showForm();
    fillIn(*form, kind == "delay" ? "330106199001011234" : "33010619900101123X");
    // The slow answer is held until the second tap is made.
    fault("/app/jyk/add_jyk", kind, "", kind == "delay" ? 60000 : 0);
    ASSERT_TRUE(submit());
    ASSERT_TRUE(waitFor([&] { return sent("jyk/add_jyk").size() == (kind == "delay" ? 1u : 2u); })) << hud().value_or("");
    if (kind == "cut") {
      // Said at once as what it is: the application may have gone through, and where to see.
      ASSERT_TRUE(waitFor([&] { return hud() == shop::kApplicationMayExistText; })) << hud().value_or("");
    }
    driver().advance(1);
    ASSERT_TRUE(submit());
    if (kind == "delay") {
      ASSERT_TRUE(sandbox().releaseHeld());
    }
    ASSERT_TRUE(waitForRequests());
    driver().advance(1);
    if (kind == "delay") {
      EXPECT_EQ(driver().topClassName(), "OilCardRegisterSuccessVC");
    } else {
      EXPECT_NE(hud().value_or("").find("可能已"), std::string::npos) << hud().value_or("");
      EXPECT_EQ(driver().topClassName(), "OilRegisterTVC");
    }
    EXPECT_EQ(cardsOnServer().size(), ++cards) << kind;
  }
  EXPECT_EQ(sent("jyk/add_jyk").size(), 2u);
}

// The member opens the form from their card list, submits, and is back on the list before the server
// answers the application: granted, or granted with its reply cut. Nothing is said over the list, no
// screen moves, and the list shows the new card.
TEST_F(ApplicationTest, AnApplicationAnsweredAfterTheMemberLeftSaysNothingAndItsCardShowsOnTheList) {
  signInDemo();
  auto list = ui::make<OilCardTVC>();
  nav = showAndLoad(list, {ui::make<kit::QUVC>()});
  size_t cards = list->tableArr().size();
  ASSERT_EQ(cards, 1u);
  for (std::string kind : {"late", "cut"}) {
    SCOPED_TRACE(kind);
    ASSERT_TRUE(driver().tapText("加油卡申请"));
    driver().advance(1);
    auto form = std::dynamic_pointer_cast<OilRegisterTVC>(ui::shared(nav->topViewController()));
    ASSERT_TRUE(form);
    fillIn(*form, kind == "late" ? "330106199001011234" : "33010619900101123X");
    // Held until the member is back on the list.
    sandbox().setFault({{"path", "/app/jyk/add_jyk"}, {"kind", kind}, {"delayMs", 60000}, {"count", 1}});
    ASSERT_TRUE(submit());
    ASSERT_TRUE(waitFor([&] { return sent("jyk/add_jyk").size() == cards; })) << hud().value_or("");
    ASSERT_TRUE(driver().tapBack());
    driver().advance(1);
    ASSERT_EQ(nav->topViewController(), list.get());
    ASSERT_TRUE(sandbox().releaseHeld());

    ASSERT_TRUE(waitForRequests());
    driver().advance(1);
    EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Hidden) << hud().value_or("");
    EXPECT_EQ(nav->topViewController(), list.get());
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    ASSERT_EQ(cardsOnServer().size(), ++cards);
    EXPECT_TRUE(waitFor([&] { return list->tableArr().size() == cards; })) << list->tableArr().size();
  }
}

// The checks run in this order (the mobile number before the identity card), each stopping the
// submit; a member who is not signed in hears so before any photo is sent.
TEST_F(ApplicationTest, EachMissingEntryStopsTheSubmitWithItsMessage) {
  auto form = showForm();
  const std::function<void()> fill[] = {
      [&] { type(*form, 0, "青禾居民"); },
      [&] { type(*form, 2, "13700137000"); },
      [&] { type(*form, 1, "330106199001011234"); },
      [&] { type(*form, 3, "330100123456"); },
      [&] { pick(*form, 4, photo(200, 100)); },
      [&] { pick(*form, 5, photo(200, 100)); },
      [&] { pick(*form, 6, photo(200, 100)); },
  };
  const char* const messages[] = {"请输入姓名",         "请输入手机号",       "请输入身份证号",    "请输入行驶证号",
                                  "请选择身份证正面照", "请选择身份证反面照", "请选择行驶证正面照"};
  for (size_t i = 0; i < std::size(messages); ++i) {
    ASSERT_TRUE(submit());
    EXPECT_EQ(hud(), messages[i]);
    fill[i]();
  }
  ASSERT_TRUE(submit());
  EXPECT_EQ(hud(), "请先登录");
  EXPECT_EQ(sent("imgupload").size(), 0u);
  EXPECT_EQ(sent("jyk/add_jyk").size(), 0u);
}

json uploaded(const std::string& path) { return {{"status", "y"}, {"info", "上传成功"}, {"data", {{"file_url", path}}}}; }
json refused(const std::string& info) { return {{"status", "n"}, {"info", info}}; }

// Kept paths let a later submit resume; a photo picked again is uploaded again; a second tap while a
// step runs starts nothing; a refused application is sent again at once with the same paths.
TEST_F(ApplicationTest, ASubmitResumesAtTheFirstPhotoWithoutAPath) {
  auto form = showFilledFormAnsweredByHand();
  auto lastPath = [&] { return transport->last().url().substr(transport->last().url().rfind("/app/") + 5); };

  ASSERT_TRUE(submit());
  ASSERT_TRUE(submit());
  ASSERT_EQ(transport->count(), 1u);
  EXPECT_EQ(lastPath(), "imgupload");
  ASSERT_EQ(transport->last().files().size(), 1u);
  const auto& part = transport->last().files()[0];
  EXPECT_EQ(part.name, "userfile");
  EXPECT_EQ(part.fileName, "aaa.jpg");
  EXPECT_EQ(part.contentType, "image/jpg");
  EXPECT_EQ(ui::HeaderImageDecoder::pictureSize(part.data), std::make_pair(375, 500));
  // Picked again while on its way: the path that comes back is not the new photo's.
  pick(*form, 4, photo(360, 480));
  answer(uploaded("uploads/old.jpg"));
  EXPECT_FALSE(form->card_img_1());
  EXPECT_EQ(transport->count(), 1u);
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  ASSERT_TRUE(submit());
  ASSERT_EQ(transport->count(), 2u);
  EXPECT_EQ(ui::HeaderImageDecoder::pictureSize(transport->last().files()[0].data), std::make_pair(360, 480));
  answer(uploaded("uploads/one.jpg"));
  ASSERT_EQ(transport->count(), 3u);
  EXPECT_EQ(hud(), "正在上传身份证反面照");
  answer(refused("图片太大"));
  EXPECT_EQ(hud(), "图片太大");
  EXPECT_EQ(form->card_img_1(), "uploads/one.jpg");

  pick(*form, 4, photo(200, 100));
  EXPECT_FALSE(form->card_img_1());
  ASSERT_TRUE(submit());
  EXPECT_EQ(hud(), "正在上传身份证正面照");
  answer(uploaded("uploads/again.jpg"));
  answer(uploaded("uploads/two.jpg"));
  EXPECT_EQ(hud(), "正在上传行驶证正面照");
  answer(uploaded("uploads/three.jpg"));
  ASSERT_EQ(transport->count(), 7u);
  EXPECT_EQ(lastPath(), "jyk/add_jyk");
  EXPECT_EQ(hud(), "正在申请加油卡");
  answer(refused("该证件已申请过加油卡"));
  EXPECT_EQ(hud(), "该证件已申请过加油卡");

  ASSERT_TRUE(submit());
  ASSERT_EQ(transport->count(), 8u);
  EXPECT_EQ(lastPath(), "jyk/add_jyk");
  EXPECT_EQ(transport->last().field("card_img_1"), "uploads/again.jpg");
  EXPECT_EQ(transport->last().field("card_img_2"), "uploads/two.jpg");
  EXPECT_EQ(transport->last().field("car_card_img"), "uploads/three.jpg");
  EXPECT_EQ(transport->last().field("member_id"), memberId());
  answer(json{{"status", "y"}, {"info", "申请成功"}});
  driver().advance(1);
  EXPECT_EQ(driver().topClassName(), "OilCardRegisterSuccessVC");
}

// While another screen is in front of the form (as another tab would be), an upload's answer starts
// nothing and a granted application moves no screen; back in front, "提交" resumes at the next photo and
// the granted application shows its page.
TEST_F(ApplicationTest, AFormNotInFrontStartsNothingAndShowsItsGrantedPageWhenBack) {
  auto form = showFilledFormAnsweredByHand();
  auto cover = ui::make<kit::QUVC>();
  auto inFront = [&](bool covered) {
    if (covered) {
      nav->pushViewController(cover, false);
    } else {
      nav->popViewControllerAnimated(false);
    }
    driver().settle();
  };

  ASSERT_TRUE(submit());
  inFront(true);
  answer(uploaded("uploads/one.jpg"));
  EXPECT_EQ(transport->count(), 1u);
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Hidden) << hud().value_or("");
  EXPECT_EQ(form->card_img_1(), "uploads/one.jpg");
  inFront(false);
  ASSERT_TRUE(submit());
  EXPECT_EQ(hud(), "正在上传身份证反面照");
  answer(uploaded("uploads/two.jpg"));
  answer(uploaded("uploads/three.jpg"));
  EXPECT_EQ(hud(), "正在申请加油卡");
  inFront(true);
  answer(json{{"status", "y"}, {"info", "申请成功"}});
  driver().advance(1);
  EXPECT_EQ(nav->topViewController(), cover.get());
  EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Hidden) << hud().value_or("");
  inFront(false);
  driver().advance(1);
  EXPECT_EQ(driver().topClassName(), "OilCardRegisterSuccessVC");
  EXPECT_EQ(transport->count(), 4u);
}

// A chosen picture that cannot be read, or that breaks off, is said so, and its row keeps the photo it
// had (or its placeholder).
TEST_F(ApplicationTest, APictureThatCannotBeUsedSaysSoAndTheRowKeepsWhatItHad) {
  auto form = showForm();
  pick(*form, 4, photo(3000, 4000));
  ASSERT_EQ(pictures->requests().size(), 1u);
  EXPECT_EQ(pictures->requests()[0].size, (ui::Size{375, 375})) << "no more of the photo than is sent";
  const ui::ImagePtr kept = form->image1();
  ASSERT_TRUE(kept);
  auto rowImage = [&](int row) {
    auto cell = std::dynamic_pointer_cast<account::QUFieldImgTableViewCell>(form->tableView()->cellForRowAtIndexPath({0, row}));
    return cell ? cell->rightImgView->image() : nullptr;
  };
  for (const char* failure : {services::kUnreadablePictureText, services::kIncompletePictureText}) {
    for (int row : {4, 5}) {
      ASSERT_TRUE(driver().tapRow(*form->tableView(), {0, row}));
      ASSERT_TRUE(driver().tapPopupButton("从相册中选取"));
      ASSERT_TRUE(pictures->failPick(failure));
      driver().settle();
      EXPECT_EQ(ui::ProgressHUD::state(), ui::ProgressHUD::State::Error);
      EXPECT_EQ(hud(), failure);
    }
    EXPECT_EQ(form->image1(), kept) << failure;
    EXPECT_EQ(rowImage(4), kept);
    EXPECT_FALSE(form->image2());
    EXPECT_EQ(rowImage(5)->name(), kPhotoPlaceholderImage);
  }
}

TEST_F(ApplicationTest, APhotoSourceThatIsMissingOffersNothingAndACancelledPickKeepsThePlaceholder) {
  pictures->availableSources = {};
  auto form = showForm();
  ASSERT_TRUE(driver().tapRow(*form->tableView(), {0, 4}));
  ASSERT_TRUE(driver().tapPopupButton("拍照"));
  ASSERT_TRUE(driver().tapRow(*form->tableView(), {0, 5}));
  ASSERT_TRUE(driver().tapPopupButton("从相册中选取"));
  EXPECT_TRUE(pictures->requests().empty());

  pictures->availableSources = {services::ImagePickerSourceType::Camera};
  pictures->availableDevices = {services::ImagePickerCameraDevice::Rear};
  ASSERT_TRUE(driver().tapRow(*form->tableView(), {0, 6}));
  ASSERT_TRUE(driver().tapPopupButton("拍照"));
  ASSERT_EQ(pictures->requests().size(), 1u);
  EXPECT_EQ(pictures->requests()[0].sourceType, services::ImagePickerSourceType::Camera);
  ASSERT_TRUE(pictures->finishPick(nullptr));
  driver().settle();
  EXPECT_FALSE(form->image3());
  EXPECT_EQ(form->isLoadImageStatus(), 3);
}

}  // namespace
}  // namespace fuelcard
