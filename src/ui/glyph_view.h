#pragma once

#include <memory>
#include <vector>

#include "ui/view.h"

namespace ui {

// Small drawn signs made of straight strokes (thin subviews, rotated as needed), so the host paints
// them as any views: the check of a checked row and of the success HUD, the cross of the error HUD,
// the sign of the information HUD, the chevron of a disclosure indicator and the back chevron of a
// navigation bar.
enum class Glyph : uint8_t { Checkmark, Cross, Info, Chevron, BackChevron };

class GlyphView : public View {
 public:
  // A glyph of `size` points square in `color`.
  GlyphView(Glyph glyph, Color color, double size);
  void didInit() override;

  Glyph glyph() const { return glyph_; }
  Color color() const { return color_; }
  void setColor(Color color);
  Size intrinsicContentSize() const override { return {size_, size_}; }
  void layoutSubviews() override;

 private:
  struct Stroke {
    Point from, to;  // in units of the glyph's size
  };
  std::vector<Stroke> strokes() const;

  std::vector<std::shared_ptr<View>> bars_;
  Glyph glyph_;
  Color color_;
  double size_;
};

enum class ActivityIndicatorStyle : uint8_t { WhiteLarge = 0, White = 1, Gray = 2 };

// The spinning wheel of a running load. While animating it shows twelve spokes fading round the
// circle (the host may animate it by reading isAnimating()); stopped, it is hidden unless told not to.
class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
  void didInit() override;

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);
  Color color() const { return color_; }
  void setColor(Color color);

  Size intrinsicContentSize() const override;
  void layoutSubviews() override;

 private:
  std::vector<std::shared_ptr<View>> spokes_;
  Color color_;
  ActivityIndicatorStyle style_;
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
};

}  // namespace ui
