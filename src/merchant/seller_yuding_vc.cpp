/*
 * Runs a booking form in a nine-row table whose rows are rebuilt on every cellForRow call, with
 * the built fields kept in members so their text can be read back. viewDidLoad creates item_ from
 * the seller and the optional combo, and finished edits copy field text into it. On submit,
 * bookingAsItStands prefers what each built field shows over item_ and checks the fields in a
 * fixed order. Movie types build a ticket and go straight to payment. Other types go through
 * shop::reserveAndPay with a callback that reads the form again, sharing session_ with
 * showPayment. viewDidLoad must run before rows are built, because they dereference item_.
 */
#include "merchant/seller_yuding_vc.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "api/api_client.h"
#include "base/log.h"
#include "base/money.h"
#include "kit/view_factories.h"
#include "model/code_tables.h"
#include "model/foundation.h"
#include "model/user.h"
#include "shop/order_pay_session.h"
#include "shop/order_pay_type_vc.h"
#include "shop/order_submit_vc.h"
#include "ui/keyboard.h"
#include "ui/navigation_controller.h"
#include "ui/progress_hud.h"

namespace merchant {

using namespace UIView_AutoSize;

namespace {

// True only when the text is set and not empty.
bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// Returns the first value that has text, else nullopt; for example, {"", "12"} gives "12".
std::optional<std::string> firstNonEmpty(std::initializer_list<std::optional<std::string>> values) {
  for (const auto& value : values) {
    if (hasText(value)) return value;
  }
  return std::nullopt;
}

}  // namespace

// Reads optional leading whitespace, one sign and then digits, stopping at the first other
// character; no digits gives 0. Examples: " 12ab" gives 12, "-5" gives -5, "abc" gives 0,
// "99999999999" gives 2147483647 and "-99999999999" gives -2147483647.
int intValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping at every digit keeps value no greater than INT_MAX, so value * 10 + digit always
    // fits in long long, and the final int cast cannot overflow.
    if (value > INT_MAX) value = INT_MAX;
  }
  return int(negative ? -value : value);
}

// An unset id is checked as an empty string.
bool SellerYudingVC::isFuwu() const { return AFDataDefine_Additions::bespeakidIsFuwuType(bespeakid_.value_or("")); }
bool SellerYudingVC::isMovie() const { return AFDataDefine_Additions::bespeakidIsMovieType(bespeakid_.value_or("")); }

base::Amount SellerYudingVC::amountOf(const model::Bespeak& booking) {
  // The unit price in cents is multiplied by the count. A money text that is no amount, or a
  // product out of range, yields no amount, which bookingAsItStands treats as a failure.
  return base::amountTimes(base::amountCents(booking.money.value_or("")), booking.number);
}

base::Amount SellerYudingVC::amount() const {
  // Before viewDidLoad there is no booking, so there is no amount.
  if (!item_) return std::nullopt;
  return amountOf(*item_);
}

void SellerYudingVC::loadView() {
  QUTVC::loadView();
  auto& table = *tableView();
  double width = table.bounds().width();
  // The footer is built at the table's width when the view loads: the notice takes the top 40
  // points and the button y 50 to 100 of the 150.
  auto footer = ui::make<ui::View>(ui::Rect{0, 0, width, 150});
  auto notice = newUILableWithText(*footer, "*支付成功后，请妥善保管收到的短信，此短信内容将作为您的预约凭证",
                                   ui::Color::red(), ui::Font::systemFont(14));
  notice->setNumberOfLines(0);
  notice->setFrame({10, 0, width - 20, 40});
  // The button calls submitMethod.
  auto button = UIView_Custom::addBButonWithTitle(*footer, "确定预约并支付", this, &SellerYudingVC::submitMethod);
  button->setFrame({10, 50, width - 20, 50});
  table.setTableFooterView(footer);
}

