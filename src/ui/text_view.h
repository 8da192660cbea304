#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/label.h"
#include "ui/scroll_view.h"
#include "ui/text_input.h"

namespace ui {

class TextView;

// Optional methods with the platform's defaults; also the text view's scroll delegate.
class TextViewDelegate : public ScrollViewDelegate {
 public:
  virtual bool textViewShouldBeginEditing(TextView& view) { return (void)view, true; }
  virtual void textViewDidBeginEditing(TextView& view) { (void)view; }
  virtual bool textViewShouldEndEditing(TextView& view) { return (void)view, true; }
  virtual void textViewDidEndEditing(TextView& view) { (void)view; }
  virtual bool textViewShouldChangeTextInRange(TextView& view, TextRange range, const std::string& replacement) {
    return (void)view, (void)range, (void)replacement, true;
  }
  virtual void textViewDidChange(TextView& view) { (void)view; }
};

// Several lines of editable text that scroll, with a placeholder shown while the text is empty (the
// keyboard-avoidance component's text view). A tap makes it first responder when it is editable.
class TextView : public ScrollView, public TextInput {
 public:
  explicit TextView(Rect frame = {});
  void didInit() override;

  std::string text() const override { return text_; }
  void setText(std::optional<std::string> text);
  const std::optional<std::string>& placeholder() const { return placeholder_; }
  void setPlaceholder(std::optional<std::string> placeholder);
  Color placeholderColor() const { return placeholderLabel_->textColor(); }
  void setPlaceholderColor(Color color) { placeholderLabel_->setTextColor(color); }
  Font font() const override { return font_; }
  void setFont(const Font& font);
  Color textColor() const override { return textLabel_->textColor(); }
  void setTextColor(Color color) { textLabel_->setTextColor(color); }
  TextAlignment textAlignment() const override { return textLabel_->textAlignment(); }
  void setTextAlignment(TextAlignment alignment);
  bool isEditable() const { return editable_; }
  void setEditable(bool editable) { editable_ = editable; }
  KeyboardType keyboardType() const override { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  // Space between the bounds and the text.
  EdgeInsets textContainerInset() const { return inset_; }
  void setTextContainerInset(EdgeInsets inset);

  std::shared_ptr<View> inputView() const override { return inputView_; }
  void setInputView(std::shared_ptr<View> view);
  std::shared_ptr<View> inputAccessoryView() const override { return accessoryView_; }
  void setInputAccessoryView(std::shared_ptr<View> view);

  void setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
    textDelegate_ = delegate;
    ScrollView::setDelegate(std::move(delegate));
  }
  std::shared_ptr<TextViewDelegate> delegate() const { return textDelegate_.lock(); }

  bool isEditing() const { return editing_; }
  bool canBecomeFirstResponder() const override { return editable_ && !isHidden(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // --- TextInput ---
  View& inputOwner() override { return *this; }
  bool replaceTextAsTyped(const std::string& text) override;
  // A new line, as the return key types it.
  void returnKeyPressed() override { replaceTextAsTyped(text_ + "\n"); }
  bool isMultiline() const override { return true; }
  bool takesTypedInput() const override { return inputView_ == nullptr; }
  Rect textFrameInWindow() const override;

  const std::shared_ptr<Label>& textLabel() const { return textLabel_; }
  const std::shared_ptr<Label>& placeholderLabel() const { return placeholderLabel_; }

  void layoutSubviews() override;
  // Its touches are its own (a tap edits it), as the platform's text view keeps them: none reaches the
  // views behind it, so a row it stands in is neither highlighted nor selected.
  void touchesBegan(const Touch& touch) override { (void)touch; }
  void touchesMoved(const Touch& touch) override { (void)touch; }
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override { (void)touch; }
  void didMoveToWindow() override;
  void didLoseFirstResponder() override;

 private:
  void refresh();
  void finishEditing();

  std::string text_;
  std::optional<std::string> placeholder_;
  std::weak_ptr<TextViewDelegate> textDelegate_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> placeholderLabel_;
  std::shared_ptr<View> inputView_;
  std::shared_ptr<View> accessoryView_;
  Font font_ = Font::systemFont(14);
  EdgeInsets inset_{8, 5, 8, 5};
  KeyboardType keyboardType_ = KeyboardType::Default;
  bool editable_ = true;
  bool editing_ = false;
};

}  // namespace ui
