/*
 * Implements the scrolling multi-line text input. The text lives in a string and is mirrored into
 * two stacked, wrapping labels (text and placeholder) laid out inside the container inset, and the
 * content size follows their height. Editing state follows the first-responder calls: the delegate
 * is asked before editing begins, before it ends and before each typed change, and it is told
 * afterwards. finishEditing is where editing ends, reached from resigning, from losing first
 * responder and from leaving the window.
 */
#include "ui/text_view.h"

#include "ui/text_field.h"
#include "ui/window.h"

namespace ui {

TextView::TextView(Rect frame)
    : ScrollView(frame), textLabel_(make<Label>()), placeholderLabel_(make<Label>()) {
  setBackgroundColor(Color::whiteColor());
  // The placeholder is added first, so the text label is drawn above it. Both labels wrap with no
  // line limit.
  for (auto& label : {placeholderLabel_, textLabel_}) {
    label->setNumberOfLines(0);
    label->setFont(font_);
    addSubview(label);
  }
  placeholderLabel_->setTextColor(kPlaceholderColor);
  setShowsHorizontalScrollIndicator(false);
  setTakesRepeatedTaps(true);
  // An initial refresh shows the placeholder for the starting empty text.
  refresh();
}

void TextView::didInit() { ScrollView::didInit(); }

void TextView::setText(std::optional<std::string> text) {
  std::string value = text.value_or(std::string());
  // A missing text counts as empty. An unchanged value does no work, and setting text this way
  // never asks or tells the delegate.
  if (value == text_) return;
  text_ = std::move(value);
  refresh();
}

void TextView::setPlaceholder(std::optional<std::string> placeholder) {
  placeholder_ = std::move(placeholder);
  refresh();
}

void TextView::setFont(const Font& font) {
  font_ = font;
  textLabel_->setFont(font);
  placeholderLabel_->setFont(font);
  setNeedsLayout();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  textLabel_->setTextAlignment(alignment);
  placeholderLabel_->setTextAlignment(alignment);
}

void TextView::setTextContainerInset(EdgeInsets inset) {
  inset_ = inset;
  setNeedsLayout();
}

void TextView::setInputView(std::shared_ptr<View> view) {
  inputView_ = std::move(view);
  reloadInputViews();
}

void TextView::setInputAccessoryView(std::shared_ptr<View> view) {
  accessoryView_ = std::move(view);
  reloadInputViews();
}

void TextView::refresh() {
  textLabel_->setText(text_.empty() ? std::nullopt : std::optional<std::string>(text_));
  placeholderLabel_->setText(placeholder_);
  placeholderLabel_->setHidden(!text_.empty());
  setNeedsLayout();
}

void TextView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // The width is clamped at zero when the insets are wider than the view.
  const double width = std::max(0.0, bounds().width() - inset_.left - inset_.right);
  Size text = textLabel_->sizeThatFits({width, 0});
  Size placeholder = placeholderLabel_->sizeThatFits({width, 0});
  textLabel_->setFrame({inset_.left, inset_.top, width, text.height});
  placeholderLabel_->setFrame({inset_.left, inset_.top, width, placeholder.height});
  // The content is at least one line high, so an empty view still has a line's room below the top
  // inset.
  double content = inset_.top + std::max(text.height, lineHeightOf(font_)) + inset_.bottom;
  setContentSize({bounds().width(), content});
}

Rect TextView::textFrameInWindow() const {
  // The box the lines stand in, as many as it has room for; what runs on below scrolls into it.
  return convertRectToView(bounds().inset(inset_), nullptr);
}

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!window() || !canBecomeFirstResponder()) return false;
  // The delegate calls may drop the last other reference to this view, so keep holds it until the
  // method returns.
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  editing_ = true;
  // If the base refuses (for example the current responder will not resign), editing_ goes back to
  // false, and no did-begin is sent.
  if (!View::becomeFirstResponder()) {
    editing_ = false;
    return false;
  }
  if (auto d = delegate()) d->textViewDidBeginEditing(*this);
  return true;
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
  // The base clears the window's first responder first; finishEditing then sends did-end.
  View::resignFirstResponder();
  finishEditing();
  return true;
}

// Nothing is asked of the delegate here; editing just ends and did-end is sent.
void TextView::didLoseFirstResponder() {
  auto keep = shared_from_this();
  finishEditing();
}

void TextView::finishEditing() {
  // The editing_ guard means did-end is sent once, however many of the paths reach this.
  if (!editing_) return;
  editing_ = false;
  if (auto d = delegate()) d->textViewDidEndEditing(*this);
}

void TextView::didMoveToWindow() {
  ScrollView::didMoveToWindow();
  // Leaving the window clears the first responder even when the delegate refused to end, so
  // editing is ended here in that case.
  if (!window() && editing_) {
    auto keep = shared_from_this();
    finishEditing();
  }
}

bool TextView::replaceTextAsTyped(const std::string& text) {
  // Identical text is accepted without asking the delegate.
  if (text == text_) return true;
  auto keep = shared_from_this();
  // Example: text_ "abc" and typed "abXc" keep prefix "ab" and suffix "c", so the delegate sees
  // range {2, 0} and replacement "X".
  auto [range, replacement] = changedRange(text_, text);
  // On refusal nothing changes and false is returned, so the host puts text() back into its edit.
  if (auto d = delegate(); d && !d->textViewShouldChangeTextInRange(*this, range, replacement)) return false;
  text_ = text;
  refresh();
  // didChange comes after refresh, so the delegate already sees the new text and label state.
  if (auto d = delegate()) d->textViewDidChange(*this);
  return true;
}

void TextView::touchesEnded(const Touch& touch) {
  // A drag that scrolled the text cancels the touch, so an ended touch is a tap.
  if (editable_) becomeFirstResponder();
  (void)touch;
}

}  // namespace ui
