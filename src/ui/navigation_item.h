#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/actions.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/object.h"

namespace ui {

class NavigationBar;

enum class BarButtonItemStyle : uint8_t { Plain = 0, Bordered = 1, Done = 2 };
enum class BarButtonSystemItem : uint8_t {
  Done = 0, Cancel = 1, Edit = 2, Save = 3, Add = 4, FlexibleSpace = 5, FixedSpace = 6, Compose = 7,
  Reply = 8, Action = 9, Organize = 10, Bookmarks = 11, Search = 12, Refresh = 13, Stop = 14, Camera = 15,
  Trash = 16, Play = 17, Pause = 18, Rewind = 19, FastForward = 20, Undo = 21, Redo = 22,
};

// An item of a navigation bar: a title, an image, a system item or a custom view, with a target-action
// sent on a tap. The bar shows it as a button (or the custom view) that the item keeps.
class BarButtonItem : public Object {
 public:
  BarButtonItem(std::optional<std::string> title, BarButtonItemStyle style);
  BarButtonItem(ImagePtr image, BarButtonItemStyle style);
  // Text items show the platform's (Chinese) word; icon items the image "system-item-<n>.png" of the
  // assets when there is one.
  explicit BarButtonItem(BarButtonSystemItem item);
  explicit BarButtonItem(std::shared_ptr<View> customView);

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);
  const ImagePtr& image() const { return image_; }
  void setImage(ImagePtr image);
  BarButtonItemStyle style() const { return style_; }
  std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
  const std::shared_ptr<View>& customView() const { return customView_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // The width of a fixed space, or of the item's view in a toolbar (0: its own).
  double width() const { return width_; }
  void setWidth(double width) { width_ = width; }
  Color tintColor() const;
  void setTintColor(std::optional<Color> color);

  template <class T, class S>
  void setTarget(T* target, void (T::*action)(S*)) {
    actions_ = {};
    actions_.add(target, action, 1);
  }
  template <class T>
  void setTarget(T* target, void (T::*action)()) {
    actions_ = {};
    actions_.add(target, action, 1);
  }
  void setAction(std::function<void(BarButtonItem&)> fn) {
    actions_ = {};
    actions_.add(std::move(fn), 1);
  }
  // What a tap on the item does.
  void sendAction();

  // The view the bar shows: the custom view, or a button made on first use.
  std::shared_ptr<View> view();

 private:
  void refreshButton();

  std::optional<std::string> title_;
  ImagePtr image_;
  std::shared_ptr<View> customView_;
  std::shared_ptr<Button> button_;
  ActionList<BarButtonItem> actions_;
  std::optional<BarButtonSystemItem> systemItem_;
  std::optional<Color> tint_;
  double width_ = 0;
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  bool enabled_ = true;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

// What the navigation bar shows for one screen: its title (or title view), the items at the left and
// right, and the back item the next screen's back button takes its title from.
class NavigationItem : public Object {
 public:
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> title);
  const std::shared_ptr<View>& titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view);
  BarButtonItemPtr leftBarButtonItem() const { return left_.empty() ? nullptr : left_.front(); }
  void setLeftBarButtonItem(BarButtonItemPtr item);
  const std::vector<BarButtonItemPtr>& leftBarButtonItems() const { return left_; }
  void setLeftBarButtonItems(std::vector<BarButtonItemPtr> items);
  BarButtonItemPtr rightBarButtonItem() const { return right_.empty() ? nullptr : right_.front(); }
  void setRightBarButtonItem(BarButtonItemPtr item);
  // The first item stands at the right edge, the next one left of it.
  const std::vector<BarButtonItemPtr>& rightBarButtonItems() const { return right_; }
  void setRightBarButtonItems(std::vector<BarButtonItemPtr> items);
  const BarButtonItemPtr& backBarButtonItem() const { return back_; }
  void setBackBarButtonItem(BarButtonItemPtr item);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides);

 private:
  friend class NavigationBar;
  void changed();

  std::optional<std::string> title_;
  std::shared_ptr<View> titleView_;
  std::vector<BarButtonItemPtr> left_, right_;
  BarButtonItemPtr back_;
  std::weak_ptr<Object> bar_;  // the bar showing this item
  bool hidesBackButton_ = false;
};

}  // namespace ui
