#include "ui/text.h"

namespace ui {

namespace {

// Length of the UTF-8 sequence that starts with `lead`; a stray byte counts as one character.
size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::shared_ptr<const TextMeasurer>& installedMeasurer() {
  static std::shared_ptr<const TextMeasurer> measurer = std::make_shared<FixedTextMeasurer>();
  return measurer;
}

}  // namespace

double FixedTextMeasurer::lineHeight(const Font& font) { return ceilToPixel(font.size * 1.2); }

Size FixedTextMeasurer::measure(std::string_view text, const Font& font, double maxWidth, int maxLines) const {
  if (text.empty()) return {};
  const double half = font.size / 2, full = font.size;
  double widest = 0;
  int lines = 0;
  double width = 0;              // of the line being filled
  double widthAtSpace = -1;      // of the line up to and including its last space
  auto endLine = [&](double w) {
    widest = std::max(widest, w);
    ++lines;
    return maxLines > 0 && lines >= maxLines;  // the rest is cut off
  };
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t n = std::min(sequenceLength(lead), text.size() - i);
    i += n;
    if (lead == '\n') {
      if (endLine(width)) break;
      width = 0, widthAtSpace = -1;
      continue;
    }
    double advance = n == 1 ? half : full;
    if (maxWidth > 0 && width > 0 && width + advance > maxWidth + 1e-9) {
      bool cut = false;
      if (widthAtSpace > 0 && lead != ' ') {
        // The word moves to the next line whole.
        cut = endLine(widthAtSpace - half);
        width -= widthAtSpace;
      } else {
        cut = endLine(width);
        width = 0;
      }
      if (cut) {
        width = -1;
        break;
      }
      widthAtSpace = -1;
      if (lead == ' ') continue;  // a space at a break is not drawn
    }
    width += advance;
    if (lead == ' ') widthAtSpace = width;
  }
  if (width >= 0 && !(maxLines > 0 && lines >= maxLines)) endLine(width);
  if (maxWidth > 0) widest = std::min(widest, maxWidth);
  return {ceilToPixel(widest), lines * lineHeight(font)};
}

const TextMeasurer& textMeasurer() { return *installedMeasurer(); }

void setTextMeasurer(std::shared_ptr<const TextMeasurer> measurer) {
  installedMeasurer() = measurer ? std::move(measurer) : std::make_shared<FixedTextMeasurer>();
}

}  // namespace ui
