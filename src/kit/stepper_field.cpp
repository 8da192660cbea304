/*
 * Keeps a number that "-" and "+" change by a step within bounds, or that is typed into the field
 * between them. didInit builds the row and wires every event; layoutSubviews places it left to
 * right. A tap steps on TouchUpInside. A held button steps through a chain of main run-loop tasks
 * stored under this stepper and "longTap", and any end of the touch cancels that chain. Steps and
 * edits send ValueChanged, which the control also routes to itself to report the value, cut to an
 * int32, to callBack.
 */
#include "kit/stepper_field.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "base/run_loop.h"

namespace kit {
namespace {

constexpr ui::Color kGrey = ui::Color::white(0.6f);
constexpr const char* kRepeatKey = "longTap";

// The number the whole text spells; nullopt for empty text or anything else.
std::optional<double> typedNumber(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

StepperField::StepperField() = default;

void StepperField::didInit() {
  ui::Control::didInit();
  setBackgroundColor(ui::Color::clear());
  setClipsToBounds(true);
  setBorderWidth(1);
  setBorderColor(kGrey);
  setCornerRadius(2);

  auto makeButton = [this](const char* title) {
    auto button = ui::make<ui::Button>(ui::ButtonType::Custom);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(kGrey, ui::ControlStateNormal);
    button->setTakesRepeatedTaps(true);  // each click steps once
    addSubview(button);
    return button;
  };
  auto makeLine = [this] {
    auto line = ui::make<ui::View>();
    line->setBackgroundColor(kGrey);
    addSubview(line);
    return line;
  };
  minusButton_ = makeButton("-");
  leftLine_ = makeLine();
  textField_ = ui::make<ui::TextField>();
  textField_->setTextAlignment(ui::TextAlignment::Center);
  textField_->setTextColor(ui::Color::white(0.22f));
  textField_->setBackgroundColor(ui::Color::clear());
  textField_->setFont(ui::Font::systemFont(14));
  textField_->setBorderStyle(ui::TextBorderStyle::None);
  textField_->setKeyboardType(ui::KeyboardType::NumberPad);
  // numDecimals_ is still 0 here, so the placeholder is "0".
  textField_->setPlaceholder(getPlaceholderText());
  addSubview(textField_);
  rightLine_ = makeLine();
  plusButton_ = makeButton("+");

  // TouchDownRepeat is included so that each press of a fast series restarts the hold timer rather
  // than leaving an older one running.
  constexpr uint32_t kDown = ui::ControlEventTouchDown | ui::ControlEventTouchDownRepeat;
  // Any way a touch can end, dragging out included, cancels the repeat. Only TouchUpInside adds
  // the tap's own step.
  constexpr uint32_t kEnd = ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside |
                            ui::ControlEventTouchDragExit | ui::ControlEventTouchCancel;
  minusButton_->addTarget(this, &StepperField::didPressMinusButton, ui::ControlEventTouchUpInside);
  minusButton_->addTarget(this, &StepperField::didBeginMinusLongTap, kDown);
  minusButton_->addTarget(this, &StepperField::didEndLongTap, kEnd);
  plusButton_->addTarget(this, &StepperField::didPressPlusButton, ui::ControlEventTouchUpInside);
  plusButton_->addTarget(this, &StepperField::didBeginPlusLongTap, kDown);
  plusButton_->addTarget(this, &StepperField::didEndLongTap, kEnd);
  textField_->addTarget(this, &StepperField::didChangeTextField, ui::ControlEventEditingChanged);
  textField_->addTarget(this, &StepperField::didEndEditingTextField, ui::ControlEventEditingDidEnd);
  textField_->addTarget(this, &StepperField::endFieldEditing, ui::ControlEventEditingDidEndOnExit);
  textField_->setLeavesOnTabAtEnd(true);
  // The stepper targets itself, so every ValueChanged reaches callBack, whether it comes from a
  // tap, a hold or typing.
  addTarget(this, &StepperField::programmaticallyCreatedStepperDidStep, ui::ControlEventValueChanged);
  // Shows "1" without sending ValueChanged, so a new stepper reports nothing.
  setCurrentValue(1);
}

void StepperField::layoutSubviews() {
  ui::Control::layoutSubviews();
  const ui::Rect b = bounds();
  // Two buttons, the field 5 points wider than a button, and two 1-point lines.
  double button = std::max(0.0, (b.width() - 7) / 3);
  double x = 0;
  auto place = [&](ui::View& view, double width) {
    view.setFrame({x, 0, width, b.height()});
    x += width;
  };
  place(*minusButton_, button);
  place(*leftLine_, 1);
  place(*textField_, button + 5);
  place(*rightLine_, 1);
  place(*plusButton_, button);
}

std::string StepperField::valueText(double value) const {
  char text[64];
  // %.*f rounds: 2.7 with no decimals shows "3", while currentValue_ stays 2.7.
  std::snprintf(text, sizeof text, "%.*f", int(numDecimals_), value);
  return text;
}

void StepperField::setCurrentValue(double value) {
  currentValue_ = value;
  textField_->setText(valueText(value));
}

void StepperField::setNumDecimals(int32_t count) {
  // Clamped to 0…10: −2 becomes 0 and 12 becomes 10. The value is then shown again in the new
  // format.
  numDecimals_ = std::max<int32_t>(0, std::min<int32_t>(count, 10));
  textField_->setPlaceholder(getPlaceholderText());
  setCurrentValue(currentValue_);
}

void StepperField::setIsEditableTextField(bool editable) {
  isEditableTextField_ = editable;
  textField_->setEnabled(editable);
}

std::string StepperField::getPlaceholderText() const {
  std::string text = "0";
  if (numDecimals_ > 0) {
    text.push_back('.');
    text.append(size_t(numDecimals_), '0');
  }
  return text;
}

void StepperField::setTypeChange(int32_t direction) {
  typeChange_ = direction;
  double value;
  if (direction == -1) {
    // A value already at or below the minimum jumps to it. Otherwise the step is capped: at 4 with
    // step 3 and maximum 5, "+" gives min(7, 5) = 5.
    value = currentValue_ > minValue_ ? std::max(currentValue_ - stepValue_, minValue_) : minValue_;
  } else {
    value = currentValue_ < maxValue_ ? std::min(currentValue_ + stepValue_, maxValue_) : maxValue_;
  }
  setCurrentValue(value);
}

void StepperField::endFieldEditing() { textField_->endEditing(true); }

void StepperField::didPressPlusButton() {
  // Typing ends before the step, so the end-of-editing rewrite shows the value the step starts
  // from.
  endFieldEditing();
  setTypeChange(1);
  sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void StepperField::didPressMinusButton() {
  endFieldEditing();
  setTypeChange(-1);
  sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void StepperField::didBeginPlusLongTap() { beginLongTap(1); }

void StepperField::didBeginMinusLongTap() { beginLongTap(-1); }

void StepperField::beginLongTap(int32_t direction) {
  endFieldEditing();
  longTapDirection_ = direction;
  base::RunLoop& loop = base::RunLoop::main();
  // Only one repeat chain per stepper: an older task under this stepper's key is dropped. Other
  // steppers' chains have their own owner and are untouched.
  loop.cancel(this, kRepeatKey);
  // The task holds the stepper weakly, so a stepper destroyed while held is never called.
  loop.after(kRepeatDelay, [weak = ui::weak(this)] {
    if (auto self = weak.lock()) self->backgroundLongTapLoop();
  }, this, kRepeatKey);
}

void StepperField::didEndLongTap() {
  endFieldEditing();
  base::RunLoop::main().cancel(this, kRepeatKey);
}

// Each run steps once and schedules the next one 0.1 s later. The chain ends only when a touch end
// cancels it; held from 0, it steps at 0.5, 0.6, 0.7 and so on.
void StepperField::backgroundLongTapLoop() {
  endFieldEditing();
  longTapLoop();
  base::RunLoop::main().after(kRepeatInterval, [weak = ui::weak(this)] {
    if (auto self = weak.lock()) self->backgroundLongTapLoop();
  }, this, kRepeatKey);
}

void StepperField::longTapLoop() {
  endFieldEditing();
  // The direction is stored per stepper, so two held steppers each repeat their own way.
  setTypeChange(longTapDirection_);
  sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void StepperField::didChangeTextField() {
  // An emptied field still stands for the value it holds, so it shows that value, not "0", until a
  // number is typed or the editing ends.
  textField_->setPlaceholder(textField_->text().empty() ? valueText(currentValue_) : getPlaceholderText());
  if (auto typed = typedNumber(textField_->text())) {
    // A number within the bounds keeps its typed text. With a maximum of 50, a typed 120 becomes
    // 50 and the field is rewritten to "50".
    double held = std::max(minValue_, std::min(*typed, maxValue_));
    currentValue_ = held;
    // A number past a bound is corrected where the member sees it.
    if (held != *typed) setCurrentValue(held);
  }
  // Sent even when the text is no number; the callback then gets the unchanged value.
  sendActionsForControlEvents(ui::ControlEventValueChanged);
}

void StepperField::didEndEditingTextField() {
  textField_->setPlaceholder(getPlaceholderText());
  // The text is rebuilt from the value, so empty or non-numeric text gives way to the held number.
  setCurrentValue(currentValue_);
}

void StepperField::programmaticallyCreatedStepperDidStep() {
  if (!callBack_) return;
  // Cut toward zero; a value beyond the integers (an unbounded stepper driven far) stops at their ends.
  double value = std::trunc(currentValue_);
  // NaN can only come from a NaN value set in code; it is reported as 0.
  if (std::isnan(value)) value = 0;
  value = std::max<double>(std::numeric_limits<int32_t>::min(), std::min<double>(value, std::numeric_limits<int32_t>::max()));
  // A copy is called, so a callback that replaces itself through setCallBack does not destroy the
  // function while it runs.
  auto callBack = callBack_;
  callBack(int32_t(value));
}

}  // namespace kit
