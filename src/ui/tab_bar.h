#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/control.h"
#include "ui/image.h"
#include "ui/image_view.h"
#include "ui/label.h"

namespace ui {

// What the tab bar shows for one tab: title, image and the image while selected.
class TabBarItem : public Object {
 public:
  TabBarItem(std::optional<std::string> title, ImagePtr image, ImagePtr selectedImage);

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);
  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image);
  const ImagePtr& selectedImage() const { return selectedImage_; }
  void setSelectedImage(ImagePtr image);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 private:
  friend class TabBar;
  void changed();

  std::optional<std::string> title_;
  ImagePtr image_, selectedImage_;
  std::weak_ptr<Object> bar_;
  int tag_ = 0;
};

using TabBarItemPtr = std::shared_ptr<TabBarItem>;

// One tab of the bar: the item's image over its title, in the tint colour while selected.
class TabBarButton : public Control {
 public:
  TabBarButton();
  void show(const TabBarItem& item, bool selected, Color tint);
  const std::shared_ptr<ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ImageView> imageView_;
  std::shared_ptr<Label> titleLabel_;
};

// The bar of tabs at the bottom of the screen, the tabs of equal width.
class TabBar : public View {
 public:
  TabBar();

  const std::vector<TabBarItemPtr>& items() const { return items_; }
  void setItems(std::vector<TabBarItemPtr> items);
  size_t selectedIndex() const { return selected_; }
  void setSelectedIndex(size_t index);
  std::optional<Color> barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color) { changeShown(barTint_, color); }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent);
  // Told which tab the member tapped.
  void setSelectAction(std::function<void(size_t)> action) { selectAction_ = std::move(action); }
  // One per item, in order.
  const std::vector<std::shared_ptr<TabBarButton>>& buttons() const { return buttons_; }

  void layoutSubviews() override;
  void itemsChanged();

  static constexpr double kHeight = 49;

 private:
  void refresh();

  std::vector<TabBarItemPtr> items_;
  std::vector<std::shared_ptr<TabBarButton>> buttons_;
  std::function<void(size_t)> selectAction_;
  std::optional<Color> barTint_;
  size_t selected_ = 0;
  bool translucent_ = true;
};

}  // namespace ui
