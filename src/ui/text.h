#pragma once

#include <memory>
#include <string_view>

#include "ui/geometry.h"

namespace ui {

// The system font of a size, plain or bold; the host maps it to a real face that has the Chinese
// glyphs.
struct Font {
  double size = 17;
  bool bold = false;
  bool operator==(const Font&) const = default;

  static Font systemFont(double size) { return {size, false}; }
  static Font boldSystemFont(double size) { return {size, true}; }
};

// Measures text for layout. The host measures with its real fonts; without a host the fixed measurer
// answers, so layout in tests does not depend on fonts installed on the machine.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // The size of `text` in `font`, wrapped at `maxWidth` (0: no wrapping) and cut to `maxLines` lines
  // (0: as many as needed). Line breaks in the text always break. Empty text measures 0 x 0.
  virtual Size measure(std::string_view text, const Font& font, double maxWidth = 0, int maxLines = 0) const = 0;
};

// Deterministic metrics: an ASCII character is half the font size wide, any other character the full
// size; a line is 1.2 times the size high, rounded up to the pixel. Lines wrap after the last space
// that fits, or inside a word when none does.
class FixedTextMeasurer final : public TextMeasurer {
 public:
  Size measure(std::string_view text, const Font& font, double maxWidth = 0, int maxLines = 0) const override;
  static double lineHeight(const Font& font);
};

const TextMeasurer& textMeasurer();
// Installs the measurer used by labels and buttons; nullptr restores the fixed one.
void setTextMeasurer(std::shared_ptr<const TextMeasurer> measurer);

// Rounds a length up to the screen's pixel grid (half points).
inline double ceilToPixel(double v) { return std::ceil(v * 2 - 1e-9) / 2; }
inline double roundToPixel(double v) { return std::round(v * 2) / 2; }

}  // namespace ui
