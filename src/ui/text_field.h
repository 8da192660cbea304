#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/button.h"
#include "ui/control.h"
#include "ui/label.h"
#include "ui/text_input.h"

namespace ui {

class TextField;

// Optional methods with the platform's defaults.
class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& field) { return (void)field, true; }
  virtual void textFieldDidBeginEditing(TextField& field) { (void)field; }
  virtual bool textFieldShouldEndEditing(TextField& field) { return (void)field, true; }
  virtual void textFieldDidEndEditing(TextField& field) { (void)field; }
  // The member is about to replace `range` of the text with `replacement`; false refuses it.
  virtual bool textFieldShouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) {
    return (void)field, (void)range, (void)replacement, true;
  }
  virtual bool textFieldShouldReturn(TextField& field) { return (void)field, true; }
  // The member tapped the clear button; false keeps the text.
  virtual bool textFieldShouldClear(TextField& field) { return (void)field, true; }
};

enum class TextBorderStyle : uint8_t { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class TextFieldViewMode : uint8_t { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

// Posted (object: the TextField*) after the member changed a field's text.
inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

// One line of editable text with a placeholder. A tap makes it first responder (when its delegate
// agrees); editing begins (delegate, then ControlEventEditingDidBegin) and ends (delegate, then
// ControlEventEditingDidEnd) with that. Typed changes send ControlEventEditingChanged; setting the text
// in code sends nothing. An input view (a wheel) takes the keyboard's place while it edits; the input
// accessory view stands above it (ui/window.h). Its text and placeholder are shown by two labels, so
// the host paints them as any label and the driver reads them. The clear button (a grey disc with a
// cross, at the right end) shows in its mode while there is text; a tap on it empties the field as
// typing does (delegate, ControlEventEditingChanged) and begins editing.
class TextField : public Control, public TextInput {
 public:
  explicit TextField(Rect frame = {});
  void didInit() override;

  std::string text() const override { return text_; }
  // nullopt empties the text, as the platform's nil does.
  void setText(std::optional<std::string> text);
  const std::optional<std::string>& placeholder() const { return placeholder_; }
  void setPlaceholder(std::optional<std::string> placeholder);
  Font font() const override { return font_; }
  void setFont(const Font& font);
  Color textColor() const override { return textColor_; }
  void setTextColor(Color color);
  TextAlignment textAlignment() const override { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  bool isSecureTextEntry() const override { return secure_; }
  void setSecureTextEntry(bool secure);
  KeyboardType keyboardType() const override { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle style);
  const std::shared_ptr<View>& leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> view);
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode mode);
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode);
  // Shown while the mode and the text call for it.
  const std::shared_ptr<Button>& clearButton() const { return clearButton_; }

  std::shared_ptr<View> inputView() const override { return inputView_; }
  void setInputView(std::shared_ptr<View> view);
  std::shared_ptr<View> inputAccessoryView() const override { return accessoryView_; }
  void setInputAccessoryView(std::shared_ptr<View> view);

  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

  bool isEditing() const { return editing_; }
  bool canBecomeFirstResponder() const override;
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // --- TextInput (the host's edit and the driver) ---
  View& inputOwner() override { return *this; }
  bool replaceTextAsTyped(const std::string& text) override;
  void returnKeyPressed() override;
  bool takesTypedInput() const override { return inputView_ == nullptr; }
  Rect textFrameInWindow() const override;
  bool leavesOnTabAtEnd() const override { return leavesOnTabAtEnd_; }
  void setLeavesOnTabAtEnd(bool leaves) { leavesOnTabAtEnd_ = leaves; }

  // The labels that show the text and the placeholder (for painting and reading).
  const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
  const std::shared_ptr<Label>& placeholderLabel() const { return placeholderLabel_; }
  // Where the text stands in the bounds: inside the border's padding, right of the left view and left
  // of a shown clear button.
  Rect textRect() const;

  Size intrinsicContentSize() const override;
  void layoutSubviews() override;
  void touchesEnded(const Touch& touch) override;
  void didMoveToWindow() override;
  void didLoseFirstResponder() override;

 protected:
  void stateChanged() override;

 private:
  void refresh();
  void finishEditing();
  void clearTapped();
  static bool shownIn(TextFieldViewMode mode, bool editing);

  std::string text_;
  std::optional<std::string> placeholder_;
  std::weak_ptr<TextFieldDelegate> delegate_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> placeholderLabel_;
  std::shared_ptr<View> leftView_;
  std::shared_ptr<Button> clearButton_;
  std::shared_ptr<View> clearDisc_;
  std::shared_ptr<View> inputView_;
  std::shared_ptr<View> accessoryView_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
  TextAlignment alignment_ = TextAlignment::Natural;
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  bool secure_ = false;
  bool editing_ = false;
  bool leavesOnTabAtEnd_ = false;
};

// The height of one line of text in the font, as the installed measurer has it.
double lineHeightOf(const Font& font);

// The placeholder's grey.
inline constexpr Color kPlaceholderColor = Color::white(0.7f);

}  // namespace ui
