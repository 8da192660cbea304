/*
 * The profile edit screen: a four-row table (avatar, name, gender, birthday) backed by `user`, a
 * private copy of the signed-in member, with `filledFrom_` holding what that copy held when last
 * read so edits can be told apart from stored values. Field callbacks and `takeFields` write typed
 * values into `user`. The right bar item sends them, and on success writes them into the current
 * member and `filledFrom_`, then pops after `kPopDelay`. The avatar runs action sheet, picker,
 * scaling, cropper and upload, showing the new picture at once and restoring or dropping it if the
 * upload fails. A member-changed notification re-reads the member while keeping the texts being
 * edited.
 */
#include "account/user_info_tvc.h"

#include <utility>

#include "account/field_cells.h"
#include "api/api_client.h"
#include "base/log.h"
#include "base/run_loop.h"
#include "base/time.h"
#include "kit/navigation.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/foundation.h"
#include "ui/alert.h"
#include "ui/device.h"
#include "ui/keyboard.h"
#include "ui/navigation_item.h"
#include "ui/progress_hud.h"

namespace account {

namespace {

// The choices the gender row's picker offers, set as its data array.
const std::vector<std::string> kGenders = {"男", "女", "保密"};

// The shared image source through which every availability check and every pick goes.
services::ImageSource& source() { return services::ImageSource::shared(); }

// A missing value becomes an empty string, still wrapped, so a field is given "" rather than
// nothing.
std::optional<std::string> orEmpty(const std::optional<std::string>& text) { return text.value_or(""); }

}  // namespace

// The observer captures a weak pointer so the subscription does not keep the screen alive; the
// token is kept in `changedObserver_`.
void UserInfoTVC::didInit() {
  kit::QUTVC::didInit();
  std::weak_ptr<UserInfoTVC> weakSelf = ui::shared(this);
  changedObserver_ = base::NotificationCenter::defaultCenter().addObserver(
      api::kMyUserInfoChangedNotification, [weakSelf](const base::Notification&) {
        if (auto self = weakSelf.lock()) self->handleUserInfoChange();
      });
}

// Works on a copy, or on a blank member when none is signed in, so edits here leave the shared
// member alone until an update succeeds. `filledFrom_` is the baseline that `handleUserInfoChange`
// compares edits against.
void UserInfoTVC::reloadUser() {
  auto current = model::User::currentUser();
  user = current ? std::make_shared<model::User>(*current) : std::make_shared<model::User>();
  filledFrom_ = *user;
}

// A field's text is written only where it differs from the stored value read as "": a missing name
// with an empty field stays missing rather than becoming "". A field whose row was never built is
// null and skipped.
void UserInfoTVC::takeFields() {
  if (nikeField && nikeField->text() != user->name.value_or("")) user->name = nikeField->text();
  if (sexField && sexField->text() != user->gender.value_or("")) user->gender = sexField->text();
  if (dateField && dateField->text() != user->birthday.value_or("")) user->birthday = dateField->text();
}

// `user` is filled here so it is non-null before any table callback, since rows 1 to 3 read
// `user->` without a check.
void UserInfoTVC::loadView() {
  kit::QUTVC::loadView();
  reloadUser();
  auto item = ui::make<ui::BarButtonItem>(std::string("更新"), ui::BarButtonItemStyle::Plain);
  item->setTarget(this, &UserInfoTVC::itemRightMethod);
  navigationItem().setRightBarButtonItem(item);
}

void UserInfoTVC::viewDidLoad() {
  kit::QUTVC::viewDidLoad();
  setTitle(std::string("个人中心"));
}

// Redraws on each appearance so the rows show the current `user` and `portraitImage`, for instance
// on return from the cropper.
void UserInfoTVC::viewWillAppear(bool animated) {
  kit::QUTVC::viewWillAppear(animated);
  tableView()->reloadData();
}

void UserInfoTVC::handleUserInfoChange() {
  // Before the view is loaded there are no fields whose edits could be lost, so a plain re-read is
  // enough.
  if (!user || !isViewLoaded()) {
    reloadUser();
    return;
  }
  // A member read again (after an avatar upload, say) never throws away what is being edited here: a
  // text the member changed stays, the others take the member's new values.
  takeFields();
  // Example: `filledFrom_` had name "A", the member typed "B", the server now says "C". Since
  // edited "B" differs from before "A", `user` keeps "B"; an untouched gender takes the server's
  // value.
  const model::User edited = *user;
  const model::User before = filledFrom_;
  reloadUser();
  // Edits carry over only to the same member; a record of another member is taken as it comes.
  if (user->iD == before.iD) {
    if (edited.name != before.name) user->name = edited.name;
    if (edited.gender != before.gender) user->gender = edited.gender;
    if (edited.birthday != before.birthday) user->birthday = edited.birthday;
  }
  tableView()->reloadData();
}

// Only the name field's end of editing is taken here; gender and birthday report through their
// callbacks.
void UserInfoTVC::textFieldDidEndEditing(ui::TextField& field) {
  if (&field != nikeField.get()) return;
  base::logLine("Text:" + field.text());
  user->name = field.text();
}

void UserInfoTVC::itemRightMethod() {
  // Taps while an update is in flight are dropped.
  if (updating_) return;
  // Ending editing first commits any text still in a field and closes the pickers before
  // `takeFields` reads them.
  ui::KeyboardManager::sharedManager().resignFirstResponder();
  takeFields();
  updating_ = true;
  ui::ProgressHUD::showWithStatus("更新中...");
  // The reply applies this snapshot, not `user`, which may still change while the request is in
  // flight.
  auto edited = std::make_shared<model::User>(*user);
  api::APIClient::sharedClient().userInfoChangeWithTag(
      ui::shared(this), edited->name, edited->gender, edited->birthday,
      [self = ui::shared(this), edited](api::APIObjectPtr reply) {
        // Cleared before any branch, so every outcome allows a new update.
        self->updating_ = false;
        const bool onScreen = self->isOnScreen();
        if (!reply->isSuccess()) {
          // A failure without an answer, unlike a refusal, leaves it open whether the server
          // applied the update.
          const bool unknown = reply->isFailureWithoutAnswer();
          // The server may hold the update: the member is read again, and the profile opens with it.
          if (unknown) base::NotificationCenter::defaultCenter().post(api::kMyUserInfoNeedChangedNotification);
          if (onScreen)
            ui::ProgressHUD::showErrorWithStatus(unknown ? std::optional<std::string>(kMayBeUpdatedText)
                                                         : reply->infoText());
          return;
        }
        // Only the same member takes the values; if no member, or another member, is signed in by
        // now, nothing is written.
        if (auto member = model::User::currentUser(); member && member->iD == edited->iD) {
          member->name = edited->name;
          member->gender = edited->gender;
          member->birthday = edited->birthday;
        }
        // Moving the baseline keeps a later re-read from treating the saved values as unsaved
        // edits.
        if (self->filledFrom_.iD == edited->iD) {
          self->filledFrom_.name = edited->name;
          self->filledFrom_.gender = edited->gender;
          self->filledFrom_.birthday = edited->birthday;
        }
        // A form the member has left says nothing over the screen they are on and moves none.
        if (!onScreen) return;
        ui::ProgressHUD::showSuccessWithStatus(reply->infoText());
        // The delayed pop is skipped if the screen is gone by then.
        base::RunLoop::main().after(kPopDelay, [weakSelf = std::weak_ptr<UserInfoTVC>(self)] {
          if (auto screen = weakSelf.lock()) UIViewController_Connection::quPopToFatherViewControllerWithAnimated(*screen);
        });
      });
}

// ---------------------------------------------------------------- the avatar

bool UserInfoTVC::isCameraAvailable() { return source().isSourceTypeAvailable(services::ImagePickerSourceType::Camera); }
bool UserInfoTVC::isFrontCameraAvailable() {
  return source().isCameraDeviceAvailable(services::ImagePickerCameraDevice::Front);
}
bool UserInfoTVC::isRearCameraAvailable() {
  return source().isCameraDeviceAvailable(services::ImagePickerCameraDevice::Rear);
}
bool UserInfoTVC::isPhotoLibraryAvailable() {
  return source().isSourceTypeAvailable(services::ImagePickerSourceType::PhotoLibrary);
}
// Asks whether the camera source offers still images.
bool UserInfoTVC::doesCameraSupportTakingPhotos() {
  return services::cameraSupportsMedia(source(), services::kMediaTypeImage, services::ImagePickerSourceType::Camera);
}
bool UserInfoTVC::canUserPickPhotosFromPhotoLibrary() {
  return services::cameraSupportsMedia(source(), services::kMediaTypeImage,
                                       services::ImagePickerSourceType::PhotoLibrary);
}
bool UserInfoTVC::canUserPickVideosFromPhotoLibrary() {
  return services::cameraSupportsMedia(source(), services::kMediaTypeMovie,
                                       services::ImagePickerSourceType::PhotoLibrary);
}

// Each button checks availability when tapped; where the source is unavailable, the tap does
// nothing.
void UserInfoTVC::editPortrait() {
  auto sheet = ui::make<ui::ActionSheet>();
  std::weak_ptr<UserInfoTVC> weakSelf = ui::shared(this);
  sheet->addButtonWithTitle("拍照", [weakSelf] {
    auto self = weakSelf.lock();
    if (self && isCameraAvailable() && doesCameraSupportTakingPhotos())
      self->pickFrom(services::ImagePickerSourceType::Camera);
  });
  sheet->addButtonWithTitle("从相册中选取", [weakSelf] {
    auto self = weakSelf.lock();
    if (self && isPhotoLibraryAvailable()) self->pickFrom(services::ImagePickerSourceType::PhotoLibrary);
  });
  sheet->setCancelButtonWithTitle("取消");
  sheet->showInView(*view());
}

void UserInfoTVC::pickFrom(services::ImagePickerSourceType sourceType) {
  services::ImagePickRequest request;
  request.sourceType = sourceType;
  // The front camera is chosen where there is one; otherwise the request keeps its default device.
  if (sourceType == services::ImagePickerSourceType::Camera && isFrontCameraAvailable())
    request.cameraDevice = services::ImagePickerCameraDevice::Front;
  request.mediaTypes = {services::kMediaTypeImage};
  // The cropper gets the picture with the screen's width on its shorter side, one pixel a point: a
  // larger photo is read no larger than that.
  const double width = ui::Screen::mainScreen().bounds().width();
  request.size = {width, width};
  std::weak_ptr<UserInfoTVC> weakSelf = ui::shared(this);
  source().pickImage(request, [weakSelf](services::PickedImage picked) {
    auto self = weakSelf.lock();
    if (!self) return;
    if (picked.failure) {
      ui::ProgressHUD::showErrorWithStatus(*picked.failure);  // the row keeps its avatar
      return;
    }
    // A reply that has neither a failure nor an image leaves the screen as it is.
    if (picked.original) self->presentCropper(imageByScalingToMaxSize(picked.original));
  });
  base::logLine("Picker View Controller is presented");
}

// The shorter side is brought to the screen width. Example with width 375: a 1000 by 750 photo is
// landscape, so the target is 1000*375/750 = 500 by 375. Only the width is tested, so an image
// narrower than the screen comes back unchanged.
ui::ImagePtr UserInfoTVC::imageByScalingToMaxSize(const ui::ImagePtr& sourceImage) {
  if (!sourceImage) return nullptr;
  const double maxWidth = ui::Screen::mainScreen().bounds().width();
  const ui::Size size = sourceImage->size();
  if (size.width < maxWidth) return sourceImage;
  ui::Size target = size.width > size.height ? ui::Size{size.width * maxWidth / size.height, maxWidth}
                                             : ui::Size{maxWidth, size.height * maxWidth / size.width};
  return imageByScalingAndCroppingForSourceImage(sourceImage, target);
}

// Returns null for an empty bitmap or a target under one point on either side, and returns the
// source unchanged when it already has the target size at scale 1.
ui::ImagePtr UserInfoTVC::imageByScalingAndCroppingForSourceImage(const ui::ImagePtr& sourceImage, ui::Size targetSize) {
  if (!sourceImage || sourceImage->bitmap().empty() || targetSize.width < 1 || targetSize.height < 1) {
    base::logLine("could not scale image");
    return nullptr;
  }
  if (sourceImage->size() == targetSize && sourceImage->scale() == 1) return sourceImage;
  return UIImage_Additons::imageCompressForSize(*sourceImage, targetSize);
}

void UserInfoTVC::presentCropper(ui::ImagePtr original) {
  if (!original) return;
  const double width = view()->bounds().width();
  // The crop frame is a square as wide as the view, `kCropTop` from its top, and `kCropZoomLimit`
  // bounds the zoom.
  auto cropper = ui::make<ui::ImageCropperViewController>(original, ui::Rect{0, kCropTop, width, width}, kCropZoomLimit);
  cropper->setDelegate(ui::weakAs<ui::ImageCropperDelegate>(this));
  presentViewController(cropper, true);
}

void UserInfoTVC::imageCropperDidFinished(ui::ImageCropperViewController& cropper, ui::ImagePtr editedImage) {
  std::weak_ptr<UserInfoTVC> weakSelf = ui::shared(this);
  // `endLoadImg` runs only after the cropper is gone, so its HUD and reload land on this screen.
  cropper.dismissViewControllerAnimated(true, [weakSelf, editedImage] {
    if (auto self = weakSelf.lock()) self->endLoadImg(editedImage);
  });
}

void UserInfoTVC::imageCropperDidCancel(ui::ImageCropperViewController& cropper) {
  std::weak_ptr<UserInfoTVC> weakSelf = ui::shared(this);
  cropper.dismissViewControllerAnimated(true, [weakSelf] {
    // A cancel passes null, which `endLoadImg` reports as no photo.
    if (auto self = weakSelf.lock()) self->endLoadImg(nullptr);
  });
}

void UserInfoTVC::endLoadImg(ui::ImagePtr image) {
  if (!image) {
    ui::ProgressHUD::showErrorWithStatus(std::string("没有照片"));
    return;
  }
  // The new picture shows at once; the previous one is kept so a refusal can put it back.
  ui::ImagePtr previous = std::exchange(portraitImage, image);
  if (isViewLoaded()) tableView()->reloadData();
  ui::ProgressHUD::showWithStatus("头像上传中...");
  std::weak_ptr<UserInfoTVC> weakSelf = ui::shared(this);
  api::APIClient::sharedClient().userLogoUpdateWithTag(
      ui::shared(this), image->bitmap(), [weakSelf, image, previous](api::APIObjectPtr reply) {
        auto self = weakSelf.lock();
        // A profile the member has left says nothing over the screen they are on.
        const bool onScreen = self && self->isOnScreen();
        if (reply->isSuccess()) {
          if (onScreen) ui::ProgressHUD::showSuccessWithStatus(reply->infoText());
          return;
        }
        if (onScreen) ui::ProgressHUD::showErrorWithStatus(reply->infoText());
        // A picture picked after this one is the one on its way now.
        if (!self || self->portraitImage != image) return;
        // A refusal means the server kept the old avatar, so the row goes back to it.
        if (reply->isRefusal()) {
          self->portraitImage = previous;  // the server kept the avatar the member had
        } else {
          // No answer: the server may have taken the picture or not. The row shows the avatar of the
          // member's record, and the record is asked for again, which redraws the row with the answer.
          self->portraitImage = nullptr;
          base::NotificationCenter::defaultCenter().post(api::kMyUserInfoNeedChangedNotification);
        }
        if (self->isViewLoaded())
          self->tableView()->reloadRowsAtIndexPaths({ui::IndexPath::forRow(0, 0)}, ui::TableViewRowAnimation::None);
      });
}

// ---------------------------------------------------------------- the table

int UserInfoTVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return 4; }

