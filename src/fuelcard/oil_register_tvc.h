#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/base_screens.h"
#include "ui/alert.h"
#include "ui/image.h"
#include "ui/text_field.h"

namespace fuelcard {

// Posted when an application went through, or may have: the member's card list is read again.
inline constexpr const char* kOilCardsChangedNotification = "QuillOilCardsChangedNotification";

// "加油卡申请": the application for a fuel card: name, identity-card number, mobile number and
// driving-licence number, and photos of the identity card's two sides and of the driving licence.
// "提交" checks the form, uploads the photos one at a time, keeping each server path so that a later
// "提交" resumes at the first photo not yet uploaded, then sends the application. After an application
// whose answer never came it sends none: the card may exist. Left, it starts nothing more and says
// nothing over the screen the member is on.
class OilRegisterTVC : public kit::QUTVC, public ui::TextFieldDelegate, public ui::ActionSheetDelegate {
 public:
  using Text = std::optional<std::string>;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // "提交"; also entered again after each upload.
  void rightMethod();
  // The photo sheet for the row chosen (isLoadImageStatus). A picture that cannot be used is said so
  // in an error HUD and the row keeps the photo it had.
  void editPortrait();
  // The photo picked for the row chosen: scaled, kept, and shown in its row.
  void didPickImage(const ui::ImagePtr& original);

  // A photo at least as wide as the screen gets the screen's width on its shorter side; a narrower one
  // stays as it is.
  static ui::ImagePtr imageByScalingToMaxSize(const ui::ImagePtr& sourceImage);
  // The photo drawn into a bitmap of exactly the size at scale 1, filling it and centred.
  static ui::ImagePtr imageByScalingAndCroppingForSourceImage(const ui::ImagePtr& sourceImage, ui::Size targetSize);

  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  double tableViewHeightForHeaderInSection(ui::TableView& tableView, int section) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, size_t buttonIndex) override;

  // What the form holds.
  const Text& nameStr() const { return nameStr_; }
  const Text& idCardStr() const { return idCardStr_; }
  const Text& mobileStr() const { return mobileStr_; }
  const Text& carStr() const { return carStr_; }
  const ui::ImagePtr& image1() const { return image1_; }
  const ui::ImagePtr& image2() const { return image2_; }
  const ui::ImagePtr& image3() const { return image3_; }
  const Text& card_img_1() const { return card_img_1_; }
  const Text& card_img_2() const { return card_img_2_; }
  const Text& car_img() const { return car_img_; }
  int isLoadImageStatus() const { return isLoadImageStatus_; }
  // An upload or the application is running: "提交" waits for it.
  bool isSubmitting() const { return submitting_; }

  static constexpr const char* kCellIdentifier = "Cell_UserInfo";

 private:
  struct Photo {
    ui::ImagePtr* image;
    Text* path;
    const char* status;
  };
  void upload(Photo photo);
  void apply();
  void showGranted();

  std::weak_ptr<ui::TextField> nameField_, idCardField_, mobileField_, carField_;
  Text nameStr_, idCardStr_, mobileStr_, carStr_;
  ui::ImagePtr image1_, image2_, image3_;
  Text card_img_1_, card_img_2_, car_img_;
  int isLoadImageStatus_ = 0;
  bool submitting_ = false;
  bool applicationMayExist_ = false;  // one was sent and no answer came
  bool grantedUnseen_ = false;        // granted while the form was not in front
};

}  // namespace fuelcard
