/*
 * Runs the fuel-card application form: seven fixed rows, four text fields then three photo rows,
 * whose values live in the screen's members instead of the reused cells. A field's text is copied
 * into its member when editing ends, matched through the weak field pointers stored as each cell
 * is configured. A photo row opens an action sheet, and the picked image is scaled and stored for
 * the row recorded in isLoadImageStatus_. On submit, each call to rightMethod checks the form,
 * then uploads the first photo that has no server path; a successful upload calls rightMethod
 * again, so the screen walks through the photos until apply sends the application. The
 * submitting_, applicationMayExist_ and grantedUnseen_ flags carry this sequence across replies
 * that may land after the form has left the front.
 */
#include "fuelcard/oil_register_tvc.h"

#include "account/field_cells.h"
#include "api/api_client.h"
#include "base/log.h"
#include "base/notification_center.h"
#include "fuelcard/oil_card_register_success_vc.h"
#include "fuelcard/pictures.h"
#include "kit/navigation.h"
#include "kit/view_factories.h"
#include "model/user.h"
#include "services/image_source.h"
#include "shop/order_pay_session.h"
#include "ui/device.h"
#include "ui/navigation_controller.h"
#include "ui/navigation_item.h"
#include "ui/progress_hud.h"

namespace fuelcard {

using account::QUFieldImgTableViewCell;
namespace picker = UIViewController_UIImagePicker;

namespace {

// Rows 0 to 3 are text rows, rows 4 to 6 photo rows.
constexpr int kRows = 7;
constexpr int kFirstPhotoRow = 4;

struct TextRow {
  const char* note;
  ui::KeyboardType keyboard;
  const char* placeholder;
};
// Indexed by row 0 to 3; this order (name, id card, mobile, licence) must match the value and
// field arrays in the cell method and the pairs in textFieldDidEndEditing.
const TextRow kTextRows[4] = {
    {"本人姓名:", ui::KeyboardType::Default, "请输入真实姓名"},
    {"证件号码:", ui::KeyboardType::NumbersAndPunctuation, "比如，请输入身份证号"},
    {"手机号码:", ui::KeyboardType::PhonePad, "请输入手机号码"},
    {"行驶证号:", ui::KeyboardType::NumbersAndPunctuation, "请输入行驶证号"},
};
// Indexed by row - kFirstPhotoRow.
const char* const kPhotoNotes[3] = {"身份证正面:", "身份证反面:", "行驶证正面:"};

// A missing or empty text counts as blank; a string of spaces does not.
bool isBlank(const std::optional<std::string>& text) { return !text || text->empty(); }

}  // namespace

void OilRegisterTVC::viewDidLoad() {
  kit::QUTVC::viewDidLoad();
  setTitle("加油卡申请");
  auto submit = ui::make<ui::BarButtonItem>(std::optional<std::string>("提交"), ui::BarButtonItemStyle::Plain);
  // The submit button enters rightMethod.
  submit->setTarget(this, &OilRegisterTVC::rightMethod);
  navigationItem().setRightBarButtonItem(submit);
}

// ---------------------------------------------------------------- the table

int OilRegisterTVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return kRows; }

double OilRegisterTVC::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath) { return 50; }

double OilRegisterTVC::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 1; }

