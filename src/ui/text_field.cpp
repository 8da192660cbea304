/*
 * Implements a one-line editable field as a Control whose text and placeholder are drawn by two
 * Label subviews, beside an optional left view and a clear button. Each setter stores its value
 * and calls refresh, which pushes the state into the subviews, sets which of them are hidden and
 * asks for layout; layoutSubviews then places them inside textRect. Editing follows
 * first-responder status through editing_, and each way in or out (tap, clear button, resign, loss
 * of the responder, leaving the window) passes through the delegate and then the control events.
 */
#include "ui/text_field.h"

#include "base/notification_center.h"
#include "ui/glyph_view.h"
#include "ui/window.h"

namespace ui {

namespace {

// Inset of the text from each side whenever the border style is not None; textRect, layoutSubviews
// and intrinsicContentSize all use it.
constexpr double kRoundedPadding = 7;
// The clear button: a disc of this size, in a tap area as wide as the disc and its margins.
constexpr double kClearDisc = 16;
// 28 points: 6 of margin on each side of the 16-point disc, which layoutSubviews centres in it.
constexpr double kClearWidth = kClearDisc + 12;

// What a secure field shows: one dot per character.
std::string dots(const std::string& text) {
  std::string out;
  for (char c : text) {
    // A byte whose top two bits are 10 continues a UTF-8 sequence, so only lead bytes add a dot:
    // "秘密1" is seven bytes with three leads and shows three dots.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) out += "\u25CF";
  }
  return out;
}

}  // namespace

// Measures one wide character with whatever measurer is installed; with the fixed one a 17-point
// font gives ceilToPixel(20.4) = 20.5.
double lineHeightOf(const Font& font) { return textMeasurer().measure("国", font).height; }

TextField::TextField(Rect frame)
    : Control(frame), textLabel_(make<Label>()), placeholderLabel_(make<Label>()) {
  placeholderLabel_->setTextColor(kPlaceholderColor);
  addSubview(placeholderLabel_);
  addSubview(textLabel_);
  setTakesRepeatedTaps(true);
  // Runs before didInit has made the clear button, which is why refresh checks clearButton_ for
  // null.
  refresh();
}

void TextField::didInit() {
  Control::didInit();
  // Until this runs, clearButton_ and clearDisc_ are null, and refresh, textRect and
  // layoutSubviews skip them.
  clearButton_ = make<Button>();
  clearDisc_ = make<View>(Rect{0, 0, kClearDisc, kClearDisc});
  auto& disc = clearDisc_;
  disc->setBackgroundColor(Color::white(0.7f));
  disc->setCornerRadius(float(kClearDisc / 2));
  disc->setUserInteractionEnabled(false);
  auto cross = make<GlyphView>(Glyph::Cross, Color::whiteColor(), kClearDisc * 0.5);
  // Half the disc, inset by a quarter on each side: 4 points in and 8 wide for the 16-point disc,
  // so the cross is centred.
  cross->setFrame({kClearDisc * 0.25, kClearDisc * 0.25, kClearDisc * 0.5, kClearDisc * 0.5});
  cross->setUserInteractionEnabled(false);
  disc->addSubview(cross);
  clearButton_->addSubview(disc);
  clearButton_->addTarget(this, &TextField::clearTapped, ControlEventTouchUpInside);
  addSubview(clearButton_);
  refresh();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
  clearButtonMode_ = mode;
  refresh();
}

bool TextField::shownIn(TextFieldViewMode mode, bool editing) {
  return mode == TextFieldViewMode::Always || (mode == TextFieldViewMode::WhileEditing && editing) ||
         (mode == TextFieldViewMode::UnlessEditing && !editing);
}

void TextField::clearTapped() {
  // Holds a strong reference so the field outlives delegate calls and action targets that might
  // release it.
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
  // Editing begins before the empty check, so a tap on an empty field's button still starts
  // editing; if the field cannot become first responder, nothing is cleared.
  if (!isFirstResponder() && !becomeFirstResponder()) return;
  if (text_.empty()) return;
  text_.clear();
  refresh();
  // Counts as a typed change, with the same event and notification as replaceTextAsTyped, though
  // textFieldShouldChangeCharactersInRange is not asked.
  sendActionsForControlEvents(ControlEventEditingChanged);
  base::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
}

void TextField::setText(std::optional<std::string> text) {
  std::string value = text.value_or(std::string());
  // An unchanged text skips the refresh; either way no control event or notification is sent.
  if (value == text_) return;
  text_ = std::move(value);
  refresh();
}

void TextField::setPlaceholder(std::optional<std::string> placeholder) {
  placeholder_ = std::move(placeholder);
  refresh();
}

void TextField::setFont(const Font& font) {
  font_ = font;
  refresh();
  invalidateIntrinsicContentSize();
}

void TextField::setTextColor(Color color) {
  textColor_ = color;
  refresh();
}

void TextField::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  refresh();
}

