/*
 * Builds a line of an icon and a tappable number label, places both by hand in layoutSubviews, and
 * shows either the stored number or a gray placeholder. A tap on the label runs callTapped, which
 * dials only when merchant::telephoneURL yields a URL.
 */
#include "food/phone_line_view.h"

#include "merchant/telephone.h"
#include "ui/application.h"
#include "ui/gesture.h"

namespace food {
namespace {

constexpr ui::Color kNumberColor = ui::Color::rgb(0.137f, 0.651f, 0.894f);
constexpr double kIconSize = 16;

}  // namespace

void PhoneLineView::didInit() {
  ui::View::didInit();
  iconView_ = ui::make<ui::ImageView>(ui::Image::named("tel.png"));
  iconView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  addSubview(iconView_);
  numberLabel_ = ui::make<ui::Label>();
  numberLabel_->setFont(ui::Font::systemFont(16));
  // The label must accept touches for the tap recognizer added to it to fire.
  numberLabel_->setUserInteractionEnabled(true);
  addSubview(numberLabel_);
  auto tap = ui::make<ui::TapGestureRecognizer>();
  tap->addTarget(this, &PhoneLineView::callTapped);
  numberLabel_->addGestureRecognizer(tap);
  // Starts on the placeholder, so a view never given a number still shows text.
  setTelphone(std::nullopt);
}

void PhoneLineView::layoutSubviews() {
  ui::View::layoutSubviews();
  double height = bounds().height();
  // Centres the icon vertically, so a height of 30 puts it at y 7. The label fills the rest, and
  // its width is clamped at zero when the view is narrower than 21 points.
  iconView_->setFrame({0, (height - kIconSize) / 2, kIconSize, kIconSize});
  double x = kIconSize + 5;  // the space between the icon and the number
  numberLabel_->setFrame({x, 0, std::max(0.0, bounds().width() - x), height});
}

void PhoneLineView::setTelphone(const std::optional<std::string>& telphone) {
  telphone_ = telphone;
  if (telphone_ && !telphone_->empty()) {
    ui::TextAttributes number{ui::Font::systemFont(16), kNumberColor, 0, 1};
    numberLabel_->setAttributedText(ui::AttributedString(*telphone_, number));
  } else {
    // A null number and an empty one both end up here and show the placeholder in gray.
    numberLabel_->setAttributedText(std::nullopt);
    numberLabel_->setText(kNoNumberText);
    numberLabel_->setTextColor(ui::Color::gray());
  }
}

void PhoneLineView::callTapped() {
  // Only phone characters are dialled: nothing from the server becomes another URL.
  if (auto url = merchant::telephoneURL(telphone_)) ui::Application::shared().openURL(*url);
}

}  // namespace food
