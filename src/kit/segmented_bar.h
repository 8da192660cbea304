#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/theme.h"
#include "ui/control.h"
#include "ui/label.h"

namespace kit {

// The segment bar of the goods and service lists: titles side by side on a pale background, the
// selected one in the theme colour, without an indicator. A tap on another segment selects it and sends
// ControlEventValueChanged; a tap on the selected one and selecting in code send nothing. The first
// segment is selected at the start. Give it a frame or constraints (it is 40 points high by content).
class SegmentedBar : public ui::Control {
 public:
  explicit SegmentedBar(std::vector<std::string> sectionTitles);
  void didInit() override;

  const std::vector<std::string>& sectionTitles() const { return titles_; }
  int selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(int index);
  ui::Color titleColor() const { return titleColor_; }
  void setTitleColor(ui::Color color);
  ui::Color selectedTitleColor() const { return selectedTitleColor_; }
  void setSelectedTitleColor(ui::Color color);
  const std::vector<std::shared_ptr<ui::Label>>& titleLabels() const { return labels_; }

  ui::Size intrinsicContentSize() const override { return {ui::NoIntrinsicMetric, kHeight}; }
  void layoutSubviews() override;
  void touchesEnded(const ui::Touch& touch) override;

  static constexpr double kHeight = 40;

 private:
  void restyle();

  std::vector<std::string> titles_;
  std::vector<std::shared_ptr<ui::Label>> labels_;
  ui::Color titleColor_ = ui::Color::gray();
  ui::Color selectedTitleColor_ = kThemeColor;
  int selected_ = 0;
};

}  // namespace kit

namespace UIView_Custom {

// A segment bar with the titles on white 0.961, grey titles and the selected one in the theme colour,
// added to the view; `action` goes to the target (held weakly) when the member chooses another segment.
template <class T, class Action>
std::shared_ptr<kit::SegmentedBar> addSegWithSectionTitles(ui::View& self, std::vector<std::string> titles, T* target,
                                                           Action action) {
  auto bar = ui::make<kit::SegmentedBar>(std::move(titles));
  bar->setBackgroundColor(ui::Color::white(0.961f));
  bar->setTitleColor(ui::Color::gray());
  bar->setSelectedTitleColor(kit::kThemeColor);
  if (target) bar->addTarget(target, action, ui::ControlEventValueChanged);
  self.addSubview(bar);
  return bar;
}

}  // namespace UIView_Custom
