/*
 * Draws a segmented control as equal-width labels split by one-point dividers, with a
 * tint-coloured fill view behind the selected segment. Title changes go through rebuild, which
 * recreates the labels and dividers and then calls restyle; selection changes need only restyle,
 * which recolours the views and requests layout. layoutSubviews places the views from the bounds
 * and selected_, and touchesEnded maps a finished tap to a segment by its x position.
 */
#include "ui/segmented_control.h"

#include "ui/navigation_bar.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kSegmentPadding = 12;
}

// This runs before didInit, so the frame is sized from the titles alone; the labels only appear
// when didInit calls rebuild.
SegmentedControl::SegmentedControl(std::vector<std::string> items) : titles_(std::move(items)) {
  setBorderWidth(1);
  setCornerRadius(4);
  setClipsToBounds(true);
  Size s = intrinsicContentSize();
  setFrame({0, 0, s.width, s.height});
}

void SegmentedControl::didInit() {
  Control::didInit();
  fill_ = make<View>();
  fill_->setUserInteractionEnabled(false);
  addSubview(fill_);
  rebuild();
}

std::optional<std::string> SegmentedControl::titleForSegmentAtIndex(size_t index) const {
  if (index >= titles_.size()) return std::nullopt;
  return titles_[index];
}

void SegmentedControl::setTitle(std::string title, size_t index) {
  if (index >= titles_.size()) return;
  titles_[index] = std::move(title);
  rebuild();
}

void SegmentedControl::insertSegmentWithTitle(std::string title, size_t index, bool) {
  index = std::min(index, titles_.size());
  titles_.insert(titles_.begin() + long(index), std::move(title));
  // The same segment stays selected: with segment 2 selected, inserting at 1 makes it 3, while
  // inserting at 3 leaves it at 2; a selection of -1 never moves.
  if (selected_ >= int(index)) ++selected_;
  rebuild();
}

void SegmentedControl::removeAllSegments() {
  titles_.clear();
  selected_ = -1;
  rebuild();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
  // -1 clears the selection; any other index out of range is ignored.
  if (index < -1 || index >= int(titles_.size())) return;
  selected_ = index;
  restyle();
}

void SegmentedControl::rebuild() {
  for (auto& l : labels_) l->removeFromSuperview();
  for (auto& d : dividers_) d->removeFromSuperview();
  labels_.clear();
  dividers_.clear();
  for (size_t i = 0; i < titles_.size(); ++i) {
    auto label = make<Label>();
    label->setText(titles_[i]);
    label->setFont(Font::systemFont(13));
    label->setTextAlignment(TextAlignment::Center);
    addSubview(label);
    labels_.push_back(label);
    if (i > 0) {
      auto divider = make<View>();
      divider->setUserInteractionEnabled(false);
      addSubview(divider);
      dividers_.push_back(divider);
    }
  }
  restyle();
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

void SegmentedControl::didMoveToWindow() {
  Control::didMoveToWindow();
  restyle();
}

void SegmentedControl::restyle() {
  Color tint = tintColor();
  setBorderColor(tint);
  // fill_ is null until didInit.
  if (fill_) {
    fill_->setBackgroundColor(tint);
    fill_->setHidden(selected_ < 0);
  }
  // The selected title is cut out of the fill: it shows what lies behind the control (a bar's tint, or
  // the first coloured view), so a white control on a coloured bar still shows its selected title.
  Color behind = Color::whiteColor();
  // Each ancestor is checked first for a navigation bar with a bar tint, then for a non-clear
  // background; the nearest match wins, and white is used when none matches.
  for (View* v = superview(); v; v = v->superview()) {
    if (auto* bar = dynamic_cast<NavigationBar*>(v); bar && bar->barTintColor()) {
      behind = *bar->barTintColor();
      break;
    }
    if (!v->backgroundColor().isClear()) {
      behind = v->backgroundColor();
      break;
    }
  }
  for (size_t i = 0; i < labels_.size(); ++i) {
    labels_[i]->setTextColor(int(i) == selected_ ? behind : tint);
  }
  for (auto& d : dividers_) d->setBackgroundColor(tint);
  setNeedsLayout();
}

Size SegmentedControl::intrinsicContentSize() const {
  double widest = 0;
  for (auto& t : titles_) widest = std::max(widest, textMeasurer().measure(t, Font::systemFont(13)).width);
  // Every segment is as wide as the widest title: with titles at most 40 points wide, three
  // segments give (40 + 24) * 3 = 192 wide and 29 high.
  return {ceilToPixel((widest + 2 * kSegmentPadding) * double(titles_.size())), kHeight};
}

void SegmentedControl::layoutSubviews() {
  Control::layoutSubviews();
  const Rect b = bounds();
  const size_t n = titles_.size();
  if (n == 0) return;
  const double w = b.width() / double(n);
  for (size_t i = 0; i < n; ++i) labels_[i]->setFrame({w * double(i), 0, w, b.height()});
  // Each divider is 1 point wide and centred on the boundary between two segments.
  for (size_t i = 0; i < dividers_.size(); ++i) dividers_[i]->setFrame({w * double(i + 1) - 0.5, 0, 1, b.height()});
  if (selected_ >= 0) fill_->setFrame({w * selected_, 0, w, b.height()});
}

void SegmentedControl::touchesEnded(const Touch& touch) {
  bool tracked = isTracking();
  // keep holds the control alive through the base call and the value-changed actions it sends.
  auto keep = shared_from_this();
  Control::touchesEnded(touch);
  Point p = touch.locationInView(this);
  if (!tracked || !isEnabled() || !bounds().contains(p) || titles_.empty()) return;
  // Example: at 300 wide with three segments, a tap at x 250 picks segment 2; the clamp keeps a
  // tap on the right edge in range.
  int index = std::clamp(int(p.x / (bounds().width() / double(titles_.size()))), 0, int(titles_.size()) - 1);
  if (index == selected_) return;
  selected_ = index;
  restyle();
  sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
