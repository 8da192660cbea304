/*
 * Builds the bar items a navigation bar shows, and the per-screen navigation item that tells its
 * bar about each change. A BarButtonItem keeps its content in its own fields. Once view() has made
 * its button, every setter copies title, image and enabled state onto that button through
 * refreshButton. A tap reaches sendAction through a weak link, so the button, which the item owns,
 * does not keep the item alive. Every NavigationItem setter ends in changed(), which calls
 * itemsChanged on the bar held weakly in bar_; with no bar the new value is only stored.
 */
#include "ui/navigation_item.h"

#include "ui/navigation_bar.h"

namespace ui {

namespace {

// The words the platform shows for its text items on a Chinese device.
std::optional<std::string> systemItemTitle(BarButtonSystemItem item) {
  switch (item) {
    case BarButtonSystemItem::Done: return "完成";
    case BarButtonSystemItem::Cancel: return "取消";
    case BarButtonSystemItem::Edit: return "编辑";
    case BarButtonSystemItem::Save: return "存储";
    case BarButtonSystemItem::Undo: return "撤销";
    case BarButtonSystemItem::Redo: return "重做";
    default: return std::nullopt;
  }
}

}  // namespace

BarButtonItem::BarButtonItem(std::optional<std::string> title, BarButtonItemStyle style)
    : title_(std::move(title)), style_(style) {}

BarButtonItem::BarButtonItem(ImagePtr image, BarButtonItemStyle style) : image_(std::move(image)), style_(style) {}

// System items that get no word fall back to an image named after the enum's number: Add (4) loads
// "system-item-4.png". Only Done also takes the Done style, which view() turns into a bold font.
BarButtonItem::BarButtonItem(BarButtonSystemItem item) : title_(systemItemTitle(item)), systemItem_(item) {
  if (!title_) image_ = Image::named("system-item-" + std::to_string(int(item)) + ".png");
  if (item == BarButtonSystemItem::Done) style_ = BarButtonItemStyle::Done;
}

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : customView_(std::move(customView)) {}

void BarButtonItem::setTitle(std::optional<std::string> title) {
  title_ = std::move(title);
  refreshButton();
}

void BarButtonItem::setImage(ImagePtr image) {
  image_ = std::move(image);
  refreshButton();
}

void BarButtonItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  refreshButton();
}

Color BarButtonItem::tintColor() const {
  if (tint_) return *tint_;
  return button_ ? button_->tintColor() : Color::systemBlue();
}

// Passing nullopt clears the item's own tint and hands nullopt to an existing button as well, so
// tintColor() then reads the button's colour.
void BarButtonItem::setTintColor(std::optional<Color> color) {
  tint_ = color;
  if (button_) button_->setTintColor(color);
  refreshButton();
}

void BarButtonItem::sendAction() {
  if (!enabled_) return;
  // Holds the item alive for the whole send, so an action that drops the last reference to it does
  // not destroy it mid-call.
  auto keep = shared_from_this();
  actions_.send(*this, 1);
}

std::shared_ptr<View> BarButtonItem::view() {
  if (customView_) return customView_;
  if (!button_) {
    button_ = make<Button>(ButtonType::System);
    if (tint_) button_->setTintColor(tint_);
    if (style_ == BarButtonItemStyle::Done) button_->titleLabel()->setFont(Font::boldSystemFont(17));
    else button_->titleLabel()->setFont(Font::systemFont(17));
    // Weak, so the action stored in the button makes no ownership cycle with the item; once the
    // item is gone the tap does nothing.
    std::weak_ptr<Object> weak = weak_from_this();
    button_->addAction([weak](Control&) {
      if (auto self = weak.lock()) static_cast<BarButtonItem*>(self.get())->sendAction();
    }, ControlEventTouchUpInside);
    refreshButton();
  }
  return button_;
}

void BarButtonItem::refreshButton() {
  if (!button_) return;
  button_->setTitle(title_, ControlStateNormal);
  button_->setImage(image_, ControlStateNormal);
  button_->setEnabled(enabled_);
  // Resizes the button to its content at each refresh and keeps its origin, so a new title or
  // image changes the size the bar lays out.
  button_->setFrame({button_->frame().origin, button_->intrinsicContentSize()});
}

// ---------------------------------------------------------------- navigation item

void NavigationItem::changed() {
  // The back link is held as a plain Object, hence the cast to reach itemsChanged.
  if (auto bar = bar_.lock()) static_cast<NavigationBar*>(bar.get())->itemsChanged();
}

void NavigationItem::setTitle(std::optional<std::string> title) {
  // Equal titles, two nullopts included, return early so the bar is not told; the view and item
  // setters have no such check and always notify.
  if (title == title_) return;
  title_ = std::move(title);
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  titleView_ = std::move(view);
  changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item) {
  // A null item means an empty list, never a vector holding a null pointer, so leftBarButtonItem()
  // then returns null through the empty check.
  setLeftBarButtonItems(item ? std::vector<BarButtonItemPtr>{std::move(item)} : std::vector<BarButtonItemPtr>{});
}

void NavigationItem::setLeftBarButtonItems(std::vector<BarButtonItemPtr> items) {
  left_ = std::move(items);
  changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item) {
  setRightBarButtonItems(item ? std::vector<BarButtonItemPtr>{std::move(item)} : std::vector<BarButtonItemPtr>{});
}

void NavigationItem::setRightBarButtonItems(std::vector<BarButtonItemPtr> items) {
  right_ = std::move(items);
  changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItemPtr item) {
  back_ = std::move(item);
  changed();
}

void NavigationItem::setHidesBackButton(bool hides) {
  if (hides == hidesBackButton_) return;
  hidesBackButton_ = hides;
  changed();
}

}  // namespace ui
