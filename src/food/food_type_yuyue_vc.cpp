/*
 * Builds and submits the dish reservation form. loadView lays out the contact, people, telephone,
 * arrival-time and address fields above the shared amounts and note block and the pay button, and
 * takes the shop from the dishes when none was given. formAsItStands checks the fields and turns
 * them into a table confirmation plus a send closure that posts the reservation through the API
 * client. payMethod hands a weakly held provider of that result to shop::reserveAndPay, together
 * with the screen's session and shop id, so the form is read as it stands when the provider runs.
 */
#include "food/food_type_yuyue_vc.h"

#include "api/api_client.h"
#include "base/money.h"
#include "food/food_links.h"
#include "food/food_order_note.h"
#include "food/food_order_submit_vc.h"
#include "food/order_amounts_block.h"
#include "kit/theme.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/foundation.h"
#include "model/user.h"
#include "shop/order_submit_vc.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace food {
namespace {

// Height of every label and field row; it is also passed to the amounts block so that its rows
// match these.
constexpr double kRow = 40;

// Gives each form field the same one-point border in the line colour; the note box gets its border
// inside the amounts block.
void bordered(ui::View& field) {
  field.setBorderWidth(1);
  field.setBorderColor(kit::kLineColor);
}

// The shop of the dishes when they all come from one.
std::optional<std::pair<std::optional<std::string>, std::optional<std::string>>> singleShop(
    const model::Models<model::FoodGoods>& dishes) {
  // An empty list, or a first dish with a missing or empty shop id, yields nothing, so a blank id
  // is never adopted.
  if (dishes.empty() || !dishes.front()->shopId || dishes.front()->shopId->empty()) return std::nullopt;
  // The optional ids are compared as wholes: dishes with shops a and a give (a, the first dish's
  // name), while a and b, or a and none, give nothing.
  for (const auto& dish : dishes) {
    if (dish->shopId != dishes.front()->shopId) return std::nullopt;
  }
  return std::pair{dishes.front()->shopId, dishes.front()->shopName};
}

}  // namespace

void FoodTypeYuyueVC::loadView() {
  kit::QUScrollVC::loadView();
  using namespace UIView_AutoSize;
  // Settled from the cart, the reservation learns its shop from the dishes when there is only one.
  if (!shopId_ || shopId_->empty()) {
    if (auto shop = singleShop(foodArr_)) {
      shopId_ = shop->first;
      // A shop name passed in is kept; only a missing or empty one is taken from the dishes.
      if (!shopName_ || shopName_->empty()) shopName_ = shop->second;
    }
  }
  ui::View& content = *contentView();
  const ui::Font font = ui::Font::systemFont(15);
  // Computed once from the dishes; both amount labels in the block start with this text.
  const std::string amount = base::yuanText(foodTotal(foodArr_));

  auto panel = newUIViewWithBgColor(content, ui::Color::whiteColor());
  panel->makeConstraints({panel->topAnchor() == content.topAnchor() + 10, panel->leftAnchor() == content.leftAnchor(),
                          panel->rightAnchor() == content.rightAnchor()});

  auto label = [&](const char* text) { return newUILableWithText(*panel, std::string(text), ui::Color::black(), font); };
  auto nameTitle = label("联系人:");
  nameField_ = newUITextFieldWithPlaceholder(*panel, std::string("请输入联系人"));
  auto numTitle = label("人数:");
  numField_ = newUITextFieldWithPlaceholder(*panel, std::string("请输入预约人数"), ui::KeyboardType::NumberPad);
  auto telTitle = label("电话:");
  telField_ = newUITextFieldWithPlaceholder(*panel, std::string("请输入联系电话"), ui::KeyboardType::PhonePad);
  auto timeTitle = label("时间:");
  // Taken once, this moment is both the field's starting date and the picker's earliest choice, so
  // no arrival before the form was opened can be picked.
  base::Date start = AFDataDefine_Additions::currentCustomDate();
  timeField_ = kit::QUTextField::initWithPlaceholder(std::string("请选择预计到达时间"), start);
  panel->addSubview(timeField_);
  auto addressTitle = label("地址:");
  addressField_ = newUITextFieldWithPlaceholder(*panel, std::string("请输入送达地址"));
  for (auto* field : {nameField_.get(), numField_.get(), telField_.get(), static_cast<ui::TextField*>(timeField_.get())}) {
    field->setFont(font);
  }
  for (auto* field : {nameField_.get(), numField_.get(), telField_.get(), static_cast<ui::TextField*>(timeField_.get()),
                      addressField_.get()}) {
    bordered(*field);
  }
  // The mode, time zone and minimum are set only when the field has a picker.
  if (auto& picker = timeField_->datePickerView()) {
    picker->setDatePickerMode(ui::DatePickerMode::DateAndTime);
    picker->setTimeZone(QUTimeZoneCreation::timeZoneWithChinaSimple());
    picker->setMinimumDate(start);
  }
  timeField_->updateValue();
  // The field's text is the only record of the chosen time.
  timeField_->setCallBackDate([](std::optional<base::Date>, const std::optional<std::string>&) {});

  nameTitle->makeConstraints({nameTitle->topAnchor() == panel->topAnchor() + 10,
                              nameTitle->leftAnchor() == panel->leftAnchor() + 10, nameTitle->widthAnchor() == 60,
                              nameTitle->heightAnchor() == kRow});
  nameField_->makeConstraints({nameField_->topAnchor() == nameTitle->topAnchor(),
                               nameField_->leftAnchor() == nameTitle->rightAnchor(),
                               nameField_->heightAnchor() == kRow});
  numTitle->makeConstraints({numTitle->topAnchor() == nameTitle->topAnchor(),
                             numTitle->leftAnchor() == nameField_->rightAnchor() + 10, numTitle->widthAnchor() == 60,
                             numTitle->heightAnchor() == kRow});
  // Sharing its width with the name field while pinned to the panel's right edge splits the top
  // row into two equal fields.
  numField_->makeConstraints({numField_->topAnchor() == nameTitle->topAnchor(),
                              numField_->leftAnchor() == numTitle->rightAnchor(),
                              numField_->rightAnchor() == panel->rightAnchor() - 10,
                              numField_->widthAnchor() == nameField_->widthAnchor(), numField_->heightAnchor() == kRow});
  // Each remaining row hangs 10 points under the title above it, starting under the name row, and
  // its field ends where the people field ends, so all right edges line up.
  ui::View* above = nameTitle.get();
  for (auto [title, field] : {std::pair<ui::View*, ui::View*>{telTitle.get(), telField_.get()},
                              std::pair<ui::View*, ui::View*>{timeTitle.get(), timeField_.get()},
                              std::pair<ui::View*, ui::View*>{addressTitle.get(), addressField_.get()}}) {
    title->makeConstraints({title->topAnchor() == above->bottomAnchor() + 10, title->leftAnchor() == panel->leftAnchor() + 10,
                            title->widthAnchor() == 60, title->heightAnchor() == kRow});
    field->makeConstraints({field->topAnchor() == title->topAnchor(), field->leftAnchor() == title->rightAnchor(),
                            field->rightAnchor() == numField_->rightAnchor(), field->heightAnchor() == kRow});
    above = title;
  }
  auto line1 = newDefaultLineView(*panel);
  line1->makeConstraints({line1->topAnchor() == addressTitle->bottomAnchor() + 10, line1->leftAnchor() == panel->leftAnchor(),
                          line1->rightAnchor() == panel->rightAnchor(), line1->heightAnchor() == 1});

  auto amounts = addOrderAmountsBlock(*panel, *line1, amount, font, kRow, 10);
  goodsPriceLable_ = amounts.goodsPriceLable;
  totalLable_ = amounts.totalLable;
  noteTextView_ = amounts.noteTextView;
  // The amounts block leaves the panel's height open; tying the bottom 20 points under the note
  // box closes it, so the pay button can sit below.
  panel->makeConstraints({panel->bottomAnchor() == noteTextView_->bottomAnchor() + 20});

  addOrderPayButton(content, *panel, this, &FoodTypeYuyueVC::payMethod);
}

