/*
 * Draws simple glyphs and a spinner from rectangular bar subviews rather than paths. A GlyphView
 * makes one coloured bar per stroke of its glyph when initialised. Each layout scales the strokes'
 * unit coordinates by the smaller side of the bounds and places every bar along its stroke with
 * placeBar. placeBar sizes the bar unrotated around the stroke's midpoint, then rotates it.
 * ActivityIndicatorView does the same for twelve spokes at fixed angles, fading each spoke's alpha
 * behind the first; starting and stopping only set a flag, show or hide the view and ask for
 * redisplay. Neither view takes touches.
 */
#include "ui/glyph_view.h"

#include <cmath>

namespace ui {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kSpokes = 12;

// Places a bar view along a stroke, `thickness` wide.
void placeBar(View& bar, Point a, Point b, double thickness) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double length = std::hypot(dx, dy);
  Point mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  // The transform is cleared so the frame is set on the unrotated bar. The rotation (cos, sin,
  // -sin, cos) then turns it about its centre, the stroke's midpoint. For a stroke (0, 0) to (10,
  // 10), the bar is about 14.14 long, centred at (5, 5) and turned 45 degrees.
  bar.setTransform({});
  bar.setFrame({mid.x - length / 2, mid.y - thickness / 2, length, thickness});
  double angle = std::atan2(dy, dx);
  double c = std::cos(angle), s = std::sin(angle);
  bar.setTransform({c, s, -s, c, 0, 0});
}

}  // namespace

GlyphView::GlyphView(Glyph glyph, Color color, double size)
    : View({0, 0, size, size}), glyph_(glyph), color_(color), size_(size) {
  setUserInteractionEnabled(false);
}

void GlyphView::didInit() {
  View::didInit();
  // One bar per stroke of the current glyph; layoutSubviews pairs bars with strokes by index and
  // stops at the shorter list.
  for (size_t i = 0; i < strokes().size(); ++i) {
    auto bar = make<View>();
    bar->setBackgroundColor(color_);
    bar->setUserInteractionEnabled(false);
    addSubview(bar);
    bars_.push_back(bar);
  }
}

void GlyphView::setColor(Color color) {
  color_ = color;
  for (auto& bar : bars_) bar->setBackgroundColor(color);
}

std::vector<GlyphView::Stroke> GlyphView::strokes() const {
  switch (glyph_) {
    // Strokes are in unit coordinates of the square side; at side 20 the checkmark starts at (0.15
    // x 20, 0.55 x 20) = (3, 11).
    case Glyph::Checkmark: return {{{0.15, 0.55}, {0.4, 0.8}}, {{0.4, 0.8}, {0.88, 0.22}}};
    case Glyph::Cross: return {{{0.2, 0.2}, {0.8, 0.8}}, {{0.8, 0.2}, {0.2, 0.8}}};
    case Glyph::Info: return {{{0.5, 0.15}, {0.5, 0.25}}, {{0.5, 0.4}, {0.5, 0.85}}};
    case Glyph::Chevron: return {{{0.3, 0.15}, {0.7, 0.5}}, {{0.7, 0.5}, {0.3, 0.85}}};
    case Glyph::BackChevron: return {{{0.62, 0.08}, {0.22, 0.5}}, {{0.22, 0.5}, {0.62, 0.92}}};
  }
  // Reached only for a value outside the listed glyphs, which then draws no strokes.
  return {};
}

void GlyphView::layoutSubviews() {
  View::layoutSubviews();
  // Using the smaller side keeps the glyph square in a non-square view. Thickness is a tenth of
  // that side but at least 1.5, so side 20 gives 2 and side 10 gives 1.5.
  const double s = std::min(bounds().width(), bounds().height());
  const double thickness = std::max(1.5, s * 0.1);
  auto list = strokes();
  for (size_t i = 0; i < bars_.size() && i < list.size(); ++i) {
    Point a{list[i].from.x * s, list[i].from.y * s}, b{list[i].to.x * s, list[i].to.y * s};
    // Strokes overlap by half a thickness at the joins, so corners look closed.
    double len = std::hypot(b.x - a.x, b.y - a.y);
    // Each end is pushed out by half the thickness along the stroke. A zero-length stroke gets no
    // extension, avoiding a division by zero.
    double ex = len > 0 ? (b.x - a.x) / len * thickness / 2 : 0, ey = len > 0 ? (b.y - a.y) / len * thickness / 2 : 0;
    placeBar(*bars_[i], {a.x - ex, a.y - ey}, {b.x + ex, b.y + ey}, thickness);
    // A radius of half the thickness rounds the bar's ends.
    bars_[i]->setCornerRadius(float(thickness / 2));
  }
}

// ---------------------------------------------------------------- activity indicator

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : color_(style == ActivityIndicatorStyle::Gray ? Color::gray() : Color::whiteColor()), style_(style) {
  Size s = intrinsicContentSize();
  setFrame({0, 0, s.width, s.height});
  setUserInteractionEnabled(false);
  // The indicator stays hidden until startAnimating.
  setHidden(true);
}

void ActivityIndicatorView::didInit() {
  View::didInit();
  for (int i = 0; i < kSpokes; ++i) {
    auto spoke = make<View>();
    spoke->setUserInteractionEnabled(false);
    // The leading spoke is the darkest; the others fade behind it.
    spoke->setBackgroundColor(color_.withAlpha(color_.a * float(1.0 - 0.7 * i / kSpokes)));
    addSubview(spoke);
    spokes_.push_back(spoke);
  }
}

Size ActivityIndicatorView::intrinsicContentSize() const {
  return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
  setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // Turning hiding on while stopped hides the view at once; turning it off shows the view even
  // when stopped.
  setHidden(hides && !animating_);
}

void ActivityIndicatorView::setColor(Color color) {
  color_ = color;
  for (int i = 0; i < kSpokes; ++i) {
    // Repeats the fade from didInit so a new colour keeps the gradient.
    spokes_[size_t(i)]->setBackgroundColor(color.withAlpha(color.a * float(1.0 - 0.7 * i / kSpokes)));
  }
}

void ActivityIndicatorView::layoutSubviews() {
  View::layoutSubviews();
  const double s = std::min(bounds().width(), bounds().height());
  const Point c{bounds().width() / 2, bounds().height() / 2};
  // At side 20, spokes run from radius 5 to radius 10 and are 1.8 thick.
  const double inner = s * 0.25, outer = s * 0.5, thickness = std::max(1.5, s * 0.09);
  for (int i = 0; i < kSpokes; ++i) {
    // Spoke 0 points straight up, and each later spoke sits 30 degrees further anticlockwise on
    // screen, since y grows downward.
    double angle = -2 * kPi * i / kSpokes - kPi / 2;
    Point a{c.x + inner * std::cos(angle), c.y + inner * std::sin(angle)};
    Point b{c.x + outer * std::cos(angle), c.y + outer * std::sin(angle)};
    placeBar(*spokes_[size_t(i)], a, b, thickness);
    spokes_[size_t(i)]->setCornerRadius(float(thickness / 2));
  }
}

}  // namespace ui
