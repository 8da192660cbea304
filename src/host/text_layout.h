#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QTextLayout>
#include <QVector>

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "ui/attributed_string.h"
#include "ui/color.h"
#include "ui/label.h"
#include "ui/text.h"

class QPainter;

namespace host {

// The face that draws every text: it has the Chinese glyphs. Sizes are in points.
inline constexpr const char* kFontFamily = "WenQuanYi Micro Hei";
QFont qtFont(const ui::Font& font);
QColor qtColor(ui::Color color);
QString qtString(std::string_view utf8);

// Text laid out in lines the way labels show it: line breaks always break, lines wrap at word
// boundaries (anywhere inside a word too long for a line, and between Chinese characters), and text cut
// off by a line limit ends in an ellipsis when asked. Measuring and painting both use it, so what layout
// measured is what is drawn. Coordinates are points, the block's top left at (0, 0).
class TextBlock {
 public:
  struct Format {
    QFont font;
    QVector<QTextLayout::FormatRange> ranges;  // attributed spans, in UTF-16 positions
    Qt::Alignment alignment = Qt::AlignLeft;
  };

  // `width` is the box the lines are aligned in (0: none, lines stand at the left); with `wrap` they also
  // wrap at it. maxLines 0: as many as needed. With `elide`, text cut off by the line limit, or a last line
  // wider than the box, ends in "…" within the box.
  TextBlock(const QString& text, const Format& format, double width, bool wrap, int maxLines, bool elide);

  // The widest line and the lines' total height.
  QSizeF size() const { return size_; }
  int lineCount() const { return layout_.lineCount(); }
  // Some of the text is not shown: cut off by the line limit, or, with `elide`, by the box.
  bool truncated() const { return truncated_; }
  // How much text (UTF-16 units) was laid out in all to make the block: what the block cost.
  qsizetype laidOutLength() const { return laidOut_; }
  void draw(QPainter& painter, QPointF topLeft, QColor color) const;

 private:
  // Lays the lines out; returns where the last line shown starts when text was left over, else -1.
  int build(const QString& text, const Format& format, double width, bool wrap, int maxLines);

  QTextLayout layout_;
  QSizeF size_;
  bool truncated_ = false;
  qsizetype laidOut_ = 0;
};

// The attributed spans of a label's text as Qt formats over the text's UTF-16 positions.
QVector<QTextLayout::FormatRange> qtFormats(const ui::AttributedString& text);
Qt::Alignment qtAlignment(ui::TextAlignment alignment);

// Measures with the fonts the host paints with. Main thread only, as layout is. Recent answers are
// kept, since layout asks for the same texts again and again.
class QtTextMeasurer final : public ui::TextMeasurer {
 public:
  ui::Size measure(std::string_view text, const ui::Font& font, double maxWidth = 0, int maxLines = 0) const override;

 private:
  struct Key {
    std::string text;
    double size, maxWidth;
    int maxLines;
    bool bold;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  static constexpr size_t kCapacity = 2048;
  mutable std::list<std::pair<Key, ui::Size>> recent_;  // most recent first
  mutable std::unordered_map<Key, std::list<std::pair<Key, ui::Size>>::iterator, KeyHash> index_;
};

}  // namespace host
