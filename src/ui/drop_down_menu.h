#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/button.h"
#include "ui/table_view.h"
#include "ui/view.h"

namespace ui {

class DropDownMenu;

// One entry of a drop-down menu: its column and its row in that column.
struct MenuIndexPath {
  int column = 0;
  int row = 0;
  bool operator==(const MenuIndexPath&) const = default;
};

class DropDownMenuDataSource {
 public:
  virtual ~DropDownMenuDataSource() = default;
  virtual int numberOfColumnsInMenu(DropDownMenu& menu) { return (void)menu, 1; }
  virtual int menuNumberOfRowsInColumn(DropDownMenu& menu, int column) = 0;
  virtual std::string menuTitleForRowAtIndexPath(DropDownMenu& menu, MenuIndexPath indexPath) = 0;
};

class DropDownMenuDelegate {
 public:
  virtual ~DropDownMenuDelegate() = default;
  virtual void menuDidSelectRowAtIndexPath(DropDownMenu& menu, MenuIndexPath indexPath) { (void)menu, (void)indexPath; }
};

// A bar of filter columns side by side, each headed by a title and a down arrow. A tap on a column
// opens its list of entries under the bar, over whatever lies below (dimmed); the list is read from
// the data source each time it opens, so entries that changed meanwhile show. Choosing an entry closes
// the list, makes its text the column's heading and tells the delegate; a tap on the dimmed area or on
// the open column's heading closes the list without a choice. Each heading starts as its column's first
// entry (on reloadData, and when the data source is set). The list lives beside the menu in the menu's
// superview and closes when the menu leaves it or the window (another tab, another screen). Make it
// with ui::make.
class DropDownMenu : public View, public TableViewDataSource, public TableViewDelegate {
 public:
  DropDownMenu(Point origin, double height);
  ~DropDownMenu() override;
  void didInit() override;

  void setDataSource(std::weak_ptr<DropDownMenuDataSource> dataSource);
  std::shared_ptr<DropDownMenuDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<DropDownMenuDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<DropDownMenuDelegate> delegate() const { return delegate_.lock(); }

  // Reads the columns again; every heading goes back to its first entry and an open list closes.
  void reloadData();
  int numberOfColumns() const { return int(columns_.size()); }
  std::optional<std::string> titleForColumn(int column) const;
  // The entry's text, asked of the data source ("" without one or out of range).
  std::string titleForRowAtIndexPath(MenuIndexPath indexPath);
  // The column whose list is open; nullopt when none.
  std::optional<int> openColumn() const { return open_; }
  // Makes the entry its column's heading (and the chosen one of its list) without telling the delegate:
  // for an owner whose filter changed by another column's pick.
  void selectRowAtIndexPath(MenuIndexPath indexPath);
  // What a tap on a column's heading does.
  void tapColumn(int column);
  void closeList();
  // The open list (nullptr when closed).
  const std::shared_ptr<TableView>& listView() const { return list_; }

  void layoutSubviews() override;
  void willMoveToSuperview(View* newSuperview) override;
  void didMoveToWindow() override;

  // TableViewDataSource / TableViewDelegate of the list.
  int tableViewNumberOfRowsInSection(TableView& tableView, int section) override;
  TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& tableView, IndexPath indexPath) override;
  double tableViewHeightForRowAtIndexPath(TableView& tableView, IndexPath indexPath) override;
  void tableViewDidSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath) override;

  static constexpr double kRowHeight = 44;

 private:
  struct Column {
    std::shared_ptr<Button> button;
    std::shared_ptr<View> arrow;
    std::shared_ptr<View> divider;
    int selectedRow = 0;
  };
  void openList(int column);

  std::weak_ptr<DropDownMenuDataSource> dataSource_;
  std::weak_ptr<DropDownMenuDelegate> delegate_;
  std::vector<Column> columns_;
  std::shared_ptr<View> bottomLine_;
  std::shared_ptr<View> dimView_;
  std::shared_ptr<TableView> list_;
  std::vector<std::string> entries_;  // of the open column, as read when it opened
  std::optional<int> open_;
};

}  // namespace ui
