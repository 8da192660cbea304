/*
 * Lays out a navigation bar: a back button with a chevron glyph inside it, the top item's left and
 * right bar-button views, and a centred title label or title view. setItems and itemsChanged only
 * mark the bar dirty; the next layoutSubviews runs rebuild, which swaps the shown item views and
 * sets the back button's visibility and title, and then frames everything. The back button's tap
 * reaches the owner's back action through a weak reference to the bar.
 */
#include "ui/navigation_bar.h"

#include <algorithm>

#include "ui/search_bar.h"

namespace ui {

// The 375 width is only a starting size; NavigationController sets the real frame in its layout
// pass.
NavigationBar::NavigationBar()
    : View(Rect{0, 0, 375, kHeight}), backButton_(std::make_shared<Button>(ButtonType::System)),
      backChevron_(make<GlyphView>(Glyph::BackChevron, Color::black(), kChevronHeight)),
      titleLabel_(std::make_shared<Label>()) {
  titleLabel_->setFont(Font::boldSystemFont(17));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  backButton_->titleLabel()->setFont(Font::systemFont(17));
  // The platform's default back item: a chevron, then the title of the screen below.
  backButton_->setContentEdgeInsets({0, kChevronWidth, 0, 0});
  // The chevron sits inside the button, so it must not take the button's touches.
  backChevron_->setUserInteractionEnabled(false);
  backButton_->addSubview(backChevron_);
  // Stays hidden until rebuild finds an item below the top one.
  backButton_->setHidden(true);
  addSubview(backButton_);
  addSubview(titleLabel_);
}

// Wired here rather than in the constructor, since weak_from_this is empty while the object is
// still being constructed.
void NavigationBar::didInit() {
  View::didInit();
  std::weak_ptr<Object> weak = weak_from_this();
  backButton_->addAction([weak](Control&) {
    auto self = weak.lock();
    if (!self) return;
    auto* bar = static_cast<NavigationBar*>(self.get());
    // The pressed item fades as the pop begins; a veto brings it back.
    bar->backButton_->setAlpha(0.5f);
    // The action is copied before the call, so it may replace the bar's action while running.
    if (auto action = bar->backAction_) action();
  }, ControlEventTouchUpInside);
}

// Only the title colour follows the style; an explicit title colour still wins over it.
void NavigationBar::setBarStyle(BarStyle style) {
  barStyle_ = style;
  titleLabel_->setTextColor(titleTextColor());
}

void NavigationBar::setTranslucent(bool translucent) {
  // Translucency changes where the screen below the bar starts, so only a real change asks the
  // superview to relayout.
  if (translucent == translucent_) return;
  translucent_ = translucent;
  if (superview()) superview()->setNeedsLayout();
}

Color NavigationBar::titleTextColor() const {
  if (titleColor_) return *titleColor_;
  return barStyle_ == BarStyle::Black ? Color::whiteColor() : Color::black();
}

void NavigationBar::setTitleTextColor(std::optional<Color> color) {
  titleColor_ = color;
  titleLabel_->setTextColor(titleTextColor());
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
  for (auto& item : items_) {
    // Only items still linked to this bar are unlinked, so an item already moved to another bar
    // keeps that link.
    if (item->bar_.lock().get() == this) item->bar_.reset();
  }
  items_ = std::move(items);
  std::weak_ptr<Object> self = weak_from_this();
  for (auto& item : items_) item->bar_ = self;
  itemsChanged();
}

std::string NavigationBar::backTitle() const {
  NavigationItem* back = backItem();
  if (!back) return {};
  // A back button item's title wins even when it is empty, while the item's own title must be
  // non-empty to be used.
  if (back->backBarButtonItem() && back->backBarButtonItem()->title()) return *back->backBarButtonItem()->title();
  if (back->title() && !back->title()->empty()) return *back->title();
  return "返回";
}

void NavigationBar::itemsChanged() {
  dirty_ = true;
  setNeedsLayout();
}

// Shown views are removed only if still in this bar, since an item view may have moved elsewhere.
void NavigationBar::rebuild() {
  dirty_ = false;
  for (auto& v : shown_) {
    if (v->superview() == this) v->removeFromSuperview();
  }
  shown_.clear();
  NavigationItem* top = topItem();
  // The back button needs a screen below, a top item that does not hide it, and no left items of
  // the top's own.
  bool showBack = top && backItem() && !top->hidesBackButton() && top->leftBarButtonItems().empty();
  backButton_->setHidden(!showBack);
  // Undoes the fade applied when the button was pressed.
  backButton_->setAlpha(1);
  backButton_->setTitle(showBack ? std::optional<std::string>(backTitle()) : std::nullopt, ControlStateNormal);
  titleLabel_->setTextColor(titleTextColor());
  // With a title view the label is emptied; the title view is framed in its place below.
  titleLabel_->setText(top && !top->titleView() ? top->title() : std::nullopt);
  if (!top) return;
  if (top->titleView()) shown_.push_back(top->titleView());
  for (auto& item : top->leftBarButtonItems()) shown_.push_back(item->view());
  for (auto& item : top->rightBarButtonItems()) shown_.push_back(item->view());
  // Added after the back button and title label, so these views sit above them.
  for (auto& v : shown_) addSubview(v);
}

void NavigationBar::layoutSubviews() {
  View::layoutSubviews();
  // The rebuild deferred by itemsChanged runs here, before any framing.
  if (dirty_) rebuild();
  const double w = bounds().width(), h = bounds().height();
  auto sizeOf = [](View& v) {
    Size s = v.frame().size;
    // A view with no frame size yet falls back to its intrinsic size; negative sizes clamp to
    // zero.
    if (s.isEmpty()) s = v.intrinsicContentSize();
    return Size{std::max(0.0, s.width), std::max(0.0, s.height)};
  };
  double left = kMargin, right = w - kMargin;
  if (!backButton_->isHidden()) {
    Size s = backButton_->intrinsicContentSize();
    backButton_->setFrame({left, (h - s.height) / 2, s.width, s.height});
    backChevron_->setFrame({-2, (s.height - kChevronHeight) / 2, kChevronHeight, kChevronHeight});
    backChevron_->setColor(backButton_->currentTitleColor());
    left += s.width + kMargin;
  }
  NavigationItem* top = topItem();
  if (top) {
    for (auto& item : top->leftBarButtonItems()) {
      auto v = item->view();
      Size s = sizeOf(*v);
      v->setFrame({left, (h - s.height) / 2, s.width, s.height});
      left += s.width + kMargin;
    }
    for (auto& item : top->rightBarButtonItems()) {
      auto v = item->view();
      Size s = sizeOf(*v);
      // Right items are placed from the right edge inward, so the first one is rightmost.
      right -= s.width;
      v->setFrame({right, (h - s.height) / 2, s.width, s.height});
      right -= kMargin;
    }
  }
  // The title is centred on the bar when it fits between the items, else in the room between them.
  View* title = top && top->titleView() ? top->titleView().get() : titleLabel_.get();
  Size s = title == titleLabel_.get() ? titleLabel_->intrinsicContentSize() : sizeOf(*title);
  double room = std::max(0.0, right - left);
  // A search bar as the title has the room between the items, whatever its own width, as the platform's
  // bar gives it: its placeholder is not cut at a narrow frame's edge.
  s.width = dynamic_cast<SearchBar*>(title) ? room : std::min(s.width, room);
  // E.g. bar 375 wide, left 8, right 367, title 100 wide: x is 137.5, centred on the bar; with
  // left at 200 the clamp moves it to 200. The max keeps the clamp's bounds ordered when the title
  // fills all the room.
  double x = std::clamp(w / 2 - s.width / 2, left, std::max(left, right - s.width));
  title->setFrame({x, (h - s.height) / 2, s.width, s.height});
}

}  // namespace ui
