/*
 * Turns a text field into one whose input is a wheel. The row, date and picker-flag setters all go
 * through loadSubPickerView, which picks plain, date or list mode; rows win over a date. Each
 * wheel is made once and the other one is dropped. Turning a wheel only updates selectText_ and
 * selectDate_. Done copies them into the text and hands them to the callback, while cancel
 * restores the text saved when editing began.
 */
#include "kit/text_field.h"

#include "ui/keyboard.h"

namespace kit {

// Starts as a plain field, which also clears any text.
void QUTextField::didInit() {
  ui::TextField::didInit();
  setPickerInput(false);
  pickerShowFirstRow_ = true;
}

// The flag set here is recomputed by setDataArr, so empty rows still give a plain field.
std::shared_ptr<QUTextField> QUTextField::initWithPlaceholder(const std::optional<std::string>& placeholder,
                                                              std::vector<std::string> data) {
  auto field = ui::make<QUTextField>();
  field->pickerInput_ = true;
  field->setPlaceholder(placeholder);
  field->setDataArr(std::move(data));
  return field;
}

std::shared_ptr<QUTextField> QUTextField::initWithPlaceholder(const std::optional<std::string>& placeholder,
                                                              base::Date date) {
  auto field = ui::make<QUTextField>();
  field->pickerInput_ = true;
  field->setPlaceholder(placeholder);
  field->setDate(date);
  return field;
}

void QUTextField::setPickerInput(bool pickerInput) {
  pickerInput_ = pickerInput;
  loadSubPickerView();
}

void QUTextField::setDataArr(std::vector<std::string> dataArr) {
  dataArr_ = std::move(dataArr);
  // The flag follows the rows, so setting rows after setPickerInput(false) turns the wheel back
  // on.
  pickerInput_ = !dataArr_.empty();
  loadSubPickerView();
}

void QUTextField::setDate(std::optional<base::Date> date) {
  date_ = date;
  pickerInput_ = date_.has_value();
  loadSubPickerView();
  // Moves an existing date wheel to the new date. When rows are set there is no date wheel, so the
  // date is only stored.
  if (datePickerView_ && date_) datePickerView_->setDate(*date_);
}

void QUTextField::loadSubPickerView() {
  // Going plain erases whatever the field showed, including typed text.
  if (!pickerInput_ || (dataArr_.empty() && !date_)) {
    // A plain field: the keyboard again, and no wheel or bar left over.
    pickerView_ = nullptr;
    datePickerView_ = nullptr;
    selectText_ = std::nullopt;
    selectDate_ = std::nullopt;
    setInputView(nullptr);
    setInputAccessoryView(nullptr);
    setText(std::nullopt);
    return;
  }
  // The field becomes its own delegate so that beginning and ending an edit record the text that
  // cancel restores.
  setDelegate(ui::weakAs<ui::TextFieldDelegate>(this));
  setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
  setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
  ui::KeyboardManager::addCancelDoneOnKeyboard(*this, this, &QUTextField::leftMethod, &QUTextField::rightMethod);

  // Date mode is used only when there are no rows. The date wheel is built once with DateAndTime
  // mode; a wheel that already exists keeps the mode and time zone its owner gave it.
  if (dataArr_.empty()) {
    if (!datePickerView_) {
      datePickerView_ = ui::make<ui::DatePicker>();
      datePickerView_->setDatePickerMode(ui::DatePickerMode::DateAndTime);
      datePickerView_->setDate(*date_);
      datePickerView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
      datePickerView_->addTarget(this, &QUTextField::dateFieldChooseDate, ui::ControlEventValueChanged);
    }
    pickerView_ = nullptr;
    setInputView(datePickerView_);
    if (pickerShowFirstRow_) dateFieldChooseDate(nullptr);
    return;
  }

  if (!pickerView_) {
    pickerView_ = ui::make<ui::PickerView>();
    pickerView_->setShowsSelectionIndicator(true);
    pickerView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    pickerView_->setDelegate(ui::weakAs<ui::PickerViewDelegate>(this));
    pickerView_->setDataSource(ui::weakAs<ui::PickerViewDataSource>(this));
  } else {
    pickerView_->reloadAllComponents();
  }
  datePickerView_ = nullptr;
  setInputView(pickerView_);
  // Preselecting only sets selectText_. With rows {"A","B"} and an empty field, selectText_
  // becomes "A", but the field stays empty until done.
  if (pickerShowFirstRow_ && text().empty()) loadDataWithSelectRow(0, 0, false);
}

void QUTextField::updateValue() {
  if (date_) dateFieldChooseDate(nullptr);
}

void QUTextField::dateFieldChooseDate(ui::DatePicker* sender) {
  // The date comes from the turned wheel first, then the field's own wheel, then the field's date;
  // when none is available, the selection and the text are cleared.
  std::optional<base::Date> chosen = sender ? std::optional(sender->date())
                                     : datePickerView_ ? std::optional(datePickerView_->date())
                                                       : date_;
  if (!chosen) {
    selectText_ = std::nullopt;
    selectDate_ = std::nullopt;
    setText(std::nullopt);
    return;
  }
  // With no wheel the mode counts as Time, and Time and other modes get an empty pattern. The zone
  // is the wheel's if it has one, otherwise the device's.
  ui::DatePickerMode mode = datePickerView_ ? datePickerView_->datePickerMode() : ui::DatePickerMode::Time;
  std::string pattern = mode == ui::DatePickerMode::Date          ? "yyyy-MM-dd"
                        : mode == ui::DatePickerMode::DateAndTime ? "yyyy-MM-dd HH:mm:ss"
                                                                  : "";
  base::TimeZone zone = datePickerView_ && datePickerView_->timeZone() ? *datePickerView_->timeZone()
                                                                      : base::TimeZone::device();
  selectText_ = base::DateFormatter(pattern, zone).format(*chosen);
  selectDate_ = chosen;
  setText(selectText_);
}

void QUTextField::loadDataWithSelectRow(int row, int, bool) {
  // Out-of-range rows leave the previous selection in place; the component and animated arguments
  // are ignored.
  if (row >= 0 && size_t(row) < dataArr_.size()) selectText_ = dataArr_[size_t(row)];
}

void QUTextField::rightMethod() {
  // Keeps the field alive while the callback runs, and each callback is copied before the call so
  // it may replace itself. In date mode the text and date are saved first, because setDate
  // rebuilds the wheel and can overwrite selectText_ from the wheel's own value.
  auto self = ui::shared(this);
  if (callBack_ && pickerView_) {
    setText(selectText_);
    auto callBack = callBack_;
    callBack(selectText_);
  } else if (callBackDate_ && datePickerView_) {
    setText(selectText_);
    auto text = selectText_;
    auto date = selectDate_;
    if (date) setDate(date);
    auto callBack = callBackDate_;
    callBack(date, text);
  }
  resignFirstResponder();
}

void QUTextField::leftMethod() {
  auto self = ui::shared(this);
  // The member changed their mind: the field shows again what it showed before, and the date wheel
  // goes back to the field's date for the next time.
  if (datePickerView_ && date_) {
    datePickerView_->setDate(*date_);
    selectDate_ = date_;
  }
  // The saved text exists only between begin and end of an edit. Only date mode also resets
  // selectText_; a list keeps its last turned row.
  if (textWhenEditingBegan_) {
    setText(textWhenEditingBegan_);
    if (datePickerView_) selectText_ = textWhenEditingBegan_;
  }
  if (callBack_ && pickerView_) {
    auto callBack = callBack_;
    callBack(std::nullopt);
  } else if (callBackDate_ && datePickerView_) {
    auto callBack = callBackDate_;
    callBack(std::nullopt, std::nullopt);
  }
  resignFirstResponder();
}

int QUTextField::numberOfComponentsInPickerView(ui::PickerView&) { return 1; }

int QUTextField::pickerViewNumberOfRowsInComponent(ui::PickerView&, int) { return int(dataArr_.size()); }

std::optional<std::string> QUTextField::pickerViewTitleForRow(ui::PickerView&, int row, int) {
  if (row < 0 || size_t(row) >= dataArr_.size()) return std::nullopt;
  return dataArr_[size_t(row)];
}

void QUTextField::pickerViewDidSelectRow(ui::PickerView&, int row, int component) {
  loadDataWithSelectRow(row, component, true);
}

void QUTextField::textFieldDidBeginEditing(ui::TextField&) { textWhenEditingBegan_ = text(); }

void QUTextField::textFieldDidEndEditing(ui::TextField&) { textWhenEditingBegan_ = std::nullopt; }

}  // namespace kit