void SellerYudingVC::viewDidLoad() {
  QUTVC::viewDidLoad();
  setTitle("提交订单");
  // A fresh booking is created each time the view loads, so nothing typed earlier carries over.
  item_ = std::make_shared<model::Bespeak>();
  chooseDate_ = AFDataDefine_Additions::currentCustomDate();
  model::Seller none;
  // An empty Seller is read when seller_ is unset, so the lookups below need no null checks.
  const model::Seller& seller = seller_ ? *seller_ : none;
  // The combo's id wins over the seller's: combo "7" with seller "3" gives "7", and an empty combo
  // id gives "3".
  item_->bespeakid = firstNonEmpty({sellerCombo_ ? sellerCombo_->iD : std::nullopt, seller.iD});
  item_->shopid = firstNonEmpty({seller.shop_id, seller.iD});
  item_->money = firstNonEmpty({sellerCombo_ ? sellerCombo_->price : std::nullopt, seller.price});
  // The member id is filled only when a user is logged in.
  if (auto user = model::User::currentUser()) item_->member_id = user->iD;
}

int SellerYudingVC::tableViewNumberOfRowsInSection(ui::TableView&, int) { return kRowCount; }

double SellerYudingVC::tableViewHeightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) {
  // Row 8 holds the note text view, so it is twice as tall as the others.
  return indexPath.row == 8 ? 100 : 50;
}

void SellerYudingVC::tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  tableView.deselectRowAtIndexPath(indexPath, true);
}

