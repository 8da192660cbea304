/*
 * Keeps a row of equal-width tab buttons in step with a list of items. Each TabBarItem holds a
 * weak link back to the bar that shows it, so a change to its title or images makes the bar redraw
 * every button from its item, the selected index and the tint colour. setItems rebuilds all
 * buttons, one per item in order. A button's tap reports its index through the select action
 * instead of changing the selection itself. Layout splits the bar's width among the buttons, with
 * pixel-rounded edges.
 */
#include "ui/tab_bar.h"

#include <algorithm>

namespace ui {

TabBarItem::TabBarItem(std::optional<std::string> title, ImagePtr image, ImagePtr selectedImage)
    : title_(std::move(title)), image_(std::move(image)), selectedImage_(std::move(selectedImage)) {}

void TabBarItem::changed() {
  // bar_ is weak, so an item whose bar is gone, or that was never put in a bar, changes without
  // effect; the cast relies on bar_ being set only by TabBar::setItems.
  if (auto bar = bar_.lock()) static_cast<TabBar*>(bar.get())->itemsChanged();
}

void TabBarItem::setTitle(std::optional<std::string> title) {
  // An unchanged title skips the refresh; images are not compared, so setting the same image again
  // still refreshes the bar.
  if (title == title_) return;
  title_ = std::move(title);
  changed();
}

void TabBarItem::setImage(ImagePtr image) {
  image_ = std::move(image);
  changed();
}

void TabBarItem::setSelectedImage(ImagePtr image) {
  selectedImage_ = std::move(image);
  changed();
}

// ---------------------------------------------------------------- button

TabBarButton::TabBarButton()
    : imageView_(std::make_shared<ImageView>()), titleLabel_(std::make_shared<Label>()) {
  titleLabel_->setFont(Font::systemFont(10));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  addSubview(imageView_);
  addSubview(titleLabel_);
}

void TabBarButton::show(const TabBarItem& item, bool selected, Color tint) {
  setSelected(selected);
  // The selected image is used only while the tab is selected and only when one is set; otherwise
  // the plain image is used, which may be null.
  const ImagePtr& image = selected && item.selectedImage() ? item.selectedImage() : item.image();
  imageView_->setImage(image);
  titleLabel_->setText(item.title());
  titleLabel_->setTextColor(selected ? tint : Color::gray());
  setNeedsLayout();
}

void TabBarButton::layoutSubviews() {
  Control::layoutSubviews();
  Rect b = bounds();
  // With no image, a 30 by 30 size is used, so the empty image view still keeps its place, centred
  // and 4 points from the top.
  Size i = imageView_->image() ? imageView_->image()->size() : Size{30, 30};
  Size t = titleLabel_->intrinsicContentSize();
  imageView_->setFrame({b.midX() - i.width / 2, 4, i.width, i.height});
  // The title spans the full width with its bottom 2 points above the button's bottom edge, so its
  // position does not depend on the image.
  titleLabel_->setFrame({b.minX(), b.maxY() - t.height - 2, b.width(), t.height});
}

// ---------------------------------------------------------------- bar

TabBar::TabBar() : View(Rect{0, 0, 375, kHeight}) {}

void TabBar::setItems(std::vector<TabBarItemPtr> items) {
  for (auto& item : items_) {
    // Old items are unhooked only if they still point at this bar, so an item that has since been
    // given to another bar keeps that link.
    if (item->bar_.lock().get() == this) item->bar_.reset();
  }
  items_ = std::move(items);
  std::weak_ptr<Object> weak = weak_from_this();
  for (auto& item : items_) item->bar_ = weak;
  for (auto& b : buttons_) b->removeFromSuperview();
  buttons_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    auto button = make<TabBarButton>();
    // The action captures the bar weakly, together with the index; the index stays correct because
    // every button is rebuilt whenever the items change.
    button->addAction([weak, i](Control&) {
      auto self = weak.lock();
      if (!self) return;
      auto* bar = static_cast<TabBar*>(self.get());
      if (auto action = bar->selectAction_) action(i);
    }, ControlEventTouchUpInside);
    addSubview(button);
    buttons_.push_back(std::move(button));
  }
  // Keeps the selection inside the new list; an empty list leaves 0, which refresh never compares
  // because there are no buttons.
  if (selected_ >= items_.size()) selected_ = 0;
  refresh();
}

void TabBar::setSelectedIndex(size_t index) {
  // Out-of-range indices are ignored; the select action is not called, so this changes only what
  // is drawn.
  if (index >= items_.size()) return;
  selected_ = index;
  refresh();
}

void TabBar::setTranslucent(bool translucent) {
  if (translucent == translucent_) return;
  translucent_ = translucent;
  // Translucency changes how the parent sizes the content under the bar, so the parent must lay
  // out again.
  if (superview()) superview()->setNeedsLayout();
}

void TabBar::itemsChanged() { refresh(); }

void TabBar::refresh() {
  // Indexes items_ with a button index, which relies on setItems keeping both lists the same
  // length.
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->show(*items_[i], i == selected_, tintColor());
  setNeedsLayout();
}

void TabBar::layoutSubviews() {
  View::layoutSubviews();
  Rect b = bounds();
  if (buttons_.empty()) return;
  double w = b.width() / double(buttons_.size());
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // Both edges of each tab come from the same formula, so neighbours share an edge with no gap
    // or overlap; e.g. 375 wide with 4 tabs gives w = 93.75, and tab 1 runs from
    // roundToPixel(93.75) to roundToPixel(187.5).
    double x0 = roundToPixel(w * double(i)), x1 = roundToPixel(w * double(i + 1));
    buttons_[i]->setFrame({x0, 0, x1 - x0, b.height()});
  }
}

}  // namespace ui