ui::TableViewCellPtr OilRegisterTVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  // Text rows and photo rows share one identifier, so each branch below must reset whatever the
  // other branch may have set on a reused cell.
  auto cell = std::dynamic_pointer_cast<QUFieldImgTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) {
    cell = ui::make<QUFieldImgTableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->contentView()->setBackgroundColor(ui::Color::whiteColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  ui::TextField& field = *cell->textField;
  field.setDelegate(ui::weakAs<ui::TextFieldDelegate>(this));
  // Keyboard and accessory are reset first so a reused cell does not carry over another row's
  // settings.
  field.setKeyboardType(ui::KeyboardType::Default);
  field.setInputAccessoryView(nullptr);

  const int row = indexPath.row;
  if (row < kFirstPhotoRow) {
    const TextRow& text = kTextRows[row];
    cell->noteLable->setText(text.note);
    field.setKeyboardType(text.keyboard);
    field.setPlaceholder(text.placeholder);
    // Both arrays follow row order, matching kTextRows.
    const Text* value[] = {&nameStr_, &idCardStr_, &mobileStr_, &carStr_};
    std::weak_ptr<ui::TextField>* fields[] = {&nameField_, &idCardField_, &mobileField_, &carField_};
    // The text comes from the member, so a reused cell shows its own row's value and not the
    // previous row's.
    field.setText(value[row]->value_or(""));
    *fields[row] = cell->textField;
    field.setHidden(false);
    cell->rightImgView->setHidden(true);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
  } else {
    // A photo not yet picked shows the placeholder image.
    const ui::ImagePtr* photo[] = {&image1_, &image2_, &image3_};
    const int index = row - kFirstPhotoRow;
    cell->noteLable->setText(kPhotoNotes[index]);
    cell->rightImgView->setImage(*photo[index] ? *photo[index] : ui::Image::named(kPhotoPlaceholderImage));
    field.setHidden(true);
    cell->rightImgView->setHidden(false);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  }
  return cell;
}

void OilRegisterTVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
  // Only photo rows open the sheet; text rows just lose their highlight.
  if (indexPath.row < kFirstPhotoRow || indexPath.row >= kRows) return;
  // Maps rows 4, 5, 6 to 1, 2, 3; for example, row 5 gives 2. The value stays set after the pick,
  // which tells didPickImage which row it is for.
  isLoadImageStatus_ = indexPath.row - kFirstPhotoRow + 1;
  editPortrait();
}

void OilRegisterTVC::textFieldDidEndEditing(ui::TextField& field) {
  const std::pair<const std::weak_ptr<ui::TextField>*, Text*> pairs[] = {
      {&nameField_, &nameStr_}, {&idCardField_, &idCardStr_}, {&mobileField_, &mobileStr_}, {&carField_, &carStr_}};
  for (auto [known, text] : pairs) {
    // Only the field whose stored weak pointer still points to this exact object updates its
    // member; a cell that is gone locks to null and matches nothing.
    if (known->lock().get() == &field) *text = field.text();
  }
}

// ---------------------------------------------------------------- photos

void OilRegisterTVC::editPortrait() {
  auto sheet = ui::make<ui::ActionSheet>(std::nullopt, ui::weakAs<ui::ActionSheetDelegate>(this), "取消", std::nullopt,
                                         std::vector<std::string>{"拍照", "从相册中选取"});
  sheet->showInView(*view());
}

// Button 0 takes a photo, 1 picks from the album, and any other index (the cancel) does nothing.
void OilRegisterTVC::actionSheetClickedButtonAtIndex(ui::ActionSheet&, size_t buttonIndex) {
  services::ImagePickRequest request;
  if (buttonIndex == 0) {
    // If the source is unavailable, no request is made and nothing is shown.
    if (!picker::isCameraAvailable() || !picker::doesCameraSupportTakingPhotos()) return;
    request.sourceType = services::ImagePickerSourceType::Camera;
  } else if (buttonIndex == 1) {
    if (!picker::isPhotoLibraryAvailable()) return;
    request.sourceType = services::ImagePickerSourceType::PhotoLibrary;
  } else {
    return;
  }
  request.mediaTypes = {services::kMediaTypeImage};
  // The photo is kept and sent with the screen's width on its shorter side, one pixel a point: a larger
  // one is read no larger than that.
  const double width = ui::Screen::mainScreen().bounds().width();
  request.size = {width, width};
  // The picker's answer lands after it has gone; a screen left meanwhile keeps nothing.
  services::ImageSource::shared().pickImage(request, [weak = ui::weak(this)](services::PickedImage picked) {
    auto self = weak.lock();
    if (!self) return;
    if (picked.failure) {
      ui::ProgressHUD::showErrorWithStatus(*picked.failure);  // the row keeps the photo it had
      return;
    }
    // A pick with no image leaves the row's photo and isLoadImageStatus_ as they were.
    if (picked.original) self->didPickImage(picked.original);
  });
  base::debugLine("Picker View Controller is presented");
}

