#pragma once

#include <memory>
#include <optional>

#include "base/time.h"
#include "ui/control.h"
#include "ui/picker_view.h"

namespace ui {

enum class DatePickerMode : uint8_t { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

// Wheels for a date in a time zone: year, month and day ("2016年", "3月", "7日") in date mode; those and
// hour and minute in date-and-time mode; hour and minute in time mode; hours and minutes of a duration
// in count-down mode. A turn of a wheel by the member moves the date (a day past the month's end
// becomes its last day), keeps it within the minimum and maximum dates, and sends
// ControlEventValueChanged. Setting the date in code sends nothing.
class DatePicker : public Control, public PickerViewDataSource, public PickerViewDelegate {
 public:
  explicit DatePicker(Rect frame = {0, 0, 320, 216});
  void didInit() override;

  DatePickerMode datePickerMode() const { return mode_; }
  void setDatePickerMode(DatePickerMode mode);
  base::Date date() const { return date_; }
  void setDate(base::Date date, bool animated = false);
  std::optional<base::Date> minimumDate() const { return minimum_; }
  void setMinimumDate(std::optional<base::Date> date);
  std::optional<base::Date> maximumDate() const { return maximum_; }
  void setMaximumDate(std::optional<base::Date> date);
  // The zone the wheels show; nullopt: the device's zone.
  const std::optional<base::TimeZone>& timeZone() const { return zone_; }
  void setTimeZone(std::optional<base::TimeZone> zone);
  int minuteInterval() const { return minuteInterval_; }
  void setMinuteInterval(int interval);
  // Seconds, in count-down mode.
  double countDownDuration() const { return countDown_; }
  void setCountDownDuration(double seconds);

  // As the member turning the wheels to the date: the date moves (within the bounds) and
  // ControlEventValueChanged is sent.
  void pickDate(base::Date date);

  const std::shared_ptr<PickerView>& pickerView() const { return picker_; }
  void layoutSubviews() override;

  // Its wheels' data source and delegate.
  int numberOfComponentsInPickerView(PickerView& picker) override;
  int pickerViewNumberOfRowsInComponent(PickerView& picker, int component) override;
  std::optional<std::string> pickerViewTitleForRow(PickerView& picker, int row, int component) override;
  void pickerViewDidSelectRow(PickerView& picker, int row, int component) override;

  // The years the year wheel offers.
  static constexpr int kFirstYear = 1900, kLastYear = 2100;

 private:
  enum class Field : uint8_t { Year, Month, Day, Hour, Minute };
  std::vector<Field> fields() const;
  base::TimeZone zone() const;
  base::Date clampedDate(base::Date date) const;
  void showDate();

  std::shared_ptr<PickerView> picker_;
  std::optional<base::TimeZone> zone_;
  std::optional<base::Date> minimum_, maximum_;
  base::Date date_ = 0;
  double countDown_ = 0;
  int minuteInterval_ = 1;
  DatePickerMode mode_ = DatePickerMode::DateAndTime;
};

}  // namespace ui
