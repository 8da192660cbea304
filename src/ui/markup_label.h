#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/color.h"
#include "ui/image.h"
#include "ui/label.h"
#include "ui/text.h"
#include "ui/view.h"

namespace ui {

// What a tag of the markup stands for. "body" is the style of the whole text; any other tag names a
// span: its font and colour (over the body's), a strike-through, an inline picture in place of the
// span's text, or a tap action on the span.
struct MarkupStyle {
  std::optional<Font> font;
  std::optional<Color> color;
  bool strikethrough = false;
  ImagePtr image;
  std::function<void()> action;  // must hold what it uses weakly
};
using MarkupStyleBook = std::map<std::string, MarkupStyle>;

// One piece of parsed markup: a text with the tags it stands inside, outermost first.
struct MarkupRun {
  std::string text;
  std::vector<std::string> tags;
  bool operator==(const MarkupRun&) const = default;
};

// Reads "<a>x</a> y &lt;" into runs. Tags are ASCII letters, digits, '_' and '-'; "&lt;", "&gt;",
// "&amp;" and "&quot;" are the characters; anything else that is not a well-formed tag is text. A
// closing tag closes the innermost open tag of that name; an unclosed tag runs to the end.
std::vector<MarkupRun> parseMarkup(const std::string& markup);
// The text with "<", ">", "&" and '"' written as entities: formatted into markup, it reads back as
// exactly itself and can never open a tag.
std::string escapeMarkup(const std::string& text);

// A one-line label that renders markup through a style book. Each run becomes a label (or a picture for
// an image style) laid side by side by the alignment, vertically centred; the host paints them as
// any label and picture. Tags without an entry in the book render as their text. Like a plain label it
// has a font and a text colour of its own (17 pt, black): text that no style gives them, the "body"
// style included, is drawn in those.
class MarkupLabel : public View {
 public:
  explicit MarkupLabel(Rect frame = {});

  const std::string& text() const { return markup_; }
  void setText(const std::string& markup);
  // The same, for callers that hold the markup as an optional text (nil shows nothing).
  void setMarkupText(const std::optional<std::string>& markup) { setText(markup.value_or("")); }
  const MarkupStyleBook& styleBook() const { return book_; }
  void setStyleBook(MarkupStyleBook book);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  const Font& font() const { return font_; }
  void setFont(Font font);
  Color textColor() const { return textColor_; }
  void setTextColor(Color color);
  // The text of the runs, pictures left out.
  std::string plainText() const;
  // The views of the runs, in order (labels and image views).
  const std::vector<std::shared_ptr<View>>& runViews() const { return runViews_; }

  void layoutSubviews() override;
  Size intrinsicContentSize() const override;

  static constexpr const char* kBodyTag = "body";

 private:
  void rebuild();
  MarkupStyle styleOf(const MarkupRun& run) const;
  Size runSize(const View& view) const;

  std::string markup_;
  MarkupStyleBook book_;
  std::vector<MarkupRun> runs_;
  std::vector<std::shared_ptr<View>> runViews_;
  TextAlignment alignment_ = TextAlignment::Natural;
  Font font_ = Font::systemFont(17);
  Color textColor_ = Color::black();
};

}  // namespace ui
