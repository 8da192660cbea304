/*
 * Draws a row of equal-width segment titles and recolours them on selection. didInit makes one
 * centred 15-point label per title, and restyle gives the selected label selectedTitleColor and
 * the rest titleColor. layoutSubviews splits the width evenly. touchesEnded turns the x of a tap
 * into a segment index and sends ValueChanged only when that index changes.
 */
#include "kit/segmented_bar.h"

#include <algorithm>

namespace kit {

SegmentedBar::SegmentedBar(std::vector<std::string> sectionTitles) : titles_(std::move(sectionTitles)) {}

void SegmentedBar::didInit() {
  ui::Control::didInit();
  for (const auto& title : titles_) {
    auto label = ui::make<ui::Label>();
    label->setText(title);
    label->setFont(ui::Font::systemFont(15));
    label->setTextAlignment(ui::TextAlignment::Center);
    addSubview(label);
    labels_.push_back(std::move(label));
  }
  restyle();
}

void SegmentedBar::setSelectedSegmentIndex(int index) {
  // An index out of range is ignored, so selected_ always names an existing segment (or stays 0
  // with no titles).
  if (index < 0 || index >= int(titles_.size())) return;
  selected_ = index;
  restyle();
}

void SegmentedBar::setTitleColor(ui::Color color) {
  titleColor_ = color;
  restyle();
}

void SegmentedBar::setSelectedTitleColor(ui::Color color) {
  selectedTitleColor_ = color;
  restyle();
}

void SegmentedBar::restyle() {
  for (size_t i = 0; i < labels_.size(); ++i) {
    labels_[i]->setTextColor(int(i) == selected_ ? selectedTitleColor_ : titleColor_);
  }
}

void SegmentedBar::layoutSubviews() {
  ui::Control::layoutSubviews();
  if (labels_.empty()) return;
  const ui::Rect b = bounds();
  const double w = b.width() / double(labels_.size());
  for (size_t i = 0; i < labels_.size(); ++i) labels_[i]->setFrame({w * double(i), 0, w, b.height()});
}

void SegmentedBar::touchesEnded(const ui::Touch& touch) {
  // isTracking is read before the base call, which may end the tracking; only a tracked touch
  // selects.
  bool tracked = isTracking();
  // A strong reference keeps the bar alive while its actions run, even if a target removes it.
  auto keep = shared_from_this();
  ui::Control::touchesEnded(touch);
  ui::Point p = touch.locationInView(this);
  if (!tracked || !isEnabled() || !bounds().contains(p) || titles_.empty()) return;
  // At 320 points with four titles each segment is 80 wide: x 250 gives 3. The clamp keeps a touch
  // on the far edge within range.
  int index = std::clamp(int(p.x / (bounds().width() / double(titles_.size()))), 0, int(titles_.size()) - 1);
  if (index == selected_) return;
  selected_ = index;
  restyle();
  sendActionsForControlEvents(ui::ControlEventValueChanged);
}

}  // namespace kit
