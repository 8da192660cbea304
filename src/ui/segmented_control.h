#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/label.h"

namespace ui {

// A row of segments of equal width, one of them selected, outlined and filled in the tint colour. A
// tap on another segment selects it and sends ControlEventValueChanged; a tap on the selected segment
// sends nothing, and neither does selecting in code.
class SegmentedControl : public Control {
 public:
  explicit SegmentedControl(std::vector<std::string> items = {});
  void didInit() override;

  size_t numberOfSegments() const { return titles_.size(); }
  // -1: none.
  int selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(int index);
  std::optional<std::string> titleForSegmentAtIndex(size_t index) const;
  void setTitle(std::string title, size_t index);
  void insertSegmentWithTitle(std::string title, size_t index, bool animated = false);
  void removeAllSegments();

  Size intrinsicContentSize() const override;
  void layoutSubviews() override;
  // The tint comes from the views around it.
  void didMoveToWindow() override;
  void touchesEnded(const Touch& touch) override;

  static constexpr double kHeight = 29;

 private:
  void rebuild();
  void restyle();

  std::vector<std::string> titles_;
  std::vector<std::shared_ptr<Label>> labels_;
  std::vector<std::shared_ptr<View>> dividers_;
  std::shared_ptr<View> fill_;
  int selected_ = -1;
};

}  // namespace ui
