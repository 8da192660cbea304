#include "host/text_layout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <functional>

namespace host {

namespace {

constexpr double kUnbounded = 1e7;
const QChar kEllipsis(0x2026);

// The UTF-16 position of each UTF-8 byte offset of the text (and of its end).
std::vector<int> utf16Positions(std::string_view utf8) {
  std::vector<int> positions(utf8.size() + 1, 0);
  int pos = 0;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    n = std::min(n, utf8.size() - i);
    for (size_t k = 0; k < n; ++k) positions[i + k] = pos;
    i += n;
    pos += n == 4 ? 2 : 1;  // beyond the basic plane a character takes two UTF-16 units
  }
  positions[utf8.size()] = pos;
  return positions;
}

}  // namespace

QFont qtFont(const ui::Font& font) {
  QFont f(QString::fromLatin1(kFontFamily));
  // Pixel sizes are points here: the painter maps points to the screen's pixels.
  f.setPixelSize(std::max(1, int(std::lround(font.size))));
  f.setBold(font.bold);
  // Unhinted outlines lay text out the same at every scale the painter draws it.
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::PreferAntialias);
  return f;
}

QColor qtColor(ui::Color color) {
  auto clamp = [](float v) { return std::clamp(double(v), 0.0, 1.0); };
  return QColor::fromRgbF(clamp(color.r), clamp(color.g), clamp(color.b), clamp(color.a));
}

QString qtString(std::string_view utf8) { return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())); }

Qt::Alignment qtAlignment(ui::TextAlignment alignment) {
  switch (alignment) {
    case ui::TextAlignment::Center: return Qt::AlignHCenter;
    case ui::TextAlignment::Right: return Qt::AlignRight;
    case ui::TextAlignment::Justified: return Qt::AlignJustify;
    case ui::TextAlignment::Left:
    case ui::TextAlignment::Natural: return Qt::AlignLeft;
  }
  return Qt::AlignLeft;
}

QVector<QTextLayout::FormatRange> qtFormats(const ui::AttributedString& text) {
  QVector<QTextLayout::FormatRange> ranges;
  if (text.spans().empty()) return ranges;
  std::vector<int> pos = utf16Positions(text.string());
  for (const auto& span : text.spans()) {
    size_t begin = std::min(span.location, text.length());
    size_t end = std::min(begin + span.length, text.length());
    if (end <= begin) continue;
    QTextLayout::FormatRange range;
    range.start = pos[begin];
    range.length = pos[end] - pos[begin];
    const ui::TextAttributes& a = span.attributes;
    if (a.font) range.format.setFont(qtFont(*a.font), QTextCharFormat::FontPropertiesAll);
    if (a.color) range.format.setForeground(qtColor(*a.color));
    if (a.strikethroughStyle) range.format.setFontStrikeOut(true);
    if (a.underlineStyle) range.format.setFontUnderline(true);
    ranges.push_back(range);
  }
  return ranges;
}

// ---------------------------------------------------------------- text block

