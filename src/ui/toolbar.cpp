/*
 * Lays out a toolbar's bar button items in one row. setItems swaps the item list and adds a view
 * for each item that is not a space, and layoutSubviews measures those views, gives each flexible
 * space an equal share of the room left over and places everything left to right, centred
 * vertically. The background colour comes from the tint when one is set, otherwise from the bar
 * style.
 */
#include "ui/toolbar.h"

#include <algorithm>

namespace ui {

namespace {
constexpr Color kDefaultBarColor = Color::white(0.97f);
bool isSpace(const BarButtonItem& item) {
  auto s = item.systemItem();
  return s == BarButtonSystemItem::FlexibleSpace || s == BarButtonSystemItem::FixedSpace;
}
}  // namespace

Toolbar::Toolbar(Rect frame) : View(frame) {
  setBackgroundColor(kDefaultBarColor);
  // The hairline along its top edge.
  auto line = std::make_shared<View>(Rect{0, 0, frame.width(), 0.5});
  line->setBackgroundColor(Color::white(0, 0.3f));
  line->setAutoresizingMask(FlexibleWidth);
  line->setUserInteractionEnabled(false);
  addSubview(line);
}

void Toolbar::setItems(std::vector<BarButtonItemPtr> items, bool animated) {
  (void)animated;
  for (auto& v : shown_) {
    // Only views still inside this toolbar are removed, so an item view that was moved elsewhere
    // stays where it is.
    if (v->superview() == this) v->removeFromSuperview();
  }
  shown_.clear();
  items_ = std::move(items);
  for (auto& item : items_) {
    // Spaces have no view; they only count in layout.
    if (isSpace(*item)) continue;
    auto v = item->view();
    addSubview(v);
    shown_.push_back(v);
  }
  setNeedsLayout();
}

void Toolbar::setBarStyle(BarStyle style) {
  barStyle_ = style;
  // A set tint wins over the style, so the style only changes the colour while there is no tint.
  if (!barTint_) setBackgroundColor(style == BarStyle::Black ? Color::white(0.1f) : kDefaultBarColor);
}

void Toolbar::setBarTintColor(std::optional<Color> color) {
  barTint_ = color;
  setBackgroundColor(color.value_or(barStyle_ == BarStyle::Black ? Color::white(0.1f) : kDefaultBarColor));
}

void Toolbar::layoutSubviews() {
  View::layoutSubviews();
  const double w = bounds().width(), h = bounds().height();
  auto sizeOf = [](const BarButtonItem& item, View& v) {
    Size s = v.intrinsicContentSize();
    // A negative intrinsic dimension means the view reports none, so its current frame size is
    // used instead.
    if (s.width < 0 || s.height < 0) s = v.frame().size;
    // A positive item width replaces the measured width; the height is still measured.
    if (item.width() > 0) s.width = item.width();
    return Size{std::max(0.0, s.width), std::max(0.0, s.height)};
  };
  // The fixed part first; what is left goes to the flexible spaces.
  double fixed = 0;
  int flexible = 0, views = 0;
  for (auto& item : items_) {
    if (item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
      ++flexible;
    } else if (item->systemItem() == BarButtonSystemItem::FixedSpace) {
      fixed += item->width();
    } else {
      fixed += sizeOf(*item, *item->view()).width;
      ++views;
    }
  }
  // The spacing goes before each view and after the last one, and not around fixed spaces.
  // Example: width 320, two 40-wide buttons and one flexible space between them give fixed 80 and
  // gaps 24, so the share is 216. The buttons then land at x 8 and 272, with 8 left after the
  // second.
  double gaps = kSpacing * (views + 1);
  // When the items overflow, the share is clamped to 0 and the later items run past the right
  // edge.
  double share = flexible > 0 ? std::max(0.0, w - fixed - gaps) / flexible : 0;
  double x = kSpacing;
  for (auto& item : items_) {
    if (item->systemItem() == BarButtonSystemItem::FlexibleSpace) {
      x += share;
    } else if (item->systemItem() == BarButtonSystemItem::FixedSpace) {
      x += item->width();
    } else {
      auto v = item->view();
      Size s = sizeOf(*item, *v);
      v->setFrame({x, (h - s.height) / 2, s.width, s.height});
      x += s.width + kSpacing;
    }
  }
}

}  // namespace ui
