#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/time.h"
#include "ui/date_picker.h"
#include "ui/picker_view.h"
#include "ui/text_field.h"

namespace kit {

// A text field whose input is a wheel instead of the keyboard: a list wheel over texts (list mode) or
// a date wheel (date mode), with a cancel-and-done bar above it. Done shows the choice and hands it to
// the owner's callback; cancel puts back the text the field showed when editing began and hands the
// callback nothing. Without rows and without a date it is a plain text field. A wheel field is its own
// text-field delegate. Make it with ui::make.
class QUTextField : public ui::TextField,
                    public ui::TextFieldDelegate,
                    public ui::PickerViewDataSource,
                    public ui::PickerViewDelegate {
 public:
  using CallBack = std::function<void(const std::optional<std::string>& text)>;
  using CallBackDate = std::function<void(std::optional<base::Date> date, const std::optional<std::string>& text)>;

  using ui::TextField::TextField;
  void didInit() override;

  // A list field with the placeholder and rows; a date field with the placeholder showing the date.
  static std::shared_ptr<QUTextField> initWithPlaceholder(const std::optional<std::string>& placeholder,
                                                          std::vector<std::string> data);
  static std::shared_ptr<QUTextField> initWithPlaceholder(const std::optional<std::string>& placeholder, base::Date date);

  // Each setter below sets the input up again (plain, list or date).
  bool pickerInput() const { return pickerInput_; }
  void setPickerInput(bool pickerInput);
  const std::vector<std::string>& dataArr() const { return dataArr_; }
  // A list with rows turns the wheel input on, an empty one off.
  void setDataArr(std::vector<std::string> dataArr);
  const std::optional<base::Date>& date() const { return date_; }
  // A date turns the wheel input on and moves the wheel to it; nullopt turns it off.
  void setDate(std::optional<base::Date> date);
  // Preselect the first row (list) or show the date at once (date) when the wheel is set up; on.
  bool pickerShowFirstRow() const { return pickerShowFirstRow_; }
  void setPickerShowFirstRow(bool show) { pickerShowFirstRow_ = show; }

  // Told by done (the choice) and cancel (nothing) in list mode.
  void setCallBack(CallBack callBack) { callBack_ = std::move(callBack); }
  // Told by done (date and text) and cancel (nothing) in date mode.
  void setCallBackDate(CallBackDate callBack) { callBackDate_ = std::move(callBack); }

  // The wheels, made once when first needed and dropped in plain mode. Owners may set the date
  // wheel's mode, time zone and minimum date, then call updateValue.
  const std::shared_ptr<ui::PickerView>& pickerView() const { return pickerView_; }
  const std::shared_ptr<ui::DatePicker>& datePickerView() const { return datePickerView_; }
  // The value under the wheel, between a turn and done.
  const std::optional<std::string>& selectText() const { return selectText_; }
  const std::optional<base::Date>& selectDate() const { return selectDate_; }

  // Shows the date wheel's value as text again (after its mode or zone changed).
  void updateValue();
  // The bar's cancel and done.
  void leftMethod();
  void rightMethod();
  // The date wheel turned (nullptr: show the wheel's or the field's date).
  void dateFieldChooseDate(ui::DatePicker* sender);
  void loadDataWithSelectRow(int row, int component, bool animated);

  // Its own wheel's data source and delegate.
  int numberOfComponentsInPickerView(ui::PickerView& picker) override;
  int pickerViewNumberOfRowsInComponent(ui::PickerView& picker, int component) override;
  std::optional<std::string> pickerViewTitleForRow(ui::PickerView& picker, int row, int component) override;
  void pickerViewDidSelectRow(ui::PickerView& picker, int row, int component) override;
  // Its own delegate while it has a wheel.
  void textFieldDidBeginEditing(ui::TextField& field) override;
  void textFieldDidEndEditing(ui::TextField& field) override;

 private:
  void loadSubPickerView();

  std::vector<std::string> dataArr_;
  std::optional<base::Date> date_;
  CallBack callBack_;
  CallBackDate callBackDate_;
  std::shared_ptr<ui::PickerView> pickerView_;
  std::shared_ptr<ui::DatePicker> datePickerView_;
  std::optional<base::Date> selectDate_;
  std::optional<std::string> selectText_;
  std::optional<std::string> textWhenEditingBegan_;
  bool pickerInput_ = false;
  bool pickerShowFirstRow_ = true;
};

}  // namespace kit
