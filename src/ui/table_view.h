#pragma once

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/scroll_view.h"
#include "ui/table_view_cell.h"

namespace ui {

class TableView;

struct IndexPath {
  int section = 0;
  int row = 0;
  static IndexPath forRow(int row, int section) { return {section, row}; }
  auto operator<=>(const IndexPath&) const = default;
};

enum class TableViewStyle : uint8_t { Plain = 0, Grouped = 1 };
enum class TableViewCellSeparatorStyle : uint8_t { None = 0, SingleLine = 1, SingleLineEtched = 2 };
// Rows change at once; the animation is kept for the callers' sake.
enum class TableViewRowAnimation : uint8_t { Fade = 0, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class TableViewScrollPosition : uint8_t { None = 0, Top = 1, Middle = 2, Bottom = 3 };

// What a table shows. The two row methods are required; the others answer as the platform does.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSectionsInTableView(TableView& tableView) { return (void)tableView, 1; }
  virtual int tableViewNumberOfRowsInSection(TableView& tableView, int section) = 0;
  virtual TableViewCellPtr tableViewCellForRowAtIndexPath(TableView& tableView, IndexPath indexPath) = 0;
  virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView& tableView, int section) {
    return (void)tableView, (void)section, std::nullopt;
  }
  virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView& tableView, int section) {
    return (void)tableView, (void)section, std::nullopt;
  }
  // Whether a swipe offers to delete the row. The platform offers it wherever the data source commits
  // edits; here a data source that commits says so by answering true.
  virtual bool tableViewCanEditRowAtIndexPath(TableView& tableView, IndexPath indexPath) {
    return (void)tableView, (void)indexPath, false;
  }
  // The member confirmed an edit (the delete button of a swiped row).
  virtual void tableViewCommitEditingStyle(TableView& tableView, TableViewCellEditingStyle style, IndexPath indexPath) {
    (void)tableView, (void)style, (void)indexPath;
  }
};

// How a table looks and what taps do; also the table's scroll delegate. Heights answer
// TableView::kAutomaticDimension to take the table's own (see below).
class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual double tableViewHeightForRowAtIndexPath(TableView& tableView, IndexPath indexPath);
  virtual double tableViewHeightForHeaderInSection(TableView& tableView, int section) {
    return (void)tableView, (void)section, kAutomatic;
  }
  virtual double tableViewHeightForFooterInSection(TableView& tableView, int section) {
    return (void)tableView, (void)section, kAutomatic;
  }
  virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& tableView, int section) {
    return (void)tableView, (void)section, nullptr;
  }
  virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView& tableView, int section) {
    return (void)tableView, (void)section, nullptr;
  }
  virtual void tableViewWillDisplayCell(TableView& tableView, TableViewCell& cell, IndexPath indexPath) {
    (void)tableView, (void)cell, (void)indexPath;
  }
  // The row to select instead, or nullopt to select none.
  virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath) {
    return (void)tableView, indexPath;
  }
  virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath) {
    (void)tableView, (void)indexPath;
  }
  virtual void tableViewDidDeselectRowAtIndexPath(TableView& tableView, IndexPath indexPath) {
    (void)tableView, (void)indexPath;
  }
  virtual TableViewCellEditingStyle tableViewEditingStyleForRowAtIndexPath(TableView& tableView, IndexPath indexPath) {
    return (void)tableView, (void)indexPath, TableViewCellEditingStyle::Delete;
  }
  // nullopt: "删除".
  virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView& tableView,
                                                                                                 IndexPath indexPath) {
    return (void)tableView, (void)indexPath, std::nullopt;
  }

  static constexpr double kAutomatic = -1;
};