TextBlock::TextBlock(const QString& source, const Format& format, double width, bool wrap, int maxLines, bool elide) {
  QString text = source;
  // A line break always breaks; Qt's layout breaks lines at the Unicode line separator.
  text.replace(QChar('\n'), QChar::LineSeparator);
  wrap = wrap && width > 0;
  // Only the first maxLines lines show, so a long text is laid out only as far as one line past them
  // (or, on one unwrapped line cut to the box, as far as past the box): what shows is what the whole
  // text shows, and a text costs what its shown lines cost. Breaking a long run without spaces costs in
  // proportion to the rest of the text at every line.
  auto prefixShowsAll = [&](const QString& part) {
    if (build(part, format, width, wrap, maxLines + 1) >= 0) return true;
    return !wrap && elide && width > 0 && maxLines == 1 && layout_.lineAt(0).naturalTextWidth() > width;
  };
  bool cut = false;
  if (maxLines > 0) {
    for (qsizetype take = 256 * qsizetype(maxLines + 1); take < text.size(); take *= 4) {
      QString part = text.left(text[take - 1].isHighSurrogate() ? take - 1 : take);
      if (prefixShowsAll(part)) {
        text = std::move(part);
        cut = true;
        break;
      }
    }
  }
  int lastStart = build(text, format, width, wrap, maxLines);
  truncated_ = lastStart >= 0 || cut;
  if (!elide || width <= 0) return;
  bool overlong = layout_.lineCount() > 0 && layout_.lineAt(layout_.lineCount() - 1).naturalTextWidth() > width + 0.01;
  if (!truncated_ && !overlong) return;
  truncated_ = true;
  if (lastStart < 0) lastStart = layout_.lineAt(layout_.lineCount() - 1).textStart();
  // The last line shown takes what is left, cut at its first line break, ended in an ellipsis.
  QString rest = text.mid(lastStart);
  qsizetype brk = rest.indexOf(QChar::LineSeparator);
  if (brk >= 0) rest = rest.left(brk) + kEllipsis;
  QFont font = format.font;
  if (!format.ranges.isEmpty()) {
    // The span in effect where the last line starts gives its font.
    for (const auto& r : format.ranges) {
      if (r.start <= lastStart && lastStart < r.start + r.length && r.format.hasProperty(QTextFormat::FontPixelSize)) {
        font = r.format.font();
      }
    }
  }
  QString tail = QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
  if (brk >= 0 && !tail.endsWith(kEllipsis)) tail += kEllipsis;
  build(text.left(lastStart) + tail, format, width, wrap, maxLines);
}

int TextBlock::build(const QString& text, const Format& format, double width, bool wrap, int maxLines) {
  layout_.clearLayout();
  layout_.setText(text);
  laidOut_ += text.size();
  layout_.setFont(format.font);
  QTextOption option;
  option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
  option.setAlignment(width > 0 ? format.alignment : Qt::AlignLeft);
  option.setUseDesignMetrics(true);
  layout_.setTextOption(option);
  layout_.setFormats(format.ranges);

  double lineWidth = width > 0 ? width : kUnbounded;
  double y = 0, widest = 0;
  int cutAt = -1;
  layout_.beginLayout();
  for (int n = 0;; ++n) {
    QTextLine line = layout_.createLine();
    if (!line.isValid()) break;
    line.setLeadingIncluded(true);
    line.setLineWidth(lineWidth);
    line.setPosition({0, y});
    y += line.height();
    widest = std::max(widest, line.naturalTextWidth());
    if (maxLines > 0 && n + 1 == maxLines && line.textStart() + line.textLength() < text.size()) {
      cutAt = line.textStart();
      break;
    }
  }
  layout_.endLayout();
  if (width > 0) widest = std::min(widest, width);
  size_ = {widest, y};
  return cutAt;
}

void TextBlock::draw(QPainter& painter, QPointF topLeft, QColor color) const {
  painter.setPen(color);
  layout_.draw(&painter, topLeft);
}

// ---------------------------------------------------------------- measurer

size_t QtTextMeasurer::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<std::string>()(k.text);
  auto mix = [&](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<double>()(k.size));
  mix(std::hash<double>()(k.maxWidth));
  mix(size_t(k.maxLines) * 2 + (k.bold ? 1 : 0));
  return h;
}

ui::Size QtTextMeasurer::measure(std::string_view text, const ui::Font& font, double maxWidth, int maxLines) const {
  if (text.empty()) return {};
  Key key{std::string(text), font.size, maxWidth, maxLines, font.bold};
  if (auto it = index_.find(key); it != index_.end()) {
    recent_.splice(recent_.begin(), recent_, it->second);
    return it->second->second;
  }
  TextBlock block(qtString(text), {qtFont(font), {}, Qt::AlignLeft}, maxWidth, maxWidth > 0, maxLines, false);
  ui::Size size{ui::ceilToPixel(block.size().width()), ui::ceilToPixel(block.size().height())};
  recent_.emplace_front(std::move(key), size);
  index_.emplace(recent_.front().first, recent_.begin());
  if (recent_.size() > kCapacity) {
    index_.erase(recent_.back().first);
    recent_.pop_back();
  }
  return size;
}

}  // namespace host
