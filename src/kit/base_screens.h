#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "kit/table_arr.h"
#include "ui/scroll_view.h"
#include "ui/table_view.h"
#include "ui/view_controller.h"

namespace kit {

// The light grey behind every screen.
inline constexpr ui::Color kScreenBackgroundColor = ui::Color::white(243 / 255.0f);

// The base of every screen: the shared grey background; the progress HUD goes away whenever the screen
// leaves the member's sight, and the screen's request group is dropped when it is taken off its
// navigation stack and on every memory warning (its requests still run to their end).
class QUVC : public ui::ViewController {
 public:
  void loadView() override;
  void viewWillDisappear(bool animated) override;
  void didReceiveMemoryWarning() override;

  // The screen is before the member: in a window and neither leaving nor gone (popped, its navigation
  // taken away, another tab chosen). Work that ends after its screen has left opens nothing and shows
  // no HUD: the member is elsewhere.
  bool isOnScreen();
};

// A screen made of one table. While it has nothing to show, its own data source shows one centred
// message row with errMsg (nothing while the table is reloading). Subclasses that show their own rows
// override the row methods and hand them to this base while tableArr is empty.
class QUTVC : public QUVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  // initWithStyle: the screen is made in full (constructor and didInit), then the style is stored; it
  // takes effect when the table is made with the view.
  template <class T, class... Args>
  static std::shared_ptr<T> initWithStyle(ui::TableViewStyle style, Args&&... args) {
    auto screen = ui::make<T>(std::forward<Args>(args)...);
    screen->setTableStyle(style);
    return screen;
  }

  void loadView() override;

  // The separator style to use while the table has rows (single line after init).
  ui::TableViewCellSeparatorStyle tableSeparatorStyle() const { return tableSeparatorStyle_; }
  void setTableSeparatorStyle(ui::TableViewCellSeparatorStyle style) { tableSeparatorStyle_ = style; }
  ui::TableViewStyle tableStyle() const { return tableStyle_; }
  void setTableStyle(ui::TableViewStyle style) { tableStyle_ = style; }
  // A load is in progress: the message row is not shown.
  bool tableIsReloading() const { return tableIsReloading_; }
  void setTableIsReloading(bool reloading) { tableIsReloading_ = reloading; }
  // Free for subclasses; a list with something in it counts as having content.
  std::map<std::string, std::any>& tableDic() { return tableDic_; }
  const std::map<std::string, std::any>& tableDic() const { return tableDic_; }
  TableArr& tableArr() { return tableArr_; }
  const TableArr& tableArr() const { return tableArr_; }
  // Made with the view; nullptr before.
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  // The text of the message row; nullopt shows an empty row.
  const std::optional<std::string>& errMsg() const { return errMsg_; }
  void setErrMsg(std::optional<std::string> message) { errMsg_ = std::move(message); }

  // The message row.
  int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
  double tableViewHeightForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  ui::TableViewCellPtr tableViewCellForRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath) override;

  static constexpr const char* kMessageCellIdentifier = "Cell_Something";

 private:
  std::shared_ptr<ui::TableView> tableView_;
  TableArr tableArr_;
  std::map<std::string, std::any> tableDic_;
  std::optional<std::string> errMsg_;
  ui::TableViewCellSeparatorStyle tableSeparatorStyle_ = ui::TableViewCellSeparatorStyle::SingleLine;
  ui::TableViewStyle tableStyle_ = ui::TableViewStyle::Plain;
  bool tableIsReloading_ = false;
};

// A screen whose content stands in a vertical scroll view: subclasses add their views to contentView
// (as wide as the screen) and pin the last one's bottom to it, which gives the scrollable height.
class QUScrollVC : public QUVC {
 public:
  void loadView() override;

  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::View>& contentView() const { return contentView_; }

  static constexpr int kContentViewTag = 101;

 private:
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::View> contentView_;
};

}  // namespace kit
