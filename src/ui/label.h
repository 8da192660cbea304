#pragma once

#include <optional>
#include <string>

#include "ui/attributed_string.h"
#include "ui/text.h"
#include "ui/view.h"

namespace ui {

enum class TextAlignment : uint8_t { Left, Center, Right, Justified, Natural };

// Shows text as it is: nothing in it is read as markup, so server text is always shown literally.
// Sized by its text (intrinsic content size); not interactive by default.
class Label : public View {
 public:
  explicit Label(Rect frame = {});

  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> text);
  // Setting attributed text sets the text to its characters; setting text drops the attributes.
  const std::optional<AttributedString>& attributedText() const { return attributed_; }
  void setAttributedText(std::optional<AttributedString> text);

  const Font& font() const { return font_; }
  void setFont(const Font& font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color color) { changeShown(textColor_, color); }
  // The colour while highlighted (a tile under a finger); none: the text colour stays.
  const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(std::optional<Color> color) { changeShown(highlightedTextColor_, color); }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { changeShown(highlighted_, highlighted); }
  // The colour the text is drawn in now.
  Color shownTextColor() const { return highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_; }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) { changeShown(alignment_, alignment); }
  // 1 by default; 0 means as many lines as the text needs.
  int numberOfLines() const { return lines_; }
  void setNumberOfLines(int lines);
  // The width at which text of several lines wraps when it is sized by its content (0: its width).
  double preferredMaxLayoutWidth() const { return preferredMaxWidth_; }
  void setPreferredMaxLayoutWidth(double width);

  // One-line text wider than the label is drawn in a smaller font, down to the minimum scale of the
  // font's size (0: any size), instead of being cut.
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  double minimumScaleFactor() const { return minimumScale_; }
  void setMinimumScaleFactor(double scale);
  // The font the text is drawn in: the font, or the smaller one that fits the width.
  Font fittedFont() const;

  Size intrinsicContentSize() const override;
  Size intrinsicContentSizeForWidth(double width) const override;
  Size sizeThatFits(Size size) const override;
  std::optional<std::string> visibleText() const override;

 private:
  Size measure(double maxWidth) const;

  std::optional<std::string> text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
  std::optional<Color> highlightedTextColor_;
  double preferredMaxWidth_ = 0;
  double minimumScale_ = 0;
  bool adjustsFontSize_ = false;
  int lines_ = 1;
  TextAlignment alignment_ = TextAlignment::Natural;
  bool highlighted_ = false;
};

}  // namespace ui