void OilRegisterTVC::didPickImage(const ui::ImagePtr& original) {
  // Ignored before any photo row was tapped, when the value is still 0.
  if (isLoadImageStatus_ < 1 || isLoadImageStatus_ > 3) return;
  ui::ImagePtr* images[] = {&image1_, &image2_, &image3_};
  Text* paths[] = {&card_img_1_, &card_img_2_, &car_img_};
  const int index = isLoadImageStatus_ - 1;
  *images[index] = imageByScalingToMaxSize(original);
  // A new photo replaces what was uploaded for that row: it is the one to send.
  *paths[index] = std::nullopt;
  // Reloads only the row of that photo, so it shows the new image.
  if (tableView())
    tableView()->reloadRowsAtIndexPaths({ui::IndexPath::forRow(kFirstPhotoRow + index, 0)},
                                        ui::TableViewRowAnimation::Automatic);
}

ui::ImagePtr OilRegisterTVC::imageByScalingToMaxSize(const ui::ImagePtr& sourceImage) {
  if (!sourceImage) return nullptr;
  const double maxWidth = ui::Screen::mainScreen().bounds().width();
  const ui::Size size = sourceImage->size();
  // Returned as the same object, unscaled.
  if (size.width < maxWidth) return sourceImage;
  ui::Size target;
  if (size.width > size.height) {
    // A landscape photo gets the screen width as its height; at 375, 4000×3000 becomes 500×375,
    // and 375×200 becomes about 703×375.
    target = {size.width * maxWidth / size.height, maxWidth};
  } else {
    // A portrait or square photo gets the screen width as its width; at 375, 3000×4000 becomes
    // 375×500.
    target = {maxWidth, size.height * maxWidth / size.width};
  }
  return imageByScalingAndCroppingForSourceImage(sourceImage, target);
}

ui::ImagePtr OilRegisterTVC::imageByScalingAndCroppingForSourceImage(const ui::ImagePtr& sourceImage,
                                                                    ui::Size targetSize) {
  // A null source or a failed compression gives null, which is logged.
  ui::ImagePtr scaled = sourceImage ? UIImage_Additons::imageCompressForSize(*sourceImage, targetSize) : nullptr;
  if (!scaled) base::debugLine("could not scale image");
  return scaled;
}

// ---------------------------------------------------------------- submitting

void OilRegisterTVC::rightMethod() {
  // A tap while an upload or the application is running starts nothing.
  if (submitting_) return;
  // An application whose answer never came may have been granted: none is sent again.
  if (applicationMayExist_) {
    ui::ProgressHUD::showErrorWithStatus(std::string(shop::kApplicationMayExistText));
    return;
  }
  // Ending editing first makes the field still being edited report its text, so it is counted in
  // the checks below.
  view()->endEditing(true);

  // Checked in this order (name, mobile, id card, licence, then the three photos); the first
  // failure is shown and stops the submit.
  const std::pair<bool, const char*> checks[] = {
      {isBlank(nameStr_), "请输入姓名"},          {isBlank(mobileStr_), "请输入手机号"},
      {isBlank(idCardStr_), "请输入身份证号"},    {isBlank(carStr_), "请输入行驶证号"},
      {!image1_, "请选择身份证正面照"},           {!image2_, "请选择身份证反面照"},
      {!image3_, "请选择行驶证正面照"},
  };
  for (auto [failed, message] : checks) {
    if (failed) {
      ui::ProgressHUD::showErrorWithStatus(message);
      return;
    }
  }
  // Only a member can apply: say so before any photo is sent.
  if (!model::User::currentUser()) {
    ui::ProgressHUD::showErrorWithStatus(api::kLoginFirstText);
    return;
  }

  // Each entry uploads at most one photo and skips photos that already have a path; the upload's
  // reply enters rightMethod again, which re-runs the checks and moves on to the next photo, and
  // finally to apply.
  if (isBlank(card_img_1_)) return upload({&image1_, &card_img_1_, "正在上传身份证正面照"});
  if (isBlank(card_img_2_)) return upload({&image2_, &card_img_2_, "正在上传身份证反面照"});
  if (isBlank(car_img_)) return upload({&image3_, &car_img_, "正在上传行驶证正面照"});
  apply();
}