void TextField::setSecureTextEntry(bool secure) {
  secure_ = secure;
  refresh();
}

void TextField::setBorderStyle(TextBorderStyle style) {
  borderStyle_ = style;
  switch (style) {
    case TextBorderStyle::None:
      setBorderWidth(0);
      setCornerRadius(0);
      break;
    case TextBorderStyle::Line:
      setBorderWidth(1);
      setBorderColor(Color::black());
      setCornerRadius(0);
      break;
    case TextBorderStyle::Bezel:
      setBorderWidth(1);
      setBorderColor(Color::gray());
      setCornerRadius(0);
      break;
    case TextBorderStyle::RoundedRect:
      setBorderWidth(0.5f);
      setBorderColor(Color::white(0.8f));
      setCornerRadius(5);
      // Only a clear background is replaced, so a colour set earlier survives.
      if (backgroundColor().isClear()) setBackgroundColor(Color::whiteColor());
      break;
  }
  // The style decides whether the padding applies, which changes the intrinsic height and
  // textRect.
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
  // The old view is removed only while it is still this field's subview, so one moved elsewhere
  // stays there.
  if (leftView_ && leftView_->superview() == this) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  if (leftView_) addSubview(leftView_);
  refresh();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
  leftViewMode_ = mode;
  refresh();
}

void TextField::setInputView(std::shared_ptr<View> view) {
  inputView_ = std::move(view);
  reloadInputViews();
}

void TextField::setInputAccessoryView(std::shared_ptr<View> view) {
  accessoryView_ = std::move(view);
  reloadInputViews();
}

void TextField::refresh() {
  // Empty text gives the label nullopt; a secure field shows dots, not the text.
  textLabel_->setText(text_.empty() ? std::nullopt : std::optional<std::string>(secure_ ? dots(text_) : text_));
  textLabel_->setFont(font_);
  // A disabled field keeps its colour: screens that want it dimmed say so with the colour they give.
  textLabel_->setTextColor(textColor_);
  textLabel_->setTextAlignment(alignment_);
  placeholderLabel_->setText(placeholder_);
  placeholderLabel_->setFont(font_);
  placeholderLabel_->setTextAlignment(alignment_);
  placeholderLabel_->setHidden(!text_.empty());
  if (leftView_) leftView_->setHidden(!shownIn(leftViewMode_, editing_));
  // Needs text, an enabled field and a mode matching editing_; setText, stateChanged and the begin
  // and end of editing all refresh, so each of these is seen.
  if (clearButton_) clearButton_->setHidden(text_.empty() || !isEnabled() || !shownIn(clearButtonMode_, editing_));
  setNeedsLayout();
}

Rect TextField::textRect() const {
  Rect r = bounds();
  double pad = borderStyle_ == TextBorderStyle::None ? 0 : kRoundedPadding;
  // Insets run top, left, bottom, right: a 300-wide rounded field keeps x 7 to 293, 286 wide.
  r = r.inset({0, pad, 0, pad});
  if (leftView_ && !leftView_->isHidden()) {
    double w = leftView_->frame().width();
    r = r.inset({0, w, 0, 0});
  }
  if (clearButton_ && !clearButton_->isHidden()) r = r.inset({0, 0, 0, kClearWidth});
  return r;
}

Size TextField::intrinsicContentSize() const {
  double pad = borderStyle_ == TextBorderStyle::None ? 0 : 2 * kRoundedPadding;
  // No intrinsic width; one line plus padding above and below: 20.5 + 14 = 34.5 for a rounded
  // 17-point field with the fixed measurer.
  return {NoIntrinsicMetric, lineHeightOf(font_) + pad};
}

