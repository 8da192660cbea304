#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "ui/button.h"
#include "ui/glyph_view.h"
#include "ui/label.h"
#include "ui/navigation_item.h"

namespace ui {

enum class BarStyle : uint8_t { Default = 0, Black = 1 };

// The bar at the top of a navigation stack: the back button (titled after the screen below), the
// top screen's left and right items and its title or title view. The host paints it in the bar tint;
// items and the back button take the tint colour. Made with ui::make.
class NavigationBar : public View {
 public:
  NavigationBar();
  void didInit() override;

  std::optional<Color> barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color) { changeShown(barTint_, color); }
  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle style);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent);
  // White on a black-style bar, black otherwise, unless set.
  Color titleTextColor() const;
  void setTitleTextColor(std::optional<Color> color);

  // The items of the stack, bottom first; the bar shows the last one and the one below it.
  void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
  NavigationItem* topItem() const { return items_.empty() ? nullptr : items_.back().get(); }
  NavigationItem* backItem() const { return items_.size() < 2 ? nullptr : items_[items_.size() - 2].get(); }
  // The text of the back button: the screen below's back item title, else its title, else "返回".
  std::string backTitle() const;

  const std::shared_ptr<Button>& backButton() const { return backButton_; }
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  // Run when the back button is tapped (the navigation controller's veto and pop).
  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

  void layoutSubviews() override;
  void itemsChanged();

  static constexpr double kHeight = 44;
  static constexpr double kMargin = 8;
  // The back chevron's square, and the room it takes before the back title.
  static constexpr double kChevronHeight = 21;
  static constexpr double kChevronWidth = 15;

 private:
  void rebuild();

  std::vector<std::shared_ptr<NavigationItem>> items_;
  std::shared_ptr<Button> backButton_;
  std::shared_ptr<GlyphView> backChevron_;  // inside the back button, before its title
  std::shared_ptr<Label> titleLabel_;
  std::vector<std::shared_ptr<View>> shown_;  // item views and title view now in the bar
  std::function<void()> backAction_;
  std::optional<Color> barTint_;
  std::optional<Color> titleColor_;
  BarStyle barStyle_ = BarStyle::Default;
  bool translucent_ = true;
  bool dirty_ = true;
};

}  // namespace ui
