/*
 * Lets the user type a text, turn it into a QR code image, show it, clear it and save it to the
 * photo album. buildUI lays out a text field with a build button to its right, a square image view
 * below them, and reset and save buttons that split the image's width underneath. The build
 * button, or Done on the keyboard through endEdit, calls gen, which encodes the field's text with
 * qrCodeImageWithString. save hands the shown image's bitmap to the photo album and reports the
 * result through savedWithError. The image view's current image is the only state that gen, clean
 * and save share.
 */
#include "catalogue/qr_builder_view_controller.h"

#include <cmath>

#include "services/photo_album.h"
#include "services/qr_code.h"
#include "ui/alert.h"
#include "ui/device.h"
#include "ui/navigation_controller.h"
#include "ui/navigation_item.h"

namespace catalogue {

namespace {

// Makes a button with a background colour and a normal-state title, adds it to parent and returns
// it so the caller can attach a target.
std::shared_ptr<ui::Button> coloured(ui::View& parent, ui::Rect frame, ui::Color colour, const char* title) {
  auto button = ui::make<ui::Button>();
  button->setFrame(frame);
  button->setBackgroundColor(colour);
  button->setTitle(title, ui::ControlStateNormal);
  parent.addSubview(button);
  return button;
}

}  // namespace

ui::ImagePtr GSBuilderViewController::qrCodeImageWithString(const std::any& string) {
  // any_cast on a pointer gives null instead of throwing when the any holds something other than a
  // std::string, so a wrong type also ends in the null return.
  const std::string* text = std::any_cast<std::string>(&string);
  if (!text || text->empty()) return nullptr;
  auto bytes = services::latin1Bytes(*text);
  // When the Latin-1 conversion gives nothing, no image is made.
  if (!bytes) return nullptr;
  auto code = services::qrCodeBitmap(*bytes);
  if (!code) return nullptr;
  double screenScale = ui::Screen::mainScreen().scale();
  // Nearest-neighbour scaling turns each module into a square of round(2 × scale) pixels with hard
  // edges. For example, on a scale-3 screen each module becomes 6 × 6 pixels.
  auto scaled = std::make_shared<base::Bitmap>(services::scaleNearest(*code, int(std::lround(2 * screenScale))));
  // Giving the bitmap the screen's scale makes every module measure 2 points on any screen.
  scaled->setScale(screenScale);
  return ui::Image::withBitmap(scaled);
}

void GSBuilderViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  buildUI();
}

void GSBuilderViewController::buildUI() {
  setTitle("生成二维码");
  ui::View& root = *view();
  root.setBackgroundColor(ui::Color::white(0.95f));
  auto back = ui::make<ui::BarButtonItem>("返回", ui::BarButtonItemStyle::Plain);
  back->setTarget(this, &GSBuilderViewController::goBack);
  navigationItem().setLeftBarButtonItem(back);
  const double w = root.bounds().width();

  // All frames are derived from the root width w. With w = 375 the field is 292 wide, and the
  // button at its maxX + 3 = 305 ends at 365, leaving a 10-point margin.
  tf_ = ui::make<ui::TextField>(ui::Rect{10, 74, w - 83, 40});
  tf_->setBackgroundColor(ui::Color::whiteColor());
  tf_->setReturnKeyType(ui::ReturnKeyType::Done);
  tf_->setClearButtonMode(ui::TextFieldViewMode::Always);
  tf_->setBorderWidth(0.5f);
  tf_->setBorderColor(ui::Color::gray());
  tf_->addTarget(this, &GSBuilderViewController::endEdit, ui::ControlEventEditingDidEndOnExit);
  root.addSubview(tf_);

  btn_build_ = coloured(root, {tf_->frame().maxX() + 3, 74, 60, 40}, ui::Color::rgb(1.0f, 0.319f, 0.397f), "生成");
  btn_build_->addTarget(this, &GSBuilderViewController::gen, ui::ControlEventTouchUpInside);

  // The image view is square, (w - 20) on a side, so 355 × 355 at y 124 when w = 375.
  iv_ = ui::make<ui::ImageView>(ui::Rect{10, 124, w - 20, w - 20});
  iv_->setBackgroundColor(ui::Color::rgb(0.923f, 1.0f, 0.942f));
  iv_->setContentMode(ui::ContentMode::ScaleAspectFit);
  iv_->setBorderWidth(0.5f);
  iv_->setBorderColor(ui::Color::gray());
  root.addSubview(iv_);

  // With the 355-point image, each lower button is 177.5 wide, and they sit at y 124 + 355 + 5 =
  // 484.
  const double half = iv_->frame().width() / 2, top = iv_->frame().maxY() + 5;
  btn_clean_ = coloured(root, {10, top, half, 40}, ui::Color::rgb(0.946f, 0.564f, 1.0f), "重置图片");
  btn_clean_->addTarget(this, &GSBuilderViewController::clean, ui::ControlEventTouchUpInside);
  btn_save_ = coloured(root, {10 + half, top, half, 40}, ui::Color::rgb(0.286f, 0.686f, 1.0f), "保存到相册");
  btn_save_->addTarget(this, &GSBuilderViewController::save, ui::ControlEventTouchUpInside);
}

void GSBuilderViewController::gen() {
  // Dropping first responder closes the keyboard before the code is made.
  tf_->resignFirstResponder();
  // No code for the text (empty, or outside Latin-1): no image, rather than a code of earlier text.
  iv_->setImage(qrCodeImageWithString(std::any(tf_->text())));
}

void GSBuilderViewController::clean() { iv_->setImage(nullptr); }

void GSBuilderViewController::save() {
  // With no image shown, an alert says no QR code was found, and nothing is saved.
  if (!iv_->image()) {
    ui::AlertView::showMessage("提示", "未发现二维码", "知道了");
    return;
  }
  // The callback holds only a weak reference, so a save that finishes after the screen is gone
  // shows nothing and does not keep the screen alive.
  std::weak_ptr<GSBuilderViewController> weak = std::static_pointer_cast<GSBuilderViewController>(ui::shared(this));
  services::PhotoAlbum::shared().saveImage(iv_->image()->bitmap(), [weak](std::optional<std::string> error) {
    if (auto self = weak.lock()) self->savedWithError(error);
  });
}

void GSBuilderViewController::savedWithError(const std::optional<std::string>& error) {
  // Any error text means failure; its content is not shown.
  ui::AlertView::showMessage("提示", error ? "保存失败" : "保存成功", "知道了");
}

void GSBuilderViewController::goBack() {
  // Outside a navigation controller the back button does nothing.
  if (navigationController()) navigationController()->popViewControllerAnimated(true);
}

}  // namespace catalogue
