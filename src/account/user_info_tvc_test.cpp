/*
 * Exercises the profile screen end to end through a UI test driver, a recording transport and a
 * fake image source, and tests the two static scaling helpers and the image cropper on their own.
 * ProfileTest signs a member in, installs the fake as the shared image source and pushes a fresh
 * grouped profile screen before each case. A tap sends a request, answer or answerJSON then feeds
 * the server's reply, and the case checks the HUD, the stored member, the fields and the
 * navigation stack. TearDown removes the fake so that later tests do not see it.
 */
#include "account/user_info_tvc.h"

#include "account/field_cells.h"
#include "account/test_support.h"
#include "api/shapes.h"
#include "base/time.h"
#include "model/code_tables.h"
#include "model/foundation.h"
#include "services/image_source.h"

namespace account {
namespace {

using nlohmann::json;

// A solid-coloured bitmap of the given size; the checks that use it look only at sizes and at
// which image object comes back.
ui::ImagePtr picture(int width, int height) {
  return ui::Image::withBitmap(std::make_shared<base::Bitmap>(width, height, base::Rgba{200, 40, 40, 255}));
}

// The results imply a screen 375 wide. A 320-wide picture comes back as the same object. For
// 3000×4000 the shorter side, 3000, becomes 375, so the height is 4000×375/3000 = 500. For
// 4000×3000 the height is the shorter side and becomes 375, with a width of 500. An empty target
// size gives nullptr.
TEST(AvatarScaling, OnlyPicturesWiderThanTheScreenAreScaledToItsWidth) {
  // The driver supplies the screen whose width the scaling helper reads.
  ui::testing::Driver driver;
  auto narrow = picture(320, 900);
  EXPECT_EQ(UserInfoTVC::imageByScalingToMaxSize(narrow), narrow);
  EXPECT_EQ(UserInfoTVC::imageByScalingToMaxSize(picture(3000, 4000))->size(), (ui::Size{375, 500}));
  EXPECT_EQ(UserInfoTVC::imageByScalingToMaxSize(picture(4000, 3000))->size(), (ui::Size{500, 375}));
  EXPECT_EQ(UserInfoTVC::imageByScalingAndCroppingForSourceImage(picture(10, 10), {0, 0}), nullptr);
}

class ProfileTest : public testing::AccountScreenTest {
 protected:
  // setShared comes first so the screen's avatar flow asks the fake; signIn comes before the push
  // so the screen fills its working copy from a signed-in member.
  void SetUp() override {
    AccountScreenTest::SetUp();
    services::ImageSource::setShared(images);
    signIn();
    profile = push(kit::QUTVC::initWithStyle<UserInfoTVC>(ui::TableViewStyle::Grouped));
  }
  // The fake is removed before the base teardown, so it does not outlive this fixture.
  void TearDown() override {
    services::ImageSource::setShared(nullptr);
    AccountScreenTest::TearDown();
  }
  // Read on every call, because a successful update may replace the stored member object.
  std::shared_ptr<model::User> stored() { return model::User::currentUser(); }
  // The member picks the picture in the album and takes the cropper's square as it opens.
  void pickAndCrop(ui::ImagePtr image) {
    ASSERT_TRUE(driver.tapRow(*profile->tableView(), {0, 0}));
    ASSERT_TRUE(driver.tapPopupButton("从相册中选取"));
    ASSERT_TRUE(images->finishPick(std::move(image)));
    // The first advance lets the pick's completion present the cropper before "确定" is tapped; the
    // second lets the cropper's dismissal finish, after which the upload is already out.
    driver.advance(1);
    ASSERT_TRUE(driver.tapText("确定"));
    driver.advance(1);
  }