void OilRegisterTVC::upload(Photo photo) {
  // Set before the request so taps made while it runs are ignored.
  submitting_ = true;
  ui::ProgressHUD::showWithStatus(photo.status);
  // The image sent is kept so the reply can tell whether the row still holds it.
  ui::ImagePtr sent = *photo.image;
  api::APIClient::sharedClient().imguploadWithTag(
      ui::shared(this), sent->bitmap(),
      [self = ui::shared(this), photo, sent](std::optional<std::string> path, api::APIObjectPtr reply) {
        // Cleared on every reply, failed or not, so a later submit can run.
        self->submitting_ = false;
        // A form the member has left starts nothing more and says nothing over the screen they are on
        // (its box went when it did); a path that came is kept for a "提交" back on the form.
        const bool onScreen = self->isOnScreen();
        // On failure no path is stored, so the next submit uploads this photo again.
        if (isBlank(path)) {
          if (onScreen) ui::ProgressHUD::showErrorWithStatus(reply ? reply->infoText() : std::nullopt);
          return;
        }
        // A photo picked again while this one was on its way is the one to send: this path is not its.
        const bool samePhoto = *photo.image == sent;
        if (samePhoto) *photo.path = std::move(path);
        if (!onScreen) return;
        ui::ProgressHUD::dismiss();
        // If the photo was replaced, the HUD just closes and the next submit uploads the new
        // photo.
        if (samePhoto) self->rightMethod();
      });
}

void OilRegisterTVC::apply() {
  submitting_ = true;
  ui::ProgressHUD::showWithStatus("正在申请加油卡");
  api::APIClient::sharedClient().oilRegisterWithTag(
      ui::shared(this), nameStr_, mobileStr_, idCardStr_, carStr_, card_img_1_, card_img_2_, car_img_,
      [self = ui::shared(this)](api::APIObjectPtr reply) {
        self->submitting_ = false;
        // The reply is read as made, refused or unknown.
        const shop::OrderAnswer answer = shop::orderAnswerOf(reply);
        // Once set, the flag is never cleared, so rightMethod refuses every later submit from this
        // screen.
        if (answer == shop::OrderAnswer::Unknown) self->applicationMayExist_ = true;
        // A card granted, or perhaps granted, shows on the member's card list wherever the member is.
        if (answer != shop::OrderAnswer::Refused)
          base::NotificationCenter::defaultCenter().post(kOilCardsChangedNotification);
        // A form the member has left says nothing and moves no screen; a granted application shows its
        // page once the form is in front again.
        if (!self->isOnScreen()) {
          // Only a made application is remembered for later; a refused or unknown one shows
          // nothing when the form returns.
          self->grantedUnseen_ = answer == shop::OrderAnswer::Made;
          return;
        }
        if (answer == shop::OrderAnswer::Made) return self->showGranted();
        // A refusal shows the server's info text; an unknown answer shows the fixed may-exist
        // text.
        ui::ProgressHUD::showErrorWithStatus(answer == shop::OrderAnswer::Unknown
                                                 ? std::optional<std::string>(shop::kApplicationMayExistText)
                                                 : reply->infoText());
      });
}

void OilRegisterTVC::viewDidAppear(bool animated) {
  kit::QUTVC::viewDidAppear(animated);
  // Shows the success page that was held back while the form was not in front.
  if (grantedUnseen_) showGranted();
}

void OilRegisterTVC::showGranted() {
  // Cleared first so later appearances do not push the page again.
  grantedUnseen_ = false;
  if (ui::NavigationController* nav = navigationController())
    nav->pushViewController(ui::make<OilCardRegisterSuccessVC>(), true);
}

}  // namespace fuelcard
