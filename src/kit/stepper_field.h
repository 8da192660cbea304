#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "ui/button.h"
#include "ui/control.h"
#include "ui/text_field.h"

namespace kit {

// The quantity control: a bordered box with a "-" button, a number field and a "+" button. A tap steps
// the value once; a button held down steps first after 0.5 s and then every 0.1 s until it is let go.
// A step never passes minValue or maxValue. A number typed into the field (when typing is on) becomes
// the value, held within the bounds; text that is no number leaves the value as it was, and a field
// emptied shows that value in place of its text until a number is typed. Enter ends the typing, and so
// does Tab with no input after it. Every change, a step at a bound too, is reported to callBack with
// the value cut to a whole number. The value is held in double precision, so every whole count a line
// can have is kept exactly. Make it with ui::make and give it a frame.
class StepperField : public ui::Control {
 public:
  using CallBack = std::function<void(int32_t value)>;

  StepperField();
  void didInit() override;

  double currentValue() const { return currentValue_; }
  // Shows the value with numDecimals digits after the point; neither holds it within the bounds nor
  // reports it.
  void setCurrentValue(double value);
  double stepValue() const { return stepValue_; }
  void setStepValue(double step) { stepValue_ = step; }
  double minValue() const { return minValue_; }
  void setMinValue(double value) { minValue_ = value; }
  double maxValue() const { return maxValue_; }
  void setMaxValue(double value) { maxValue_ = value; }
  int32_t numDecimals() const { return numDecimals_; }
  void setNumDecimals(int32_t count);
  bool isEditableTextField() const { return isEditableTextField_; }
  void setIsEditableTextField(bool editable);
  // -1 after a step down, 1 after a step up.
  int32_t typeChange() const { return typeChange_; }
  void setCallBack(CallBack callBack) { callBack_ = std::move(callBack); }

  // One step: down for -1, up for anything else.
  void setTypeChange(int32_t direction);
  // "0", or "0." and numDecimals zeros.
  std::string getPlaceholderText() const;

  const std::shared_ptr<ui::Button>& plusButton() const { return plusButton_; }
  const std::shared_ptr<ui::Button>& minusButton() const { return minusButton_; }
  const std::shared_ptr<ui::TextField>& textField() const { return textField_; }

  void layoutSubviews() override;

  static constexpr double kRepeatDelay = 0.5;
  static constexpr double kRepeatInterval = 0.1;

 private:
  void didPressPlusButton();
  void didPressMinusButton();
  void didBeginPlusLongTap();
  void didBeginMinusLongTap();
  void beginLongTap(int32_t direction);
  void didEndLongTap();
  void backgroundLongTapLoop();
  void longTapLoop();
  void didChangeTextField();
  void didEndEditingTextField();
  void programmaticallyCreatedStepperDidStep();
  void endFieldEditing();
  // The value as the field shows it, with numDecimals digits after the point.
  std::string valueText(double value) const;

  std::shared_ptr<ui::Button> minusButton_, plusButton_;
  std::shared_ptr<ui::View> leftLine_, rightLine_;
  std::shared_ptr<ui::TextField> textField_;
  CallBack callBack_;
  double currentValue_ = 1;
  double stepValue_ = 1;
  double minValue_ = -std::numeric_limits<double>::infinity();
  double maxValue_ = std::numeric_limits<double>::infinity();
  int32_t numDecimals_ = 0;
  int32_t typeChange_ = 0;
  int32_t longTapDirection_ = 1;
  bool isEditableTextField_ = true;
};

}  // namespace kit
