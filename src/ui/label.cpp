#include "ui/label.h"

namespace ui {

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::optional<std::string> text) {
  if (text == text_ && !attributed_) return;
  text_ = std::move(text);
  attributed_.reset();
  setNeedsDisplay();
  invalidateIntrinsicContentSize();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
  if (text == attributed_) return;
  attributed_ = std::move(text);
  text_ = attributed_ ? std::optional<std::string>(attributed_->string()) : std::nullopt;
  setNeedsDisplay();
  invalidateIntrinsicContentSize();
}

void Label::setFont(const Font& font) {
  if (font == font_) return;
  font_ = font;
  setNeedsDisplay();
  invalidateIntrinsicContentSize();
}

void Label::setNumberOfLines(int lines) {
  if (lines == lines_) return;
  lines_ = lines < 0 ? 0 : lines;
  setNeedsDisplay();
  invalidateIntrinsicContentSize();
}

void Label::setPreferredMaxLayoutWidth(double width) {
  if (width == preferredMaxWidth_) return;
  preferredMaxWidth_ = width;
  invalidateIntrinsicContentSize();
}

Size Label::measure(double maxWidth) const {
  if (!text_ || text_->empty()) return {};
  return textMeasurer().measure(*text_, font_, lines_ == 1 ? 0 : maxWidth, lines_);
}

Size Label::intrinsicContentSize() const { return measure(preferredMaxWidth_); }

Size Label::intrinsicContentSizeForWidth(double width) const {
  if (lines_ == 1) return intrinsicContentSize();
  return measure(preferredMaxWidth_ > 0 ? preferredMaxWidth_ : width);
}

Size Label::sizeThatFits(Size size) const { return measure(size.width); }

std::optional<std::string> Label::visibleText() const {
  if (!text_ || text_->empty()) return std::nullopt;
  return text_;
}

}  // namespace ui