void TextField::layoutSubviews() {
  Control::layoutSubviews();
  if (leftView_ && !leftView_->isHidden()) {
    Size s = leftView_->frame().size;
    if (s.isEmpty()) s = leftView_->intrinsicContentSize();
    double pad = borderStyle_ == TextBorderStyle::None ? 0 : kRoundedPadding;
    // Set before textRect is computed below, which reads the left view's width from this frame.
    leftView_->setFrame({pad, (bounds().height() - s.height) / 2, std::max(0.0, s.width), std::max(0.0, s.height)});
  }
  Rect r = textRect();
  double lineHeight = lineHeightOf(font_);
  // Centred by default: in a 30-high field with a 20.5 line, y is 15 - 10.25 = 4.75.
  double y = r.midY() - lineHeight / 2;
  if (contentVerticalAlignment() == ContentVerticalAlignment::Top) y = r.minY();
  if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom) y = r.maxY() - lineHeight;
  Rect line{r.x(), y, std::max(0.0, r.width()), lineHeight};
  textLabel_->setFrame(line);
  placeholderLabel_->setFrame(line);
  if (clearButton_ && !clearButton_->isHidden()) {
    // The button fills the height right of textRect; the disc sits at (28 - 16) / 2 = 6 across and
    // (30 - 16) / 2 = 7 down in a 30-high field.
    clearButton_->setFrame({r.maxX(), 0, kClearWidth, bounds().height()});
    clearDisc_->setFrame(
        {(kClearWidth - kClearDisc) / 2, (bounds().height() - kClearDisc) / 2, kClearDisc, kClearDisc});
  }
}

Rect TextField::textFrameInWindow() const { return convertRectToView(textRect(), nullptr); }

// ---------------------------------------------------------------- editing

void TextField::stateChanged() { refresh(); }

bool TextField::canBecomeFirstResponder() const { return isEnabled() && !isHidden(); }

bool TextField::becomeFirstResponder() {
  // Already first responder: true, with no delegate call or event.
  if (isFirstResponder()) return true;
  if (!window() || !canBecomeFirstResponder()) return false;
  auto keep = shared_from_this();
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  // Cleared again below if the responder change fails, so a failed attempt leaves the field as it
  // was.
  editing_ = true;  // before the window tells the host, which asks what it edits
  if (!View::becomeFirstResponder()) {
    editing_ = false;
    return false;
  }
  // Refreshed once editing_ is set, so the left view and clear button follow their editing modes.
  refresh();
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(ControlEventEditingDidBegin);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = shared_from_this();
  // A refusal keeps the field first responder and editing.
  if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
  View::resignFirstResponder();
  // The editing_ guard in finishEditing lets its delegate call and event happen once, even when
  // didLoseFirstResponder also reaches it.
  finishEditing();
  return true;
}

void TextField::didLoseFirstResponder() {
  auto keep = shared_from_this();
  // The responder was taken rather than resigned, so textFieldShouldEndEditing is not asked.
  finishEditing();
}

void TextField::finishEditing() {
  if (!editing_) return;
  editing_ = false;
  refresh();
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEventEditingDidEnd);
}

void TextField::didMoveToWindow() {
  Control::didMoveToWindow();
  // Taken out of the window while editing, even against the delegate's wish: the editing is over.
  if (!window() && editing_) {
    auto keep = shared_from_this();
    finishEditing();
  }
}

bool TextField::replaceTextAsTyped(const std::string& text) {
  if (text == text_) return true;
  auto keep = shared_from_this();
  // Reduces the new text to one replaced range of whole characters: "138" to "1380" gives {3, 0}
  // and "0".
  auto [range, replacement] = changedRange(text_, text);
  // A refusal keeps the old text, sends nothing and returns false.
  if (auto d = delegate(); d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement)) return false;
  text_ = text;
  refresh();
  sendActionsForControlEvents(ControlEventEditingChanged);
  base::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
  return true;
}

void TextField::returnKeyPressed() {
  auto keep = shared_from_this();
  // ControlEventEditingDidEndOnExit is sent whatever the delegate answers.
  if (auto d = delegate()) d->textFieldShouldReturn(*this);
  sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
}

void TextField::touchesEnded(const Touch& touch) {
  // Read before the base class handles the touch's end, so the check below sees whether this touch
  // was tracked.
  bool tracked = isTracking();
  auto keep = shared_from_this();
  Control::touchesEnded(touch);
  // A release within kTrackingMargin of an enabled field counts as a tap and asks to begin
  // editing, which the delegate may refuse.
  if (tracked && isEnabled() && bounds().insetBy(-kTrackingMargin, -kTrackingMargin).contains(touch.locationInView(this))) {
    becomeFirstResponder();
  }
}

}  // namespace ui
