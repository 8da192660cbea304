/*
 * Shows a date, or a count-down duration, on a PickerView whose wheels fields() lists for the
 * current mode; the data source callbacks and showDate map each wheel index through that list. The
 * date is one instant, split into components in zone() whenever rows are read or chosen.
 * Count-down mode keeps its seconds in countDown_ instead. A turn of a wheel goes through
 * pickerViewDidSelectRow to pickDate or setCountDownDuration and sends the value-changed event,
 * while the setters only redraw.
 */
#include "ui/date_picker.h"

#include <algorithm>
#include <cstdio>

namespace ui {

namespace {
// Pads to two digits, so 5 becomes "05"; used for hour and minute rows outside count-down mode.
std::string twoDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}
}  // namespace

DatePicker::DatePicker(Rect frame) : Control(frame), date_(base::now()) {}

void DatePicker::didInit() {
  Control::didInit();
  picker_ = make<PickerView>(bounds());
  picker_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  addSubview(picker_);
  picker_->setDelegate(weakAs<PickerViewDelegate>(this));
  picker_->setDataSource(weakAs<PickerViewDataSource>(this));
  // Runs after the picker exists, since showDate does nothing while picker_ is null.
  showDate();
}

std::vector<DatePicker::Field> DatePicker::fields() const {
  switch (mode_) {
    case DatePickerMode::Date: return {Field::Year, Field::Month, Field::Day};
    case DatePickerMode::DateAndTime: return {Field::Year, Field::Month, Field::Day, Field::Hour, Field::Minute};
    case DatePickerMode::Time:
    case DatePickerMode::CountDownTimer: return {Field::Hour, Field::Minute};
  }
  return {};
}

base::TimeZone DatePicker::zone() const { return zone_ ? *zone_ : base::TimeZone::device(); }

void DatePicker::setDatePickerMode(DatePickerMode mode) {
  mode_ = mode;
  picker_->reloadAllComponents();
  showDate();
}

base::Date DatePicker::clampedDate(base::Date date) const {
  if (minimum_ && date < *minimum_) date = *minimum_;
  if (maximum_ && date > *maximum_) date = *maximum_;
  return date;
}

void DatePicker::setDate(base::Date date, bool) {
  // Clamps before storing, so a date outside the bounds is stored as the nearest bound.
  date_ = clampedDate(date);
  showDate();
}

void DatePicker::setMinimumDate(std::optional<base::Date> date) {
  minimum_ = date;
  // Re-applies the bounds to the current date, which may move it; no event is sent.
  setDate(date_);
}

void DatePicker::setMaximumDate(std::optional<base::Date> date) {
  maximum_ = date;
  setDate(date_);
}

void DatePicker::setTimeZone(std::optional<base::TimeZone> zone) {
  zone_ = std::move(zone);
  showDate();
}

void DatePicker::setMinuteInterval(int interval) {
  // Only divisors of 60 are kept, so 15 gives four minute rows and 7 or 0 become 1; the range test
  // runs first, so 60 % 0 is never evaluated.
  minuteInterval_ = interval >= 1 && 60 % interval == 0 ? interval : 1;
  picker_->reloadAllComponents();
  showDate();
}

void DatePicker::setCountDownDuration(double seconds) {
  // Caps at 86340 seconds (23 hours 59 minutes), the most the two wheels can show; negatives
  // become 0.
  countDown_ = std::clamp(seconds, 0.0, 24 * 3600.0 - 60);
  showDate();
}

void DatePicker::pickDate(base::Date date) {
  // Holds this control while action handlers run, since a handler may release it.
  auto keep = shared_from_this();
  setDate(date);
  sendActionsForControlEvents(ControlEventValueChanged);
}

