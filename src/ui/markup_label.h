#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/attributed_string.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/view.h"

namespace ui {

// How a style book draws the text of one tag. The style named "body" applies to the whole text (its
// font, colour and underline); any other tag adds its colour, strike-through or underline over the body,
// or draws its image in place of the tagged text, or makes the tagged text tappable.
struct MarkupStyle {
  std::optional<Font> font;
  std::optional<Color> color;
  bool underline = false;
  bool strikethrough = false;
  ImagePtr image;                // drawn where the tag stands, in place of its text
  std::function<void()> action;  // a tap on the tagged text
};

using MarkupStyleBook = std::map<std::string, MarkupStyle>;

// One piece of parsed markup: its text (entities decoded) and the innermost tag around it ("" outside
// every tag).
struct MarkupRun {
  std::string text;
  std::string tag;
  bool operator==(const MarkupRun&) const = default;
};

// Splits "a<red>b</red>" into runs. Tags are "<name>" and "</name>" of letters, digits, "_" and "-";
// anything else that starts with "<" is text. A closing tag that is not open is dropped; tags left open
// run to the end. "&lt;", "&gt;", "&amp;", "&quot;" and "&#39;" stand for their characters.
std::vector<MarkupRun> parseMarkup(std::string_view markup);
// The text with "<", ">", "&", '"' and "'" written as entities, so that text from outside, put into
// markup, shows as it is and cannot open a tag.
std::string escapeMarkup(std::string_view text);

// A label for text with tag markup, drawn through its style book: the text is formatted first, then set
// with setMarkupText. Tags without a style are drawn in the body style. Its lines ("\n" breaks) are laid
// out left to right, each piece a label of its own (tappable pieces take taps) or an image view, and
// the block is centred vertically in the bounds, as a label's text is.
class MarkupLabel : public View {
 public:
  explicit MarkupLabel(Rect frame = {});

  const MarkupStyleBook& styleBook() const { return styleBook_; }
  void setStyleBook(MarkupStyleBook book);
  const std::optional<std::string>& markupText() const { return markup_; }
  void setMarkupText(std::optional<std::string> markup);

  // The text as shown, without the tags (images count as nothing).
  std::string plainText() const;
  // The pieces, in order: labels and image views.
  const std::vector<std::shared_ptr<View>>& pieces() const { return pieces_; }

  Size intrinsicContentSize() const override;
  void layoutSubviews() override;

 private:
  struct Line {
    std::vector<std::shared_ptr<View>> pieces;
  };
  void rebuild();
  static Size pieceSize(const View& piece);

  MarkupStyleBook styleBook_;
  std::optional<std::string> markup_;
  std::vector<std::shared_ptr<View>> pieces_;
  std::vector<Line> lines_;
};

}  // namespace ui