// Keeps the base class's row height for every row.
double UserInfoTVC::tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  return kit::QUTVC::tableViewHeightForRowAtIndexPath(tableView, indexPath);
}

double UserInfoTVC::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 1; }

ui::TableViewCellPtr UserInfoTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // Creates a cell only when none can be reused.
  auto cell =
      std::dynamic_pointer_cast<QUFieldImgTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = ui::make<QUFieldImgTableViewCell>(ui::TableViewCellStyle::Default, std::string(kCellIdentifier));
    cell->contentView()->setBackgroundColor(ui::Color::whiteColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  auto& field = *cell->textField;
  // Every row is set up in full: a reused cell must carry nothing of the row it showed before.
  field.setCallBack(nullptr);
  field.setCallBackDate(nullptr);
  field.setDataArr({});
  field.setDate(std::nullopt);
  field.setDelegate(ui::weakAs<ui::TextFieldDelegate>(this));
  field.setPlaceholder(std::nullopt);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  // The avatar row shows only the image view; the other rows show only the text field.
  cell->textField->setHidden(indexPath.row == 0);
  cell->rightImgView->setHidden(indexPath.row != 0);
  // Stops a URL load started for an earlier use of this cell from landing on the row shown now.
  cell->rightImgView->cancelImageLoad();

  std::weak_ptr<UserInfoTVC> weakSelf = ui::shared(this);
  switch (indexPath.row) {
    case 0: {
      cell->noteLable->setText(std::string("头像:"));
      cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
      auto placeholder = ui::Image::named("defultHeadEdit.png");
      if (portraitImage) {
        cell->rightImgView->setImage(portraitImage);
      } else if (user && !user->head_img.value_or("").empty()) {
        // The member's stored avatar is loaded from its URL, with the placeholder shown until it
        // arrives.
        cell->rightImgView->setImageWithURL(APIObject_Additions::memberImageurl(user->head_img), placeholder);
      } else {
        cell->rightImgView->setImage(placeholder);
      }
      break;
    }
    case 1:
      cell->noteLable->setText(std::string("昵称:"));
      field.setPlaceholder(std::string("请输入昵称"));
      field.setText(orEmpty(user->name));
      // `takeFields` reads the field kept here; the reference moves with each build of the row.
      nikeField = cell->textField;
      break;
    case 2:
      cell->noteLable->setText(std::string("性别:"));
      field.setDataArr(kGenders);
      field.setText(orEmpty(user->gender));
      field.setCallBack([weakSelf](const std::optional<std::string>& text) {
        auto self = weakSelf.lock();
        // Only a chosen, non-null value that differs from the stored one is written.
        if (self && text && self->user->gender != text) self->user->gender = text;
      });
      sexField = cell->textField;
      break;
    default: {
      cell->noteLable->setText(std::string("出生日期:"));
      field.setPlaceholder(std::string("请选择出生日期"));
      field.setPickerShowFirstRow(true);
      // The wheel opens at the stored birthday, so "完成" without a turn keeps it; at today without one.
      const base::TimeZone zone = QUTimeZoneCreation::timeZoneWithChinaSimple();
      auto birthday = base::DateFormatter("yyyy-MM-dd", zone).parse(user->birthday.value_or(""));
      field.setDate(birthday.value_or(AFDataDefine_Additions::currentCustomDate()));
      field.datePickerView()->setDatePickerMode(ui::DatePickerMode::Date);
      field.datePickerView()->setTimeZone(zone);
      field.updateValue();
      field.setText(orEmpty(user->birthday));
      field.setCallBackDate([weakSelf](std::optional<base::Date>, const std::optional<std::string>& text) {
        auto self = weakSelf.lock();
        if (self && text && self->user->birthday != text) self->user->birthday = text;
      });
      dateField = cell->textField;
      break;
    }
  }
  return cell;
}

// Only the avatar row acts on a tap; the other rows are edited through their fields.
void UserInfoTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  if (indexPath.row == 0) editPortrait();
}

}  // namespace account