ui::TableViewCellPtr SellerYudingVC::tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) {
  const int row = indexPath.row;
  char identifier[32];
  // One identifier per row, so each row reuses only its own kind of cell; "SellerYudingVC8" fits
  // well within 32 bytes.
  std::snprintf(identifier, sizeof identifier, "SellerYudingVC%i", row);
  auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
  if (!cell) {
    cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::string(identifier));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  ui::View& content = *cell->contentView();
  // The content is cleared and rebuilt each time, so the field members below are replaced by new
  // fields whenever their row is rebuilt.
  UIView_Additions::removeAllSubviews(content);

  // Row 0 shows only the seller's name and has no field.
  if (row == 0) {
    auto name = newUILableWithText(content, seller_ ? seller_->name : std::nullopt, ui::Color::black(),
                                   ui::Font::systemFont(16));
    name->makeConstraints({name->leftAnchor() == content.leftAnchor() + 10,
                           name->rightAnchor() == content.rightAnchor() - 10,
                           name->topAnchor() == content.topAnchor(), name->bottomAnchor() == content.bottomAnchor()});
    return cell;
  }

  auto caption = newUILableWithText(content, std::nullopt, ui::Color::gray(), ui::Font::systemFont(14));
  caption->makeConstraints({caption->leftAnchor() == content.leftAnchor() + 10, caption->widthAnchor() == 80,
                            caption->topAnchor() == content.topAnchor(),
                            caption->bottomAnchor() == content.bottomAnchor()});
  auto field = ui::make<kit::QUTextField>();
  content.addSubview(field);
  field->setTag(kFieldTag);
  field->setKeyboardType(ui::KeyboardType::Default);
  // The delegate is held weakly, so a field does not keep the screen alive.
  field->setDelegate(ui::weakAs<ui::TextFieldDelegate>(this));
  field->setEnabled(true);
  field->makeConstraints({field->leftAnchor() == caption->rightAnchor() + 10,
                          field->rightAnchor() == content.rightAnchor() - 10,
                          field->topAnchor() == content.topAnchor() + 10,
                          field->bottomAnchor() == content.bottomAnchor() - 10});
  // Callbacks capture the screen weakly because the screen holds the fields that own them.
  std::weak_ptr<SellerYudingVC> weakSelf = ui::shared(this);

  switch (row) {
    case 1: {
      caption->setText("预订时间:");
      field->setPlaceholder("请选择日期");
      // Showing chooseDate_ keeps the chosen date when the row is rebuilt.
      field->setDate(chooseDate_);
      if (const auto& picker = field->datePickerView()) {
        picker->setDatePickerMode(ui::DatePickerMode::DateAndTime);
        picker->setTimeZone(QUTimeZoneCreation::timeZoneWithChinaSimple());
        // The earliest date allowed is the current date at the moment the row is built.
        picker->setMinimumDate(AFDataDefine_Additions::currentCustomDate());
      }
      field->updateValue();
      field->setCallBackDate([weakSelf](std::optional<base::Date> date, const std::optional<std::string>&) {
        auto self = weakSelf.lock();
        // Only a new date is stored. Submit reads the time from the field's text, not from
        // chooseDate_.
        if (self && date && *date != self->chooseDate_) self->chooseDate_ = *date;
      });
      timeField_ = field;
      break;
    }
    case 2:
      // Service types ask for an address; other types show the combo's name and do not allow
      // editing it.
      if (isFuwu()) {
        caption->setText("预订地址:");
        field->setPlaceholder("请输入预订地址");
        field->setText(item_->address);
        addressField_ = field;
      } else {
        caption->setText("预订套餐:");
        field->setText(sellerCombo_ ? sellerCombo_->name : std::nullopt);
        field->setEnabled(false);
      }
      break;
    case 3:
      caption->setText(isMovie() ? "预订票数:" : "预约份数:");
      field->setPlaceholder(isMovie() ? "请输票数" : "请输入份数");
      field->setKeyboardType(ui::KeyboardType::NumberPad);
      // Only a positive count is shown, so 0 leaves the placeholder visible.
      if (item_->number >= 1) field->setText(std::to_string(item_->number));
      numField_ = field;
      break;
    case 4:
      caption->setText("用户姓名:");
      field->setPlaceholder("请输入姓名");
      field->setText(item_->name);
      nameField_ = field;
      break;
    case 5:
      caption->setText("用户性别:");
      field->setPlaceholder("请选择性别");
      field->setPickerShowFirstRow(true);
      field->setDataArr({"先生", "女士"});
      // Only a gender with text is set, so the picker's own first row stays otherwise.
      if (hasText(item_->gender)) field->setText(item_->gender);
      field->setCallBack([weakSelf](const std::optional<std::string>& text) {
        auto self = weakSelf.lock();
        if (self && text && text != self->item_->gender) self->item_->gender = text;
      });
      sexField_ = field;
      break;
    case 6:
      caption->setText("手机号码:");
      field->setPlaceholder("请输入手机号码");
      field->setKeyboardType(ui::KeyboardType::PhonePad);
      field->setText(item_->mobile);
      telField_ = field;
      break;
    case 7: {
      caption->setText("预约金额:");
      // The amount is recalculated whenever this row is rebuilt, which textFieldDidEndEditing
      // triggers after the count changes.
      field->setText(base::yuanText(amount(), "元"));
      field->setTextColor(ui::Color::red());
      field->setEnabled(false);
      break;
    }
    case 8: {
      caption->setText("备注:");
      // The field is hidden but stays in the cell, and a text view takes its place.
      field->setHidden(true);
      auto note = newUITextView(content);
      note->setPlaceholder("备注为可选项");
      note->setBorderWidth(1);
      note->setBorderColor(ui::Color::gray());
      // noteText_, which textViewDidChange keeps current, restores the note after a rebuild.
      note->setText(noteText_);
      note->setDelegate(ui::weakAs<ui::TextViewDelegate>(this));
      note->makeConstraints({note->leftAnchor() == caption->rightAnchor() + 10,
                             note->rightAnchor() == content.rightAnchor() - 10,
                             note->topAnchor() == content.topAnchor() + 10,
                             note->bottomAnchor() == content.bottomAnchor() - 10});
      noteTextView_ = note;
      break;
    }
    default:
      break;
  }
  return cell;
}

// Fields are told apart by address. The time and gender fields match nothing here; they report
// through their callbacks or are read at submit.
void SellerYudingVC::textFieldDidEndEditing(ui::TextField& field) {
  base::logLine("Text:" + field.text());
  if (&field == nameField_.get()) {
    item_->name = field.text();
  } else if (&field == numField_.get()) {
    item_->number = intValue(field.text());
    // Row 7 is reloaded so the amount follows the new count.
    tableView()->reloadRowsAtIndexPaths({ui::IndexPath::forRow(7, 0)}, ui::TableViewRowAnimation::Automatic);
  } else if (&field == telField_.get()) {
    item_->mobile = field.text();
  } else if (&field == addressField_.get()) {
    item_->address = field.text();
  }
}

void SellerYudingVC::textViewDidChange(ui::TextView& view) {
  // Only the current note view updates noteText_.
  if (&view == noteTextView_.get()) noteText_ = view.text();
}

