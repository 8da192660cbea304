/*
 * Label setters store a value only when it changes, then ask for a redraw, a new intrinsic size,
 * or both. Every size query goes through measure, which asks textMeasurer for the text's size, so
 * attributes never change the measured size. fittedFont picks a smaller font for a one-line label.
 */
#include "ui/label.h"

#include <algorithm>
#include <cmath>

namespace ui {

Label::Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(std::optional<std::string> text) {
  // Equal text still goes through when attributed text is held, so plain text always drops the
  // attributes.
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
  // A negative count is stored as 0, meaning as many lines as the text needs.
  lines_ = lines < 0 ? 0 : lines;
  setNeedsDisplay();
  invalidateIntrinsicContentSize();
}

void Label::setPreferredMaxLayoutWidth(double width) {
  if (width == preferredMaxWidth_) return;
  preferredMaxWidth_ = width;
  // This width changes only the measured size, not the drawing, so no redisplay is asked for.
  invalidateIntrinsicContentSize();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  if (adjusts == adjustsFontSize_) return;
  adjustsFontSize_ = adjusts;
  setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double scale) {
  if (scale == minimumScale_) return;
  minimumScale_ = scale < 0 ? 0 : scale;
  setNeedsDisplay();
}

Font Label::fittedFont() const {
  double width = bounds().width();
  if (!adjustsFontSize_ || lines_ != 1 || !text_ || text_->empty() || width <= 0) return font_;
  double natural = textMeasurer().measure(*text_, font_).width;
  if (natural <= width) return font_;
  Font fitted = font_;
  // Font 17, width 100, natural width 150: 17·100/150 = 11.33, doubled and floored to 22, halved
  // to 11; with a minimum scale of 0 the floor is 0, so 11 stands.
  fitted.size = std::max(font_.size * minimumScale_, std::floor(font_.size * width / natural * 2) / 2);
  // Measurers are not linear in the size at every step: shrink by half points until it fits.
  while (fitted.size > std::max(1.0, font_.size * minimumScale_) &&
         textMeasurer().measure(*text_, fitted).width > width)
    fitted.size -= 0.5;
  return fitted;
}

Size Label::measure(double maxWidth) const {
  if (!text_ || text_->empty()) return {};
  // One-line text gets a wrap width of 0, so it is measured on a single line.
  return textMeasurer().measure(*text_, font_, lines_ == 1 ? 0 : maxWidth, lines_);
}

Size Label::intrinsicContentSize() const { return measure(preferredMaxWidth_); }

Size Label::intrinsicContentSizeForWidth(double width) const {
  if (lines_ == 1) return intrinsicContentSize();
  // A preferred width set on the label wins over the width the layout offers.
  return measure(preferredMaxWidth_ > 0 ? preferredMaxWidth_ : width);
}

Size Label::sizeThatFits(Size size) const { return measure(size.width); }

std::optional<std::string> Label::visibleText() const {
  if (!text_ || text_->empty()) return std::nullopt;
  return text_;
}

}  // namespace ui
