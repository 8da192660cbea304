/*
 * Builds a screen where a shopper picks a pay type and a delivery way, and hands the choice back
 * once on "确定". A delivery-time field appears only for the first delivery way. loadView lays out
 * two caption-and-button rows, an empty cView_ whose height constraint is kept in cViewHeight_,
 * and the confirm button. viewDidLoad then calls reloadUI, which needs those views to exist. Each
 * button handler sets payType_ or pickupStatus_ and calls reloadUI, which repaints the buttons and
 * adds or removes the time field inside cView_. okMethod reads that field's text, calls callBack_
 * and pops the screen half a second later.
 */
#include "shop/order_pay_send_vc.h"

#include "base/run_loop.h"
#include "kit/navigation.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/foundation.h"
#include "ui/date_picker.h"
#include "ui/label.h"

namespace shop {

using namespace UIView_AutoSize;

namespace {

constexpr ui::Color kCaptionColor = ui::Color::white(0.3f);
constexpr ui::Color kOffColor = ui::Color::white(0.5f);

// Only rounded buttons take a colour; any other button is left as it is.
void paint(ui::Button& button, ui::Color color) {
  if (auto* rounded = dynamic_cast<ui::RoundedButton*>(&button)) rounded->setColor(color);
}

}  // namespace

void OrderPaySendVC::loadView() {
  kit::QUScrollVC::loadView();
  ui::View& content = *contentView();
  auto container = newUIViewWithBgColor(content, ui::Color::whiteColor());
  container->setTag(120);
  container->makeConstraints({container->topAnchor() == content.topAnchor() + 10,
                              container->leftAnchor() == content.leftAnchor(),
                              container->rightAnchor() == content.rightAnchor()});

  // A caption with two choice buttons under it; returns the second button.
  auto row = [&](ui::View* above, const std::string& caption, std::shared_ptr<ui::Button>& first,
                 std::shared_ptr<ui::Button>& second, void (OrderPaySendVC::*action1)(),
                 void (OrderPaySendVC::*action2)()) {
    auto title = newUILableWithText(*container, caption, kCaptionColor, ui::Font::systemFont(14));
    // The first row hangs from the container's top; each later row hangs from the separator line
    // returned for the row above it.
    title->makeConstraints({above ? title->topAnchor() == above->bottomAnchor()
                                  : title->topAnchor() == container->topAnchor(),
                            title->leftAnchor() == container->leftAnchor() + 10, title->widthAnchor() == 100,
                            title->heightAnchor() == 40});
    first = UIView_Custom::addBButonWithTitle(*container, std::string(), this, action1);
    second = UIView_Custom::addBButonWithTitle(*container, std::string(), this, action2);
    first->makeConstraints({first->topAnchor() == title->bottomAnchor(), first->leftAnchor() == title->leftAnchor(),
                            first->widthAnchor() == 100, first->heightAnchor() == 40});
    second->makeConstraints({second->topAnchor() == first->topAnchor(), second->leftAnchor() == first->rightAnchor() + 30,
                             second->widthAnchor() == 100, second->heightAnchor() == 40});
    auto line = newDefaultLineView(*container);
    line->makeConstraints({line->topAnchor() == first->bottomAnchor() + 10, line->leftAnchor() == container->leftAnchor(),
                           line->rightAnchor() == container->rightAnchor(), line->heightAnchor() == 1});
    return line;
  };
  auto line1 = row(nullptr, "支付方式", payBtn1_, payBtn2_, &OrderPaySendVC::pay1Method, &OrderPaySendVC::pay2Method);
  auto line2 = row(line1.get(), "配送方式", sendBtn1_, sendBtn2_, &OrderPaySendVC::send1Method,
                   &OrderPaySendVC::send2Method);

  cView_ = newUIView(*container);
  // Tying the container's bottom to cView_'s bottom makes the container grow and shrink with
  // cView_'s height.
  auto made = cView_->makeConstraints({cView_->topAnchor() == line2->bottomAnchor(),
                                       cView_->leftAnchor() == container->leftAnchor(),
                                       cView_->rightAnchor() == container->rightAnchor(), cView_->heightAnchor() == 1,
                                       container->bottomAnchor() == cView_->bottomAnchor()});
  // Index 3 is the height constraint in the list passed above, and reloadUI switches its constant
  // between 1 and 100. Reordering that list would change which constraint is kept here.
  cViewHeight_ = made[3];

  auto ok = UIView_Custom::addBButonWithTitle(content, std::string("确定"), this, &OrderPaySendVC::okMethod);
  // The button's height is 15% of its width, which is 70% of the content width: on 320-point-wide
  // content that gives 224 by 33.6. The last constraint puts the scroll content's bottom 50 below
  // the button.
  ok->makeConstraints({ok->topAnchor() == container->bottomAnchor() + 30, ok->centerXAnchor() == content.centerXAnchor(),
                       ok->widthAnchor() == content.widthAnchor() * 0.7, ok->heightAnchor() == ok->widthAnchor() * 0.15,
                       content.bottomAnchor() == ok->bottomAnchor() + 50});
}

void OrderPaySendVC::viewDidLoad() {
  kit::QUScrollVC::viewDidLoad();
  setTitle(std::string("选择支付配送方式"));
  // reloadUI runs here because loadView has already made its buttons and cView_. The setters never
  // call reloadUI, so the incoming pay type, delivery code and time must be set before the view
  // loads to be shown.
  reloadUI();
}

void OrderPaySendVC::reloadUI() {
  payBtn1_->setTitle(std::string("在线支付"), ui::ControlStateNormal);
  payBtn2_->setTitle(std::string("货到付款"), ui::ControlStateNormal);
  sendBtn1_->setTitle(AFDataDefine_Additions::strWithOrderPickUpStatus(1), ui::ControlStateNormal);
  sendBtn2_->setTitle(AFDataDefine_Additions::strWithOrderPickUpStatus(2), ui::ControlStateNormal);
  // payType_ 1 highlights the second button (货到付款); any other value, including the initial 0,
  // highlights the first.
  paint(*payBtn1_, payType_ == 1 ? kOffColor : kit::kThemeColor);
  paint(*payBtn2_, payType_ == 1 ? kit::kThemeColor : kOffColor);

  // Only 1 shows the time row. The value 2, and any other, including 0, takes the else branch and
  // highlights the second delivery button.
  if (pickupStatus_ == 1) {
    paint(*sendBtn1_, kit::kThemeColor);
    paint(*sendBtn2_, kOffColor);
    // The field is built once, so a repeated tap on the first delivery button keeps it and the
    // time already picked.
    if (timeField_) return;
    // The start time is pstime_ parsed, falling back to the current time when pstime_ is missing,
    // empty or fails to parse.
    base::Date start = pstime_ && !pstime_->empty()
                           ? AFDataDefine_Additions::timeValue(*pstime_).value_or(AFDataDefine_Additions::currentCustomDate())
                           : AFDataDefine_Additions::currentCustomDate();
    auto caption = newUILableWithText(*cView_, std::string("发货时间"), kCaptionColor, ui::Font::systemFont(14));
    caption->makeConstraints({caption->topAnchor() == cView_->topAnchor(), caption->leftAnchor() == cView_->leftAnchor() + 10,
                              caption->widthAnchor() == 100, caption->heightAnchor() == 40});
    timeField_ = kit::QUTextField::initWithPlaceholder(std::string("请选择发货时间"), start);
    timeField_->datePickerView()->setDatePickerMode(ui::DatePickerMode::DateAndTime);
    timeField_->datePickerView()->setTimeZone(QUTimeZoneCreation::timeZoneWithChinaSimple());
    cView_->addSubview(timeField_);
    timeField_->makeConstraints({timeField_->topAnchor() == caption->bottomAnchor(),
                                 timeField_->leftAnchor() == cView_->leftAnchor() + 10,
                                 timeField_->rightAnchor() == cView_->rightAnchor() - 10,
                                 timeField_->heightAnchor() == 40});
    timeField_->updateValue();
    timeField_->setCallBackDate([](std::optional<base::Date>, const std::optional<std::string>&) {});
    // 100 fits the 40-point caption and the 40-point field under it, with 20 points to spare.
    cViewHeight_->setConstant(100);
  } else {
    paint(*sendBtn1_, kOffColor);
    paint(*sendBtn2_, kit::kThemeColor);
    // Clearing the subviews and timeField_ makes a later switch back to 1 build a fresh field from
    // pstime_. The time picked before is dropped.
    UIView_Additions::removeAllSubviews(*cView_);
    timeField_.reset();
    cViewHeight_->setConstant(1);
  }
}

void OrderPaySendVC::pay1Method() {
  // Online payment is stored as 2 and cash on delivery as 1, the reverse of the button order.
  payType_ = 2;
  reloadUI();
}
void OrderPaySendVC::pay2Method() {
  payType_ = 1;
  reloadUI();
}
void OrderPaySendVC::send1Method() {
  pickupStatus_ = 1;
  reloadUI();
}
void OrderPaySendVC::send2Method() {
  pickupStatus_ = 2;
  reloadUI();
}

void OrderPaySendVC::okMethod() {
  // The screen is leaving: a second tap would hand the choice back again.
  if (confirmed_) return;
  confirmed_ = true;
  if (callBack_) {
    std::optional<std::string> text;
    // Without the field the callback gets nullopt; after reloadUI that is the case whenever
    // pickupStatus_ is not 1.
    if (timeField_) text = timeField_->text();
    callBack_(payType_, pickupStatus_, text);
  }
  // The shared pointer in the delayed task keeps the controller alive until the pop runs.
  auto self = ui::shared(this);
  base::RunLoop::main().after(0.5, [self] { UIViewController_Connection::quPopToFatherViewControllerWithAnimated(*self); });
}

}  // namespace shop
