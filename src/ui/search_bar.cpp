/*
 * Assembles a search bar from a rounded text field and an initially hidden cancel button, lays
 * them out in one 44-point row, and relays the field's delegate calls, its editing-changed event
 * and the button's tap to the bar's own delegate. Every member that touches field_ or cancel_
 * needs didInit to have run first, since didInit creates both.
 */
#include "ui/search_bar.h"

#include <algorithm>


namespace ui {

namespace {
constexpr double kFieldInset = 8;
constexpr double kFieldHeight = 28;
constexpr double kHugeWidth = 10000;  // "as wide as it may be"
}  // namespace

SearchBar::SearchBar(Rect frame) : View(frame) {}

void SearchBar::didInit() {
  View::didInit();
  field_ = make<TextField>();
  field_->setBackgroundColor(Color::white(0.93f));
  field_->setCornerRadius(5);
  field_->setFont(Font::systemFont(14));
  field_->setReturnKeyType(ReturnKeyType::Search);
  field_->setBorderStyle(TextBorderStyle::None);
  field_->setDelegate(weakAs<TextFieldDelegate>(this));
  field_->addTarget(this, &SearchBar::fieldChanged, ControlEventEditingChanged);
  // An 8-point left view that ignores touches pads the text away from the rounded edge; mode
  // Always keeps that padding while the field is not being edited.
  auto margin = make<View>(Rect{0, 0, 8, kFieldHeight});
  margin->setUserInteractionEnabled(false);
  field_->setLeftView(margin);
  field_->setLeftViewMode(TextFieldViewMode::Always);
  addSubview(field_);
  cancel_ = make<Button>(ButtonType::System);
  cancel_->setTitle("取消", ControlStateNormal);
  cancel_->titleLabel()->setFont(Font::systemFont(16));
  cancel_->addTarget(this, &SearchBar::cancelTapped, ControlEventTouchUpInside);
  cancel_->setHidden(true);
  addSubview(cancel_);
}

// The animated flag is not used: the button hides or shows at once, and layout is redone so the
// field takes or gives back the button's room.
void SearchBar::setShowsCancelButton(bool shows, bool) {
  showsCancel_ = shows;
  cancel_->setHidden(!shows);
  setNeedsLayout();
}

void SearchBar::setShowsScopeBar(bool shows) {
  showsScopeBar_ = shows;
  setNeedsLayout();
}

void SearchBar::setScopeButtonTitles(std::vector<std::string> titles) {
  scopeTitles_ = std::move(titles);
  setNeedsLayout();
}

void SearchBar::setBarTintColor(std::optional<Color> color) {
  barTint_ = color;
  setBackgroundColor(color.value_or(Color::clear()));
}

Size SearchBar::intrinsicContentSize() const { return sizeThatFits({kHugeWidth, 0}); }

Size SearchBar::sizeThatFits(Size size) const {
  // Example: a shown scope bar with titles gives 88; a shown scope bar with no titles gives 44. A
  // proposed width of 0 or less becomes kHugeWidth.
  double height = kHeight + (showsScopeBar_ && !scopeTitles_.empty() ? kHeight : 0);
  return {size.width > 0 ? size.width : kHugeWidth, height};
}

void SearchBar::layoutSubviews() {
  View::layoutSubviews();
  const Rect b = bounds();
  // Example: a width of 320 and a 48-wide cancel button put the button at x 264 and leave the
  // field from x 8 to 256, so it is 248 wide.
  double right = b.width() - kFieldInset;
  if (showsCancel_) {
    Size s = cancel_->intrinsicContentSize();
    cancel_->setFrame({b.width() - kFieldInset - s.width, (kHeight - s.height) / 2, s.width, s.height});
    right -= s.width + kFieldInset;
  }
  // The field is centred inside the first 44 points, so it stays in the top row when a scope bar
  // makes the bar taller; a bar under 28 points high gets the field at its top, cut to its height.
  double top = std::max(0.0, (std::min(b.height(), kHeight) - kFieldHeight) / 2);
  field_->setFrame({kFieldInset, top, std::max(0.0, right - kFieldInset), std::min(kFieldHeight, b.height())});
}

bool SearchBar::textFieldShouldBeginEditing(TextField&) {
  auto d = delegate();
  return !d || d->searchBarShouldBeginEditing(*this);
}

void SearchBar::textFieldDidBeginEditing(TextField&) {
  if (auto d = delegate()) d->searchBarTextDidBeginEditing(*this);
}

bool SearchBar::textFieldShouldEndEditing(TextField&) {
  auto d = delegate();
  return !d || d->searchBarShouldEndEditing(*this);
}

void SearchBar::textFieldDidEndEditing(TextField&) {
  if (auto d = delegate()) d->searchBarTextDidEndEditing(*this);
}

bool SearchBar::textFieldShouldReturn(TextField&) {
  // The strong reference keeps the bar alive through the delegate call even if the delegate drops
  // its last reference to it; fieldChanged and cancelTapped do the same.
  auto keep = shared_from_this();
  if (auto d = delegate()) d->searchBarSearchButtonClicked(*this);
  return true;
}

void SearchBar::fieldChanged() {
  auto keep = shared_from_this();
  if (auto d = delegate()) d->searchBarTextDidChange(*this, text());
}

void SearchBar::cancelTapped() {
  auto keep = shared_from_this();
  if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
}

}  // namespace ui
