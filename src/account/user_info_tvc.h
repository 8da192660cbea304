#pragma once

#include <memory>
#include <optional>

#include "base/notification_center.h"
#include "kit/base_screens.h"
#include "kit/text_field.h"
#include "model/user.h"
#include "services/image_source.h"
#include "ui/image.h"
#include "ui/image_cropper.h"
#include "ui/text_field.h"

namespace account {

// The signed-in member's profile: avatar, nickname, sex and birthday. "更新" sends the three texts
// together, one update at a time; a new avatar is uploaded on its own as soon as it has been picked and
// cropped. The screen edits a copy of the member, which the stored member takes only once the server has
// agreed. An update whose answer never came may have been made: the screen says so and the member is read
// again. A member read again changes only what the member has not edited here. Left, the screen says
// nothing and moves nothing.
class UserInfoTVC : public kit::QUTVC, public ui::TextFieldDelegate, public ui::ImageCropperDelegate {
 public:
  void didInit() override;
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void handleUserInfoChange();
  void itemRightMethod();
  // The sheet of the avatar's sources.
  void editPortrait();
  // The end of the avatar pipeline: nullptr says there is no photo; a picture is shown and uploaded.
  // When the server refuses it, the row shows again what it showed before; when no answer comes, the
  // avatar of the member's record, which is then asked for again.
  void endLoadImg(ui::ImagePtr image);

  // A picture no wider than the screen as it is; a wider one scaled so that its shorter side is the
  // screen's width.
  static ui::ImagePtr imageByScalingToMaxSize(const ui::ImagePtr& sourceImage);
  // Aspect fill into the target size at scale 1, centred; the picture itself when it has that size.
  static ui::ImagePtr imageByScalingAndCroppingForSourceImage(const ui::ImagePtr& sourceImage, ui::Size targetSize);

  static bool isCameraAvailable();
  static bool isFrontCameraAvailable();
  static bool isRearCameraAvailable();
  static bool isPhotoLibraryAvailable();
  static bool doesCameraSupportTakingPhotos();
  static bool canUserPickPhotosFromPhotoLibrary();
  static bool canUserPickVideosFromPhotoLibrary();

  // The nickname field ends editing: the copy takes its text.
  void textFieldDidEndEditing(ui::TextField& field) override;
  void imageCropperDidFinished(ui::ImageCropperViewController& cropper, ui::ImagePtr editedImage) override;
  void imageCropperDidCancel(ui::ImageCropperViewController& cropper) override;

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  // The working copy of the signed-in member (an empty member when nobody is).
  std::shared_ptr<model::User> user;
  // The avatar picked and cropped here, shown in row 0 over the server's while its upload runs and
  // after it succeeded.
  ui::ImagePtr portraitImage;
  std::shared_ptr<kit::QUTextField> nikeField;
  std::shared_ptr<kit::QUTextField> sexField;
  std::shared_ptr<kit::QUTextField> dateField;

  // An update without an answer: the server may have taken it.
  static constexpr const char* kMayBeUpdatedText = "网络异常，资料可能已修改，请以重新读取的资料为准";

  static constexpr const char* kCellIdentifier = "Cell_UserInfo";
  static constexpr double kPopDelay = 0.8;
  static constexpr double kCropTop = 100;
  static constexpr double kCropZoomLimit = 3;

 private:
  void reloadUser();
  // What the fields show, into the working copy.
  void takeFields();
  void pickFrom(services::ImagePickerSourceType source);
  void presentCropper(ui::ImagePtr original);

  base::ObserverToken changedObserver_;
  // The member as the form was filled from it: a field that still shows its value is not being edited.
  model::User filledFrom_;
  bool updating_ = false;
};

}  // namespace account