// A vertical list of rows in sections, each section with an optional header and footer, between an
// optional table header view and table footer view.
//
// reloadData() asks the data source and delegate in the platform's order: the number of sections,
// then for each section its header height, footer height, number of rows and every row's height. Cells
// are asked for only for the rows that are visible, when the table lays out (after each scroll); a row
// that scrolls out gives its cell back to the reuse pool of its identifier, from which
// dequeueReusableCellWithIdentifier() hands it out again with its subviews. Section headers and footers
// come from the delegate's views, else from the data source's titles; in the plain style a section's
// header stays at the top while the section scrolls under it.
//
// Automatic heights: a section header or footer with a title is 22 points in the plain style and 38 in
// the grouped style; without one, 0 in the plain style and sectionHeaderHeight()/sectionFooterHeight()
// in the grouped style.
//
// For the host: visibleCells() are the realised rows (also subviews, drawn with the tree), the
// separators are views of the cells, and a plain table with separators and no table footer view draws
// filler lines below its last row (also views).
class TableView : public ScrollView {
 public:
  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);
  void didInit() override;

  TableViewStyle style() const { return style_; }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);
  std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }

  // Switchable at any time: visible rows change at once.
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style);
  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(Color color);
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets inset);

  // Above the first section and below the last, as wide as the table, as high as their frames.
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> view);

  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

  void reloadData();
  // Rows and sections as last loaded.
  int numberOfSections() const { return int(sections_.size()); }
  int numberOfRowsInSection(int section) const;

  // In the table's content coordinates.
  Rect rectForSection(int section) const;
  Rect rectForRowAtIndexPath(IndexPath indexPath) const;
  Rect rectForHeaderInSection(int section) const;
  Rect rectForFooterInSection(int section) const;
  std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  std::vector<TableViewCellPtr> visibleCells() const;
  // The realised cell of a visible row; nullptr otherwise.
  TableViewCellPtr cellForRowAtIndexPath(IndexPath indexPath) const;
  std::shared_ptr<View> headerViewForSection(int section) const;
  std::shared_ptr<View> footerViewForSection(int section) const;
  // A cell given back by a row that scrolled out (or was reloaded), ready for reuse; nullptr when none.
  TableViewCellPtr dequeueReusableCellWithIdentifier(const std::string& identifier);

  // --- Selection (one row at a time) ---
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated, TableViewScrollPosition position);
  void deselectRowAtIndexPath(IndexPath indexPath, bool animated);

  // --- Changes of rows: inside beginUpdates/endUpdates they are applied together at the end. The data
  // source must already answer the new counts; counts that do not add up reload the whole table. ---
  void beginUpdates();
  void endUpdates();
  void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
  void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
  // The rows' heights and cells are asked for again.
  void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
  void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation);

  void scrollToRowAtIndexPath(IndexPath indexPath, TableViewScrollPosition position, bool animated);

  // --- Swipe to delete: a leftward swipe on a row the data source can edit reveals its delete button;
  // the button commits the deletion through the data source. ---
  std::optional<IndexPath> indexPathShowingDeleteConfirmation() const { return deleteRow_; }
  void showDeleteConfirmationForRowAtIndexPath(IndexPath indexPath);
  void hideDeleteConfirmation();

  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;
  void layoutSubviews() override;

  static constexpr double kAutomaticDimension = TableViewDelegate::kAutomatic;
  static constexpr double kSwipeDistance = 30;

 protected:
  void didScroll() override;
  bool panShouldBegin(Point translation) override;

 private:
  friend class TableViewCell;
  struct Section {
    double top = 0;  // from the start of the sections
    double headerHeight = 0, footerHeight = 0;
    std::vector<double> rowTops;  // rows + 1 entries, from the end of the header
    std::optional<std::string> headerTitle, footerTitle;
    int rows() const { return int(rowTops.size()) - 1; }
    double height() const { return headerHeight + rowTops.back() + footerHeight; }
  };
  struct Updates {
    std::vector<IndexPath> inserts, deletes, reloads;
    std::vector<int> sections;
    bool empty() const { return inserts.empty() && deletes.empty() && reloads.empty() && sections.empty(); }
  };

  void computeGeometry();
  double automaticHeight(std::optional<std::string>& title, bool header, int section);
  double sectionsTop() const;
  void updateContentSize();
  bool validIndexPath(IndexPath indexPath) const;
  void enqueue(const TableViewCellPtr& cell);
  void enqueueAllCells();
  void layoutCells(Rect visible);
  void layoutSectionViews(Rect visible);
  void layoutFillerSeparators(Rect visible);
  void configureSeparator(TableViewCell& cell);
  std::shared_ptr<View> makeTitleView(const std::string& title, bool header) const;
  template <class T>
  void queueUpdate(std::vector<T>& list, const std::vector<T>& items);
  void applyUpdates();
  std::optional<IndexPath> swipeTarget(Point windowPoint) const;
  bool canSwipeDelete(IndexPath indexPath) const;
  void handleSwipe(PanGestureRecognizer* swipe);

  // From the cells.
  void cellTouchBegan(TableViewCell& cell);
  void cellTouchEnded(TableViewCell& cell, bool inside);
  void cellTouchCancelled(TableViewCell& cell);
  void deleteButtonTapped(TableViewCell& cell);

  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  std::vector<Section> sections_;
  std::map<IndexPath, TableViewCellPtr> cells_;
  std::map<int, std::shared_ptr<View>> headers_, footers_;
  std::unordered_map<std::string, std::vector<TableViewCellPtr>> reusable_;
  std::vector<std::shared_ptr<View>> fillers_;
  std::shared_ptr<View> tableHeaderView_, tableFooterView_;
  std::shared_ptr<PanGestureRecognizer> swipe_;
  std::weak_ptr<TableViewCell> touched_;
  Updates updates_;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> deleteRow_;
  std::optional<IndexPath> swipeRow_;
  double rowHeight_ = 44;
  double sectionHeaderHeight_ = 18;
  double sectionFooterHeight_ = 18;
  EdgeInsets separatorInset_{0, 15, 0, 0};
  Color separatorColor_ = Color::white(0.78f);
  int updateDepth_ = 0;
  TableViewStyle style_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  bool loaded_ = false;
  bool allowsSelection_ = true;
  bool inLayout_ = false;
  bool swallowTouch_ = false;
};

}  // namespace ui