// Works on a copy, so item_ is unchanged, and returns the message of the first failed check in the
// order time, count, amount, name, mobile, gender, then address for service types only. For
// example, a count field reading "0" gives "请输入预约份数".
std::variant<model::Bespeak, const char*> SellerYudingVC::bookingAsItStands() const {
  model::Bespeak booking = *item_;
  // What a field shows, the text being typed included; a row not built yet shows the booking's own.
  auto shown = [](const std::shared_ptr<kit::QUTextField>& field, const std::optional<std::string>& kept) {
    // An unbuilt field is null, so the booking's own value is kept.
    return field ? std::optional<std::string>(field->text()) : kept;
  };
  booking.time = shown(timeField_, booking.time);
  if (!hasText(booking.time)) return "请选择预订时间";
  // Without a count field, item_'s number is kept.
  if (numField_) booking.number = intValue(numField_->text());
  if (booking.number <= 0) return "请输入预约份数";
  // A price that is no amount, or a total past the bounds, is neither booked nor paid.
  if (!amountOf(booking)) return shop::OrderSubmitVC::kNoAmountText;
  booking.name = shown(nameField_, booking.name);
  if (!hasText(booking.name)) return "请填写用户姓名";
  booking.mobile = shown(telField_, booking.mobile);
  if (!hasText(booking.mobile)) return "请填写手机号码";
  // The gender as the picker shows it now, also when it was turned after an earlier submit.
  booking.gender = shown(sexField_, booking.gender);
  if (!hasText(booking.gender)) return "请选择性别";
  if (isFuwu()) {
    booking.address = shown(addressField_, booking.address);
    if (!hasText(booking.address)) return "请输入地址";
  }
  // The note as it stands: one emptied since an earlier submit is no note.
  booking.note = noteText_.empty() ? std::string(kDefaultNote) : noteText_;
  return booking;
}

shop::FormAsItStands SellerYudingVC::formAsItStands() const {
  auto read = bookingAsItStands();
  if (auto* failed = std::get_if<const char*>(&read)) return *failed;
  const model::Bespeak& booking = std::get<model::Bespeak>(read);
  // The booking is captured by value, so edits made after the read do not change what is posted.
  return shop::FormSubmit{shop::bookingConfirmation(booking, bespeakid_, amountOf(booking)),
                          [booking](const api::Tag& tag, api::Completion<std::optional<std::string>> call) {
                            api::APIClient::sharedClient().bespeaksFromWithTag(tag, booking, std::move(call));
                          }};
}

void SellerYudingVC::submitMethod() {
  // Hides the keyboard before the form is read; the read takes each field's current text either
  // way.
  ui::KeyboardManager::sharedManager().resignFirstResponder();
  if (isMovie()) {
    auto read = bookingAsItStands();
    if (auto* failed = std::get_if<const char*>(&read)) return ui::ProgressHUD::showErrorWithStatus(std::string(*failed));
    const model::Bespeak& booking = std::get<model::Bespeak>(read);
    ui::ProgressHUD::showWithStatus("预订中...");
    auto ticket = std::make_shared<model::OrderYuyueMoviePost>();
    ticket->member_id = booking.member_id;
    ticket->pay_type = 2;
    ticket->number = booking.number;
    ticket->product_id = booking.bespeakid;
    ticket->note = booking.note;
    // Movie bookings skip reserveAndPay and go straight to payment, using shop::memberContact()
    // rather than the form's name and mobile.
    showPayment(shop::cinemaConfirmation(ticket, shop::memberContact(), amountOf(booking)));
    return;
  }
  // The booking as the form now shows it; its session registers each such booking once.
  std::weak_ptr<SellerYudingVC> weak = ui::shared(this);
  shop::reserveAndPay(
      *this, session_,
      [weak]() -> shop::FormAsItStands {
        auto self = weak.lock();
        // Once the screen is gone, an empty failure text is returned in place of a form.
        if (!self) return "";
        return self->formAsItStands();
      },
      item_->shopid, "预订中...");
}

void SellerYudingVC::showPayment(shop::Confirmation confirmation) {
  session_->confirm(std::move(confirmation));
  // The session is confirmed even when there is no navigation controller to push the pay screen
  // onto.
  if (auto* nav = navigationController()) nav->pushViewController(shop::payScreenFor(session_), true);
}

}  // namespace merchant