void DatePicker::showDate() {
  if (!picker_) return;
  auto list = fields();
  base::DateComponents c = base::components(date_, zone());
  if (mode_ == DatePickerMode::CountDownTimer) {
    // For example, 5400 seconds gives hour 1 and minute 30; seconds below a minute are not shown.
    c.hour = int(countDown_) / 3600;
    c.minute = (int(countDown_) % 3600) / 60;
  }
  picker_->reloadAllComponents();  // the day wheel follows the month
  for (size_t i = 0; i < list.size(); ++i) {
    int row = 0;
    switch (list[i]) {
      // Rows are offsets: 2016 is row 116, March is row 2, and minute 37 with a 15-minute interval
      // is row 2.
      case Field::Year: row = c.year - kFirstYear; break;
      case Field::Month: row = c.month - 1; break;
      case Field::Day: row = c.day - 1; break;
      case Field::Hour: row = c.hour; break;
      case Field::Minute: row = c.minute / minuteInterval_; break;
    }
    picker_->selectRow(row, int(i), false);
  }
}

int DatePicker::numberOfComponentsInPickerView(PickerView&) { return int(fields().size()); }

int DatePicker::pickerViewNumberOfRowsInComponent(PickerView&, int component) {
  auto list = fields();
  if (component < 0 || size_t(component) >= list.size()) return 0;
  switch (list[size_t(component)]) {
    case Field::Year: return kLastYear - kFirstYear + 1;
    case Field::Month: return 12;
    case Field::Day: {
      base::DateComponents c = base::components(date_, zone());
      // The day count follows the month and year in the current zone, for example 29 for February
      // 2016.
      return base::daysInMonth(c.year, c.month);
    }
    case Field::Hour: return 24;
    case Field::Minute: return 60 / minuteInterval_;
  }
  return 0;
}

std::optional<std::string> DatePicker::pickerViewTitleForRow(PickerView&, int row, int component) {
  auto list = fields();
  if (component < 0 || size_t(component) >= list.size()) return std::nullopt;
  switch (list[size_t(component)]) {
    case Field::Year: return std::to_string(kFirstYear + row) + "年";
    case Field::Month: return std::to_string(row + 1) + "月";
    case Field::Day: return std::to_string(row + 1) + "日";
    case Field::Hour: return mode_ == DatePickerMode::CountDownTimer ? std::to_string(row) + "小时" : twoDigits(row);
    case Field::Minute: {
      int minute = row * minuteInterval_;
      return mode_ == DatePickerMode::CountDownTimer ? std::to_string(minute) + "分钟" : twoDigits(minute);
    }
  }
  return std::nullopt;
}

void DatePicker::pickerViewDidSelectRow(PickerView&, int row, int component) {
  auto list = fields();
  if (component < 0 || size_t(component) >= list.size()) return;
  auto keep = shared_from_this();
  if (mode_ == DatePickerMode::CountDownTimer) {
    // Only the turned wheel takes its row, and the other is rebuilt from countDown_: from 5400
    // seconds, turning hours to 2 gives 9000.
    int hours = list[size_t(component)] == Field::Hour ? row : int(countDown_) / 3600;
    int minutes = list[size_t(component)] == Field::Minute ? row * minuteInterval_ : (int(countDown_) % 3600) / 60;
    setCountDownDuration(hours * 3600.0 + minutes * 60.0);
    sendActionsForControlEvents(ControlEventValueChanged);
    return;
  }
  base::DateComponents c = base::components(date_, zone());
  switch (list[size_t(component)]) {
    case Field::Year: c.year = kFirstYear + row; break;
    case Field::Month: c.month = row + 1; break;
    case Field::Day: c.day = row + 1; break;
    case Field::Hour: c.hour = row; break;
    case Field::Minute: c.minute = row * minuteInterval_; break;
  }
  // A day past the new month's end becomes its last, so the 31st moved to February 2015 becomes
  // the 28th.
  c.day = std::min(c.day, base::daysInMonth(c.year, c.month));
  pickDate(base::dateFrom(c, zone()));
}

void DatePicker::layoutSubviews() {
  Control::layoutSubviews();
  picker_->setFrame(bounds());
}

}  // namespace ui
