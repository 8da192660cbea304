#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ui/navigation_bar.h"
#include "ui/navigation_item.h"
#include "ui/view.h"

namespace ui {

// A bar of bar button items, left to right, 44 points high. Flexible spaces share the room left over;
// fixed spaces take their width; other items show their views (a button made by the item) 8 points
// apart and from the edges.
class Toolbar : public View {
 public:
  explicit Toolbar(Rect frame = {0, 0, 320, kHeight});

  const std::vector<BarButtonItemPtr>& items() const { return items_; }
  void setItems(std::vector<BarButtonItemPtr> items, bool animated = false);
  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle style);
  std::optional<Color> barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }

  Size intrinsicContentSize() const override { return {NoIntrinsicMetric, kHeight}; }
  void layoutSubviews() override;

  static constexpr double kHeight = 44;
  static constexpr double kSpacing = 8;

 private:
  std::vector<BarButtonItemPtr> items_;
  std::vector<std::shared_ptr<View>> shown_;
  std::optional<Color> barTint_;
  BarStyle barStyle_ = BarStyle::Default;
  bool translucent_ = true;
};

}  // namespace ui