  std::shared_ptr<services::FakeImageSource> images = std::make_shared<services::FakeImageSource>();
  std::shared_ptr<UserInfoTVC> profile;
};

// With no edits, "更新" sends the three values exactly as they were filled from the stored member,
// and the HUD stays up while the request is out.
TEST_F(ProfileTest, ShowsTheMemberAndSendsTheValuesAsTheyStandOnUpdate) {
  EXPECT_EQ(driver.topTitle(), "个人中心");
  for (const char* text : {"头像:", "昵称:", "性别:", "出生日期:", "更新"}) EXPECT_TRUE(driver.isTextVisible(text)) << text;
  auto avatar = std::dynamic_pointer_cast<QUFieldImgTableViewCell>(profile->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(avatar);
  // Row 0 hides its text field and, because the member has no avatar, shows the default edit
  // image.
  EXPECT_TRUE(avatar->textField->isHidden());
  EXPECT_EQ(avatar->rightImgView->image()->name(), "defultHeadEdit.png");
  EXPECT_EQ(avatar->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
  EXPECT_EQ(profile->nikeField->text(), "小林");
  EXPECT_EQ(profile->sexField->text(), "女");
  EXPECT_EQ(profile->dateField->text(), "1990-05-01") << "the field shows the stored birthday";
  EXPECT_EQ(profile->dateField->datePickerView()->datePickerMode(), ui::DatePickerMode::Date);

  ASSERT_TRUE(driver.tapText("更新"));
  EXPECT_EQ(driver.hudStatus(), "更新中...");
  EXPECT_EQ(transport->last().url(), "http://api.test/app/member/add_member");
  EXPECT_EQ(transport->last().field("name"), "小林");
  EXPECT_EQ(transport->last().field("gender"), "女");
  EXPECT_EQ(transport->last().field("birthday"), "1990-05-01");
}

// Row 2 of the sex wheel is "保密", and the typed character is appended to the stored nickname.
TEST_F(ProfileTest, EditsApplyToTheStoredMemberOnlyAfterTheServerAgrees) {
  ASSERT_TRUE(driver.typeText(*profile->nikeField, "林"));
  ASSERT_TRUE(driver.tap(*profile->sexField));
  ASSERT_TRUE(driver.pickRow(*profile->sexField->pickerView(), 2));
  ASSERT_TRUE(driver.tapText("完成"));
  EXPECT_EQ(profile->sexField->text(), "保密");
  ASSERT_TRUE(driver.tap(*profile->dateField));
  auto date = base::DateFormatter("yyyy-MM-dd", QUTimeZoneCreation::timeZoneWithChinaSimple()).parse("1988-12-24");
  ASSERT_TRUE(driver.pickDate(*profile->dateField->datePickerView(), *date));
  ASSERT_TRUE(driver.tapText("完成"));
  EXPECT_EQ(profile->dateField->text(), "1988-12-24");

  // The loop tries one refusal and one transport failure; the second tap sends again, so a failed
  // update frees the button.
  for (const auto& failure : {base::http::Answer::json(refused("更新失败")), base::http::Answer::transportError()}) {
    ASSERT_TRUE(driver.tapText("更新"));
    EXPECT_EQ(transport->last().field("name"), "小林林");
    EXPECT_EQ(transport->last().field("gender"), "保密");
    EXPECT_EQ(transport->last().field("birthday"), "1988-12-24");
    answer(failure);
    EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Error);
    EXPECT_EQ(stored()->name, "小林") << "the stored member is untouched";
    EXPECT_EQ(stored()->gender, "女");
    EXPECT_EQ(profile->nikeField->text(), "小林林") << "the form keeps what was typed";
  }
  ASSERT_TRUE(driver.tapText("更新"));
  answerJSON(ok("更新成功"));
  // Only the server's success copies the three edited values into the stored member.
  EXPECT_EQ(stored()->name, "小林林");
  EXPECT_EQ(stored()->gender, "保密");
  EXPECT_EQ(stored()->birthday, "1988-12-24");
  // kPopDelay is 0.8: at 0.7 s the screen is still on top, by 0.9 s the pop has begun, and one
  // more second lets it end on the caller.
  driver.advance(0.7);
  EXPECT_EQ(nav->topViewController(), profile.get());
  driver.advance(0.2);
  driver.advance(1);
  EXPECT_EQ(nav->topViewController(), caller.get());
}

// Cancel restores the shown value even after the wheel was turned, and the working copy never took
// the turned value.
TEST_F(ProfileTest, CancelledPickersAndLeavingWithoutUpdateChangeNothing) {
  ASSERT_TRUE(driver.tap(*profile->sexField));
  ASSERT_TRUE(driver.pickRow(*profile->sexField->pickerView(), 0));
  ASSERT_TRUE(driver.tapText("取消"));
  EXPECT_EQ(profile->sexField->text(), "女");
  EXPECT_EQ(profile->user->gender, "女");
  ASSERT_TRUE(driver.tap(*profile->dateField));
  ASSERT_TRUE(driver.tapText("取消"));
  EXPECT_EQ(profile->dateField->text(), "1990-05-01");
  // Text typed and then left through back is neither stored nor sent.
  ASSERT_TRUE(driver.typeText(*profile->nikeField, "X"));
  ASSERT_TRUE(driver.tapBack());
  driver.advance(1);
  EXPECT_EQ(stored()->name, "小林");
  EXPECT_EQ(transport->count(), 0u);
  // After the pop and the reset, nothing else keeps the screen alive, as the expired weak pointer
  // shows.
  std::weak_ptr<UserInfoTVC> gone = profile;
  profile.reset();
  EXPECT_TRUE(gone.expired());
}

// "完成" on a wheel nobody turned keeps what the field showed: the stored birthday, or, without one,
// today's date, which is where the wheel opens then.
TEST_F(ProfileTest, TheBirthdayWheelOpensAtTheStoredBirthday) {
  ASSERT_TRUE(driver.tap(*profile->dateField));
  ASSERT_TRUE(driver.tapText("完成"));
  EXPECT_EQ(profile->dateField->text(), "1990-05-01");
  ASSERT_TRUE(driver.tapText("更新"));
  EXPECT_EQ(transport->last().field("birthday"), "1990-05-01");
  answerJSON(ok("更新成功"));
  EXPECT_EQ(stored()->birthday, "1990-05-01");

  // A second screen pushed over the first reads the stored member anew, so its date field starts
  // empty.
  stored()->birthday = std::nullopt;
  auto fresh = push(kit::QUTVC::initWithStyle<UserInfoTVC>(ui::TableViewStyle::Grouped));
  EXPECT_EQ(fresh->dateField->text(), "");
  ASSERT_TRUE(driver.tap(*fresh->dateField));
  ASSERT_TRUE(driver.tapText("完成"));
  // Today's date comes from the same formatter and time zone and from the app's own current date,
  // so the check follows whatever clock the app uses.
  auto today = base::DateFormatter("yyyy-MM-dd", QUTimeZoneCreation::timeZoneWithChinaSimple())
                   .format(AFDataDefine_Additions::currentCustomDate());
  EXPECT_EQ(fresh->dateField->text(), today);
}

TEST_F(ProfileTest, AvatarIsPickedCroppedShownAndUploaded) {
  // With only the album available, "拍照" in the untitled three-button sheet requests no picture.
  images->availableSources = {services::ImagePickerSourceType::PhotoLibrary};
  ASSERT_TRUE(driver.tapRow(*profile->tableView(), {0, 0}));
  auto popups = driver.popups();
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_FALSE(popups[0].title);
  EXPECT_EQ(popups[0].buttons, (std::vector<std::string>{"拍照", "从相册中选取", "取消"}));
  ASSERT_TRUE(driver.tapPopupButton("拍照"));
  EXPECT_TRUE(images->requests().empty()) << "no camera: the choice does nothing";

  ASSERT_TRUE(driver.tapRow(*profile->tableView(), {0, 0}));
  ASSERT_TRUE(driver.tapPopupButton("从相册中选取"));
  ASSERT_EQ(images->requests().size(), 1u);
  EXPECT_EQ(images->requests()[0].sourceType, services::ImagePickerSourceType::PhotoLibrary);
  // The pick asks for the cropper's square, the screen's width on each side.
  EXPECT_EQ(images->requests()[0].size, (ui::Size{375, 375})) << "no more of the photo than the cropper takes";
  // nullptr from the picker is a cancelled pick: no cropper opens and no sheet is left.
  ASSERT_TRUE(images->finishPick(nullptr));
  driver.advance(1);
  EXPECT_EQ(nav->topViewController(), profile.get()) << "a cancelled pick ends there";
  EXPECT_FALSE(driver.popups().size());

  // Cropping cancelled: no photo, nothing sent.
  ASSERT_TRUE(driver.tapRow(*profile->tableView(), {0, 0}));
  ASSERT_TRUE(driver.tapPopupButton("从相册中选取"));
  // The 3000×4000 picture reaches the cropper scaled to 375×500. The frame is a screen-wide square
  // at kCropTop, 100, and the zoom limit is kCropZoomLimit, 3.
  ASSERT_TRUE(images->finishPick(picture(3000, 4000)));
  driver.advance(1);
  auto cropper = std::dynamic_pointer_cast<ui::ImageCropperViewController>(profile->presentedViewController());
  ASSERT_TRUE(cropper);
  EXPECT_EQ(cropper->originalImage()->size(), (ui::Size{375, 500}));
  EXPECT_EQ(cropper->cropFrame(), (ui::Rect{0, 100, 375, 375}));
  EXPECT_EQ(cropper->limitScaleRatio(), 3);
  ASSERT_TRUE(driver.tapText("取消"));
  driver.advance(1);
  EXPECT_FALSE(profile->presentedViewController());
  // A cancelled crop ends the pipeline with "没有照片" and sends nothing.
  EXPECT_EQ(driver.hudStatus(), "没有照片");
  EXPECT_EQ(transport->count(), 0u);

  // A 300×200 picture is not wider than 375, so it stays unscaled, and the square cut spans its
  // 200-pixel height.
  pickAndCrop(picture(300, 200));
  EXPECT_FALSE(profile->presentedViewController());
  ASSERT_TRUE(profile->portraitImage);
  EXPECT_EQ(profile->portraitImage->size(), (ui::Size{200, 200})) << "the square under the frame, in the picture's pixels";
  auto avatar = std::dynamic_pointer_cast<QUFieldImgTableViewCell>(profile->tableView()->cellForRowAtIndexPath({0, 0}));
  EXPECT_EQ(avatar->rightImgView->image(), profile->portraitImage) << "row 0 shows it at once";
  EXPECT_EQ(driver.hudStatus(), "头像上传中...");
  ASSERT_EQ(transport->count(), 1u);
  EXPECT_EQ(transport->last().url(), "http://api.test/app/member/upload_img");
  EXPECT_FALSE(transport->last().field("photo").value_or("").empty());
  // The refused first upload clears portraitImage, so row 0 falls back to the default image.
  answerJSON(refused("上传失败"));
  EXPECT_EQ(driver.hudStatus(), "上传失败");
  EXPECT_FALSE(profile->portraitImage);
  avatar = std::dynamic_pointer_cast<QUFieldImgTableViewCell>(profile->tableView()->cellForRowAtIndexPath({0, 0}));
  EXPECT_EQ(avatar->rightImgView->image()->name(), "defultHeadEdit.png") << "the member still has no avatar";
}

// A chosen picture that cannot be read, or that breaks off, is said so; no cropper opens, nothing is
// sent and the row keeps the avatar it showed.
TEST_F(ProfileTest, APictureThatCannotBeUsedSaysSoAndTheRowKeepsItsAvatar) {
  images->availableSources = {services::ImagePickerSourceType::PhotoLibrary};
  // A first upload that succeeds gives the failing picks below an avatar to keep.
  pickAndCrop(picture(300, 200));
  answerJSON(ok("上传成功"));
  const ui::ImagePtr uploaded = profile->portraitImage;
  ASSERT_TRUE(uploaded);

  // The loop tries both failure texts of the image source. Each text appears as the error HUD's
  // text, opens no cropper, and leaves the earlier upload as the only request.
  for (const char* failure : {services::kUnreadablePictureText, services::kIncompletePictureText}) {
    ASSERT_TRUE(driver.tapRow(*profile->tableView(), {0, 0}));
    ASSERT_TRUE(driver.tapPopupButton("从相册中选取"));
    ASSERT_TRUE(images->failPick(failure));
    driver.advance(1);
    EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Error) << failure;
    EXPECT_EQ(driver.hudStatus(), failure);
    EXPECT_FALSE(profile->presentedViewController()) << failure;
    EXPECT_EQ(profile->portraitImage, uploaded);
    auto avatar = std::dynamic_pointer_cast<QUFieldImgTableViewCell>(profile->tableView()->cellForRowAtIndexPath({0, 0}));
    EXPECT_EQ(avatar->rightImgView->image(), uploaded) << failure;
  }
  EXPECT_EQ(transport->count(), 1u);
}

// A refused upload changed nothing on the server: the row shows again the avatar it showed, here one
// uploaded earlier on this screen, not the member's record as after a lost answer.
TEST_F(ProfileTest, ARefusedUploadShowsAgainTheAvatarUploadedBefore) {
  images->availableSources = {services::ImagePickerSourceType::PhotoLibrary};
  // The first upload succeeds; the 400×400 one after it is refused and must not clear the accepted
  // avatar.
  pickAndCrop(picture(300, 200));
  answerJSON(ok("上传成功"));
  const ui::ImagePtr uploaded = profile->portraitImage;
  ASSERT_TRUE(uploaded);

  pickAndCrop(picture(400, 400));
  ASSERT_NE(profile->portraitImage, uploaded);
  answerJSON(refused("图片过大"));
  EXPECT_EQ(driver.hudStatus(), "图片过大");
  EXPECT_EQ(profile->portraitImage, uploaded);
  auto avatar = std::dynamic_pointer_cast<QUFieldImgTableViewCell>(profile->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(avatar);
  EXPECT_EQ(avatar->rightImgView->image(), uploaded);
  EXPECT_EQ(transport->count(), 2u) << "the two uploads, nothing more";
}

// "更新" goes once while the first is out; one whose answer never came may have been taken: the
// profile says so and asks for the member again.
TEST_F(ProfileTest, OneUpdateAtATimeAndOneWithoutAnAnswerReadsTheMemberAgain) {
  // Counts posts of the notification that asks for the member to be read again.
  int asked = 0;
  auto token = base::NotificationCenter::defaultCenter().addObserver(
      api::kMyUserInfoNeedChangedNotification, [&](const base::Notification&) { ++asked; });
  ASSERT_TRUE(driver.tap(*profile->sexField));
  ASSERT_TRUE(driver.pickRow(*profile->sexField->pickerView(), 0));
  ASSERT_TRUE(driver.tapText("完成"));
  ASSERT_TRUE(driver.tapText("更新"));
  // Waiting a second without an answer keeps the first update out.
  driver.advance(1);
  ASSERT_TRUE(driver.tapText("更新"));
  EXPECT_EQ(transport->count(), 1u) << "one update while the first is out";
  // A transport error is an update without an answer: the screen warns that the update may have
  // been made and asks for the member once.
  answer(base::http::Answer::transportError());
  EXPECT_EQ(driver.hudStatus(), UserInfoTVC::kMayBeUpdatedText);
  EXPECT_EQ(asked, 1) << "the member is read again";
  EXPECT_EQ(stored()->gender, "女") << "the stored member waits for the server's";
  EXPECT_EQ(profile->sexField->text(), "男") << "the form keeps what was chosen";
  // Once the answer has come, the button sends again.
  ASSERT_TRUE(driver.tapText("更新"));
  EXPECT_EQ(transport->count(), 2u) << "once answered, the member may update again";
}

// The member read again (after an avatar upload, or from the account tab) takes the place of what the
// form was filled from, and never of what the member has changed in it and not yet sent.
TEST_F(ProfileTest, AMemberReadAgainKeepsWhatTheMemberIsEditing) {
  // The sex is changed to "男" and the nickname is being typed when a member with a new avatar and
  // birthday is stored and the change is posted.
  ASSERT_TRUE(driver.tap(*profile->sexField));
  ASSERT_TRUE(driver.pickRow(*profile->sexField->pickerView(), 0));
  ASSERT_TRUE(driver.tapText("完成"));
  ASSERT_TRUE(driver.typeText(*profile->nikeField, "林"));  // still being typed
  auto fresh = std::make_shared<model::User>(*stored());
  fresh->head_img = "new.jpg";
  fresh->birthday = "1991-06-02";
  model::User::updateUserInfo(fresh);
  base::NotificationCenter::defaultCenter().post(api::kMyUserInfoChangedNotification);
  // settle lets the screen handle the posted change before the fields are read.
  driver.settle();
  EXPECT_EQ(profile->sexField->text(), "男");
  EXPECT_EQ(profile->nikeField->text(), "小林林");
  EXPECT_EQ(profile->dateField->text(), "1991-06-02") << "what the member left alone takes the new value";
  EXPECT_EQ(profile->user->head_img, "new.jpg");
  // The update then sends the member's edits together with the birthday that was read again.
  ASSERT_TRUE(driver.tapText("更新"));
  EXPECT_EQ(transport->last().field("gender"), "男");
  EXPECT_EQ(transport->last().field("name"), "小林林");
  EXPECT_EQ(transport->last().field("birthday"), "1991-06-02");
}

// A profile the member has left says nothing over the screen they are on when its update or avatar
// upload is answered, and moves no screen.
TEST_F(ProfileTest, AProfileTheMemberLeftSaysNothing) {
  images->availableSources = {services::ImagePickerSourceType::PhotoLibrary};
  // Each of the three replies is tried for an update and for an avatar upload; a new screen is
  // pushed whenever the previous one was left.
  const base::http::Answer replies[] = {base::http::Answer::json(ok("修改成功")), base::http::Answer::json(refused("更新失败")),
                                        base::http::Answer::transportError()};
  for (bool avatar : {false, true}) {
    for (const auto& reply : replies) {
      SCOPED_TRACE(avatar ? "avatar" : "update");
      if (nav->topViewController() != profile.get()) {
        profile = push(kit::QUTVC::initWithStyle<UserInfoTVC>(ui::TableViewStyle::Grouped));
      }
      if (avatar) {
        pickAndCrop(picture(300, 200));
      } else {
        ASSERT_TRUE(driver.tapText("更新"));
      }
      ASSERT_TRUE(driver.tapBack());
      driver.advance(1);
      ASSERT_EQ(nav->topViewController(), caller.get());
      answer(reply);
      // The status is printed only if a HUD is unexpectedly showing.
      EXPECT_EQ(driver.hudState(), ui::ProgressHUD::State::Hidden) << driver.hudStatus().value_or("");
      // Two seconds is past kPopDelay, so a success's delayed pop would have moved the caller by
      // now.
      driver.advance(2);
      EXPECT_EQ(nav->topViewController(), caller.get());
    }
  }
}

TEST(ImageCropper, ZoomsAndMovesWithinItsLimitsAndCutsThePicturesPixels) {
  ui::testing::Driver driver;
  // A 400×200 picture is fitted by its height into a 100×100 frame: scale 0.5 makes it 200×100,
  // and centring puts x at (100−200)/2 = −50.
  auto cropper = ui::make<ui::ImageCropperViewController>(picture(400, 200), ui::Rect{0, 100, 100, 100}, 3);
  driver.show(cropper);
  EXPECT_EQ(cropper->pictureFrame(), (ui::Rect{-50, 100, 200, 100})) << "just fills the frame, centred";
  // The zoom is clamped to between 1 and the limit of 3.
  cropper->setZoom(5);
  EXPECT_EQ(cropper->zoom(), 3);
  cropper->setZoom(0.2);
  EXPECT_EQ(cropper->zoom(), 1);
  // Moving is clamped so that the picture still covers the frame, which stops x at 0.
  cropper->movePicture(500, 0);
  EXPECT_EQ(cropper->pictureFrame().x(), 0) << "no gap opens at the frame's left";
  // At zoom 1 the 100-point frame spans 200 picture pixels, so the cut is 200×200; at zoom 2 it
  // spans 100.
  auto cut = cropper->croppedImage();
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), (ui::Size{200, 200}));
  cropper->setZoom(2);
  EXPECT_EQ(cropper->croppedImage()->size(), (ui::Size{100, 100}));
  driver.drag({50, 150}, {10, 150});
  EXPECT_LT(cropper->pictureFrame().x(), 0) << "a drag moves the picture";
}

}  // namespace
}  // namespace account