void FoodTypeYuyueVC::viewDidLoad() {
  kit::QUScrollVC::viewDidLoad();
  setTitle("确认订单");
}

shop::FormAsItStands FoodTypeYuyueVC::formAsItStands() const {
  // The fields are checked in this order, so when both telephone and name are empty the telephone
  // message is the one returned.
  const std::pair<ui::TextField*, const char*> checks[] = {
      {telField_.get(), "请输入手机号"},
      {nameField_.get(), "请输入姓名"},
      {numField_.get(), "请输入预约人数"},
      {timeField_.get(), "请选择预约到达时间"},
      {addressField_.get(), "请输入地址"},
  };
  for (const auto& [field, message] : checks)
    if (field->text().empty()) return message;
  // Dishes without an amount are never reserved: the server would be sent no amount.
  auto total = foodTotal(foodArr_);
  if (!total) return shop::OrderSubmitVC::kNoAmountText;
  std::string note = foodOrderNote(foodArr_, noteTextView_->text());
  // What the reservation sends, as typed.
  base::Fields sent = {{"money", base::centsText(*total)}, {"note", note},
                       {"mobile", telField_->text()},        {"name", nameField_->text()},
                       {"number", numField_->text()},        {"time", timeField_->text()},
                       {"address", addressField_->text()}};
  // The confirmation gets the people count parsed from its text, while the sent fields keep it as
  // typed.
  auto form = shop::tableConfirmation(note, shop::countOfText(numField_->text()),
                                      {nameField_->text(), telField_->text(), addressField_->text()}, total,
                                      std::move(sent), foodArr_);
  // Captures the total, the note and the form's chosen fields by value, so a later send uses what
  // was confirmed rather than whatever the fields hold by then.
  auto send = [total = *total, note, typed = form.chosen](const api::Tag& tag,
                                                          api::Completion<std::optional<std::string>> call) {
    api::APIClient::sharedClient().orderFoodYuyueWithTag(
        tag, total, note, typed["mobile"].get<std::string>(), typed["name"].get<std::string>(),
        typed["number"].get<std::string>(), typed["time"].get<std::string>(), typed["address"].get<std::string>(),
        std::move(call));
  };
  // Returned as a form plus its sender; each failed check above returns only its message text
  // instead.
  return shop::FormSubmit{std::move(form), std::move(send)};
}

void FoodTypeYuyueVC::payMethod(ui::Button*) {
  // The form as it stands, which its session registers once; the dishes leave the cart as the payment of
  // the reservation opens.
  std::weak_ptr<FoodTypeYuyueVC> weak = ui::shared(this);
  // The form is produced by the closure each time it is called, so edits made after loading are
  // what get reserved; the session, the shop id and the progress text are passed alongside.
  shop::reserveAndPay(
      *this, session_,
      [weak]() -> shop::FormAsItStands {
        // Held weakly so that a pending session does not keep a closed screen alive; once the
        // screen is gone, the provider yields an empty text instead of a form.
        auto self = weak.lock();
        if (!self) return "";
        return self->formAsItStands();
      },
      shopId_, "预约中...");
}

}  // namespace food
